# The launcher's texts in the player's language, the gettext way: the
# sources mark their texts with _() and N_(), xgettext extracts them into a
# template (launcher/po/orvex-launcher.pot), each language keeps its
# translations in launcher/po/<code>.po (the languages are listed in
# launcher/po/LINGUAS), and msgfmt compiles each into the bundle:
#   Contents/Resources/locale/<code>/LC_MESSAGES/orvex-launcher.mo
# where the launcher finds them beside its own executable.
#
#   cmake --build build --target launcher_pot        the template from the sources
#   cmake --build build --target launcher_update_po  that, merged into every .po
find_program(ORVEX_MSGFMT msgfmt REQUIRED)
find_program(ORVEX_XGETTEXT xgettext)
find_program(ORVEX_MSGMERGE msgmerge)

set(ORVEX_TEXT_DOMAIN orvex-launcher)
set(ORVEX_PO_DIR ${PROJECT_SOURCE_DIR}/launcher/po)
set(ORVEX_POT ${ORVEX_PO_DIR}/${ORVEX_TEXT_DOMAIN}.pot)
set(ORVEX_EXTRACT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/translations/extract.cmake)

# LINGUAS as gettext reads it: codes between blanks, "#" starts a comment.
file(STRINGS ${ORVEX_PO_DIR}/LINGUAS _linguas_lines)
set(ORVEX_LANGUAGES)
foreach(_line IN LISTS _linguas_lines)
  string(REGEX REPLACE "#.*$" "" _line "${_line}")
  string(REGEX MATCHALL "[^ \t]+" _codes "${_line}")
  list(APPEND ORVEX_LANGUAGES ${_codes})
endforeach()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ORVEX_PO_DIR}/LINGUAS)

# The bundle's Info.plist declares the same languages (CFBundleLocalizations),
# English, the source, first; macOS writes a region with a hyphen.
set(ORVEX_BUNDLE_LOCALIZATIONS "    <string>en</string>")
foreach(_code IN LISTS ORVEX_LANGUAGES)
  string(REPLACE "_" "-" _code "${_code}")
  string(APPEND ORVEX_BUNDLE_LOCALIZATIONS "\n    <string>${_code}</string>")
endforeach()

# Compiles every catalog into the staged bundle and installs it there. Call
# once the bundle's folders are known (cmake/Bundle.cmake).
function(orvex_translations)
  foreach(code IN LISTS ORVEX_LANGUAGES)
    set(po ${ORVEX_PO_DIR}/${code}.po)
    set(folder ${ORVEX_BUNDLE_RESOURCES}/locale/${code}/LC_MESSAGES)
    set(mo ${folder}/${ORVEX_TEXT_DOMAIN}.mo)
    add_custom_command(OUTPUT ${mo}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      # --check: a translation whose placeholders differ from its source's
      # stops the build.
      COMMAND ${ORVEX_MSGFMT} --check -o ${mo} ${po}
      DEPENDS ${po} COMMENT "Compiling the ${code} catalog into ${ORVEX_BUNDLE_NAME}" VERBATIM)
    add_custom_target(bundle_catalog_${code} DEPENDS ${mo})
    add_dependencies(bundle_contents bundle_catalog_${code})
    install(FILES ${mo} DESTINATION ${ORVEX_BUNDLE_INSTALL_CONTENTS}/Resources/locale/${code}/LC_MESSAGES)
  endforeach()

  if(ORVEX_XGETTEXT)
    add_custom_target(launcher_pot
      COMMAND ${CMAKE_COMMAND} -DXGETTEXT=${ORVEX_XGETTEXT} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
        -DOUTPUT=${ORVEX_POT} -DVERSION=${PROJECT_VERSION} -P ${ORVEX_EXTRACT_SCRIPT}
      COMMENT "Extracting the launcher's texts into ${ORVEX_POT}" VERBATIM)
  endif()
  if(ORVEX_XGETTEXT AND ORVEX_MSGMERGE)
    set(merges)
    foreach(code IN LISTS ORVEX_LANGUAGES)
      list(APPEND merges COMMAND ${ORVEX_MSGMERGE} --quiet --update --backup=none --no-wrap
        ${ORVEX_PO_DIR}/${code}.po ${ORVEX_POT})
    endforeach()
    add_custom_target(launcher_update_po ${merges} DEPENDS launcher_pot
      COMMENT "Merging the template into every catalog" VERBATIM)
    add_dependencies(launcher_update_po launcher_pot)
  endif()
endfunction()
