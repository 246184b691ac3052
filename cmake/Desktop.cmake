# On Linux `cmake --install` also puts the game into the desktop's menus: a
# desktop entry in share/applications whose Exec is the installed launcher,
# and the icon in the hicolor theme (painted in assets/). They are component
# "desktop", which the package leaves out (cmake/Package.cmake): an unpacked
# archive lies wherever the player put it.
if(APPLE)
  return()
endif()
set(_entry ${CMAKE_BINARY_DIR}/${ORVEX_APP_ID}.desktop)
install(CODE "
  set(ORVEX_LAUNCHER_IN_PREFIX \"${ORVEX_BUNDLE_INSTALL_CONTENTS}/MacOS/launcher\")
  set(ORVEX_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/desktop/entry.desktop.in\")
  set(ORVEX_DESKTOP_ENTRY \"${_entry}\")
  set(ORVEX_DISPLAY_NAME \"${ORVEX_DISPLAY_NAME}\")
  set(ORVEX_APP_ID \"${ORVEX_APP_ID}\")
  include(\"${CMAKE_CURRENT_LIST_DIR}/desktop/write-entry.cmake\")" COMPONENT desktop)
install(FILES ${_entry} DESTINATION share/applications COMPONENT desktop)
install(DIRECTORY ${ORVEX_ICON_THEME_DIR} DESTINATION share/icons COMPONENT desktop)
