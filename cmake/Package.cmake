# The package a player unpacks: the staged bundle and a short text beside it,
# named for product, version and system (Orvex-1.0.0-Linux-x86_64.tar.gz).
# `cpack` in the build folder makes it; `cmake --install` lays out the same.
configure_file(${CMAKE_CURRENT_LIST_DIR}/package/Orvex-README.txt.in
  ${CMAKE_BINARY_DIR}/Orvex-README.txt @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/Orvex-README.txt DESTINATION .)

# What the package holds and nothing more (no tests, no benchmarks), for a
# quick package build: `cmake --build build --target bundle`.
add_custom_target(bundle)
add_dependencies(bundle launcher Orvex)

# Packaging never builds: the tests make the archive while others run, so
# `cpack` (like `cmake --install`) takes the tree as built.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

# The bundle and the text only: the desktop entry names an installed place.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};bundle;/")

set(CPACK_PACKAGE_NAME Orvex)
set(CPACK_PACKAGE_VENDOR Wendleford)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orvex with its start-up launcher")
set(CPACK_SYSTEM_NAME ${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_CHECKSUM SHA256)
if(APPLE)
  # A disk image holding Orvex.app, the text and a link to /Applications.
  set(CPACK_GENERATOR DragNDrop)
  set(CPACK_DMG_VOLUME_NAME Orvex)
  set(CPACK_DMG_FORMAT UDBZ)
else()
  set(CPACK_GENERATOR TGZ)
  # Signed code on macOS must not be stripped after signing.
  set(CPACK_STRIP_FILES ON)
endif()
set(CPACK_SOURCE_GENERATOR "")
include(CPack)
