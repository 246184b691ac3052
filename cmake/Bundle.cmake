# The staged application bundle. It has the same layout on every platform, so
# the launcher finds the game as ../MacOS/Orvex and SDL2 in ../Frameworks:
#   Orvex.app/Contents/{Info.plist, MacOS/, Resources/, Frameworks/}
# CMake's MACOSX_BUNDLE would name the bundle after the launcher target, so the
# tree is laid out here instead, with an Info.plist naming "launcher".
set(ORVEX_BUNDLE_CONTENTS ${CMAKE_BINARY_DIR}/Orvex.app/Contents)
set(ORVEX_BUNDLE_MACOS ${ORVEX_BUNDLE_CONTENTS}/MacOS)
set(ORVEX_BUNDLE_RESOURCES ${ORVEX_BUNDLE_CONTENTS}/Resources)
set(ORVEX_BUNDLE_FRAMEWORKS ${ORVEX_BUNDLE_CONTENTS}/Frameworks)
file(MAKE_DIRECTORY ${ORVEX_BUNDLE_MACOS} ${ORVEX_BUNDLE_RESOURCES} ${ORVEX_BUNDLE_FRAMEWORKS})
configure_file(${CMAKE_CURRENT_LIST_DIR}/bundle/Info.plist.in ${ORVEX_BUNDLE_CONTENTS}/Info.plist @ONLY)

if(APPLE)
  set(ORVEX_FRAMEWORKS_RPATH "@executable_path/../Frameworks")
  get_target_property(_sdl2_location SDL2::SDL2 IMPORTED_LOCATION)
  string(REGEX REPLACE "/SDL2\\.framework/.*$" "/SDL2.framework" _sdl2_framework "${_sdl2_location}")
  add_custom_target(bundle_frameworks ALL
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${_sdl2_framework} ${ORVEX_BUNDLE_FRAMEWORKS}/SDL2.framework)
else()
  set(ORVEX_FRAMEWORKS_RPATH "$ORIGIN/../Frameworks")
  get_target_property(_sdl2_location SDL2::SDL2 IMPORTED_LOCATION)
  file(REAL_PATH "${_sdl2_location}" _sdl2_real)
  get_filename_component(_sdl2_file "${_sdl2_real}" NAME)
  # The loader looks for the soname (libSDL2-2.0.so.0), not the versioned file.
  string(REGEX MATCH "^libSDL2-2\\.0\\.so\\.[0-9]+" _sdl2_soname "${_sdl2_file}")
  set(ORVEX_BUNDLED_SDL2 ${ORVEX_BUNDLE_FRAMEWORKS}/${_sdl2_soname})
  add_custom_command(OUTPUT ${ORVEX_BUNDLED_SDL2}
    COMMAND ${CMAKE_COMMAND} -E copy ${_sdl2_real} ${ORVEX_BUNDLED_SDL2}
    DEPENDS ${_sdl2_real}
    COMMENT "Staging SDL2 in Orvex.app/Contents/Frameworks")
  add_custom_target(bundle_frameworks ALL DEPENDS ${ORVEX_BUNDLED_SDL2})
endif()

# Puts an executable into Contents/MacOS and has it load SDL2 from Frameworks.
function(orvex_bundle_executable target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${ORVEX_BUNDLE_MACOS}
    BUILD_RPATH "${ORVEX_FRAMEWORKS_RPATH}"
    INSTALL_RPATH "${ORVEX_FRAMEWORKS_RPATH}")
  add_dependencies(${target} bundle_frameworks)
endfunction()
