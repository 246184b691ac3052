# The staged application bundle. It has the same layout on every platform, so
# the launcher finds the game as ../MacOS/Orvex and SDL2 in ../Frameworks:
#   Orvex.app/Contents/{Info.plist, MacOS/, Resources/, Frameworks/}
# CMake's MACOSX_BUNDLE would name the bundle after the launcher target, so the
# tree is laid out here instead, with an Info.plist naming "launcher".
# Everything staged is installed under the same path below the prefix, so
# `cmake --install` and the package hold exactly the staged bundle.
set(ORVEX_BUNDLE_NAME Orvex.app)
set(ORVEX_BUNDLE_CONTENTS ${CMAKE_BINARY_DIR}/${ORVEX_BUNDLE_NAME}/Contents)
set(ORVEX_BUNDLE_MACOS ${ORVEX_BUNDLE_CONTENTS}/MacOS)
set(ORVEX_BUNDLE_RESOURCES ${ORVEX_BUNDLE_CONTENTS}/Resources)
set(ORVEX_BUNDLE_FRAMEWORKS ${ORVEX_BUNDLE_CONTENTS}/Frameworks)
set(ORVEX_BUNDLE_INSTALL_CONTENTS ${ORVEX_BUNDLE_NAME}/Contents)
# One name for the application on every desktop: the bundle's identifier,
# the desktop entry's and the themed icon's name.
set(ORVEX_APP_ID com.wendleford.orvex)
set(ORVEX_DISPLAY_NAME Orvex)
set(ORVEX_ICON_FILE Orvex.icns)  # in Resources (assets/)
file(MAKE_DIRECTORY ${ORVEX_BUNDLE_MACOS} ${ORVEX_BUNDLE_RESOURCES} ${ORVEX_BUNDLE_FRAMEWORKS})

# `cmake --install` strips the programs as the package does (CPACK_STRIP_FILES,
# cmake/Package.cmake), so an installed game is as small as the unpacked
# archive; with this option off they keep their symbols for a debugger, and
# `--strip` strips them all the same. It comes before every other install
# rule, which reads it. Signed code on macOS must not be stripped after signing.
if(NOT APPLE)
  option(ORVEX_INSTALL_STRIP "Strip the programs that cmake --install lays out" ON)
  if(ORVEX_INSTALL_STRIP)
    install(CODE "if(NOT DEFINED CMAKE_INSTALL_DO_STRIP)\n  set(CMAKE_INSTALL_DO_STRIP 1)\nendif()" ALL_COMPONENTS)
  endif()
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/bundle/Info.plist.in ${ORVEX_BUNDLE_CONTENTS}/Info.plist @ONLY)
install(FILES ${ORVEX_BUNDLE_CONTENTS}/Info.plist DESTINATION ${ORVEX_BUNDLE_INSTALL_CONTENTS})

if(APPLE)
  set(ORVEX_FRAMEWORKS_RPATH "@executable_path/../Frameworks")
else()
  set(ORVEX_FRAMEWORKS_RPATH "$ORIGIN/../Frameworks")
endif()

# A file the bundle ships whose place differs between systems: a cache
# variable with this system's place as its default, checked here, so a
# missing file stops the configuration rather than the build.
function(orvex_file_setting variable default doc)
  set(${variable} ${default} CACHE FILEPATH "${doc}")
  if(NOT EXISTS "${${variable}}")
    message(FATAL_ERROR "${doc}: no file at ${variable} (${${variable}})")
  endif()
endfunction()

# Every staged file is a dependency of this target, and every bundle
# executable depends on it, so building either executable stages the rest.
add_custom_target(bundle_contents ALL)

# Stages SOURCE as Contents/DEST and installs the staged copy there. Anything
# after DEST (COMMAND ...) runs on the staged copy once it is in place.
function(orvex_bundle_file source dest)
  set(staged ${ORVEX_BUNDLE_CONTENTS}/${dest})
  add_custom_command(OUTPUT ${staged}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${staged} ${ARGN}
    DEPENDS ${source} COMMENT "Staging ${ORVEX_BUNDLE_NAME}/Contents/${dest}")
  string(MAKE_C_IDENTIFIER "bundle_${dest}" stage_target)
  add_custom_target(${stage_target} DEPENDS ${staged})
  add_dependencies(bundle_contents ${stage_target})
  get_filename_component(dir ${dest} DIRECTORY)
  install(FILES ${staged} DESTINATION ${ORVEX_BUNDLE_INSTALL_CONTENTS}/${dir})
endfunction()

function(_orvex_library_location target out)
  get_target_property(location ${target} IMPORTED_LOCATION)
  if(NOT location)
    get_target_property(configs ${target} IMPORTED_CONFIGURATIONS)
    list(GET configs 0 config)
    get_target_property(location ${target} IMPORTED_LOCATION_${config})
  endif()
  set(${out} ${location} PARENT_SCOPE)
endfunction()

# Puts the shared library of an imported TARGET into Contents/Frameworks,
# where the executables' run path finds it. Call it before the executables are
# declared (on macOS they are pointed at the copy when they are built).
function(orvex_bundle_library target)
  _orvex_library_location(${target} location)
  file(REAL_PATH "${location}" real)
  get_filename_component(file "${real}" NAME)
  if(NOT APPLE)
    # The loader looks for the soname (libSDL2-2.0.so.0), not the versioned file.
    string(REGEX MATCH "^.*\\.so\\.[0-9]+" soname "${file}")
    orvex_bundle_file(${real} Frameworks/${soname})
  elseif(real MATCHES "^(.*/[^/]+\\.framework)(/|$)")
    # A framework is a folder of versions and links; it is copied whole.
    set(framework ${CMAKE_MATCH_1})
    get_filename_component(name ${framework} NAME)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${name}.staged)
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -E copy_directory ${framework} ${ORVEX_BUNDLE_FRAMEWORKS}/${name}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${real} COMMENT "Staging ${ORVEX_BUNDLE_NAME}/Contents/Frameworks/${name}")
    add_custom_target(bundle_${name} DEPENDS ${stamp})
    add_dependencies(bundle_contents bundle_${name})
    install(DIRECTORY ${ORVEX_BUNDLE_FRAMEWORKS}/${name}
      DESTINATION ${ORVEX_BUNDLE_INSTALL_CONTENTS}/Frameworks USE_SOURCE_PERMISSIONS)
  else()
    # A package manager's plain dylib carries its absolute install name into
    # every program linked with it: the copy gets an @rpath name and the
    # executables are pointed at that (see orvex_bundle_executable).
    execute_process(COMMAND otool -D ${real} OUTPUT_VARIABLE id COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "^[^\n]*\n([^\n]*).*$" "\\1" id "${id}")
    # Libraries staged before it (SDL2 for SDL2_ttf) are named by @rpath too.
    get_property(name_changes GLOBAL PROPERTY ORVEX_BUNDLE_NAME_CHANGES)
    set(staged ${ORVEX_BUNDLE_FRAMEWORKS}/${file})
    orvex_bundle_file(${real} Frameworks/${file}
      COMMAND install_name_tool -id @rpath/${file} ${name_changes} ${staged}
      COMMAND codesign --force --sign - ${staged})
    set_property(GLOBAL APPEND PROPERTY ORVEX_BUNDLE_NAME_CHANGES -change ${id} @rpath/${file})
  endif()
endfunction()

orvex_bundle_library(SDL2::SDL2)
orvex_bundle_library(SDL2_ttf::SDL2_ttf)  # the demo's text
if(APPLE)
  # macOS has no gettext of its own: the bundle carries GNU libintl, the
  # library that reads the same catalogs on Linux as part of the C library.
  orvex_bundle_library(Intl::Intl)
endif()

# The licence texts of what the bundle carries, where each system's packages
# keep them; name other files with these variables. Debian installs each
# package's in its documentation folder, and FLTK's names the LGPL without
# quoting it. Homebrew keeps the source's own texts in the package's folder,
# above the library's real place (Cellar/NAME/VERSION/lib/...), and FLTK's
# COPYING quotes the LGPL whole after its exceptions.
function(_orvex_package_folder file out)
  file(REAL_PATH "${file}" real)
  get_filename_component(lib "${real}" DIRECTORY)
  get_filename_component(folder "${lib}" DIRECTORY)
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

if(APPLE)
  _orvex_library_location(SDL2::SDL2 _sdl2_location)
  _orvex_library_location(SDL2_ttf::SDL2_ttf _sdl2_ttf_location)
  _orvex_package_folder(${_sdl2_location} _sdl2_folder)
  _orvex_package_folder(${_sdl2_ttf_location} _sdl2_ttf_folder)
  _orvex_package_folder(${_fltk_archive} _fltk_folder)
  set(_licence_sdl2 ${_sdl2_folder}/LICENSE.txt)
  set(_licence_sdl2_ttf ${_sdl2_ttf_folder}/LICENSE.txt)
  set(_licence_fltk ${_fltk_folder}/COPYING)
  set(_licence_lgpl2 ${_fltk_folder}/COPYING)
else()
  set(_licence_sdl2 /usr/share/doc/libsdl2-2.0-0/copyright)
  set(_licence_sdl2_ttf /usr/share/doc/libsdl2-ttf-2.0-0/copyright)
  set(_licence_fltk /usr/share/doc/libfltk1.3/copyright)
  set(_licence_lgpl2 /usr/share/common-licenses/LGPL-2)
endif()
orvex_file_setting(ORVEX_LICENSE_SDL2 ${_licence_sdl2} "SDL2's licence text")
orvex_file_setting(ORVEX_LICENSE_SDL2_TTF ${_licence_sdl2_ttf} "SDL2_ttf's licence text")
orvex_file_setting(ORVEX_LICENSE_FLTK ${_licence_fltk} "FLTK's licence text")
orvex_file_setting(ORVEX_LICENSE_LGPL2 ${_licence_lgpl2} "The GNU LGPL version 2")
orvex_bundle_file(${ORVEX_LICENSE_SDL2} Resources/licenses/SDL2.txt)
orvex_bundle_file(${ORVEX_LICENSE_SDL2_TTF} Resources/licenses/SDL2_ttf.txt)
orvex_bundle_file(${ORVEX_LICENSE_FLTK} Resources/licenses/FLTK.txt)
orvex_bundle_file(${ORVEX_LICENSE_LGPL2} Resources/licenses/LGPL-2.txt)
if(APPLE)
  # Homebrew's gettext keeps the licence texts at the top of its folder.
  get_filename_component(_intl_prefix "${Intl_INCLUDE_DIR}" DIRECTORY)
  orvex_file_setting(ORVEX_LICENSE_LIBINTL ${_intl_prefix}/COPYING "GNU libintl's licence text")
  orvex_bundle_file(${ORVEX_LICENSE_LIBINTL} Resources/licenses/libintl.txt)
endif()

# Puts an executable into Contents/MacOS and has it load SDL2 from Frameworks.
function(orvex_bundle_executable target)
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${ORVEX_BUNDLE_MACOS}
    INSTALL_RPATH "${ORVEX_FRAMEWORKS_RPATH}"
    # A separate build run path gets padded with an empty entry (the working
    # folder, to the loader); the staged file already has its final one.
    BUILD_WITH_INSTALL_RPATH ON)
  add_dependencies(${target} bundle_contents)
  get_property(name_changes GLOBAL PROPERTY ORVEX_BUNDLE_NAME_CHANGES)
  if(name_changes)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND install_name_tool ${name_changes} $<TARGET_FILE:${target}>
      COMMAND codesign --force --sign - $<TARGET_FILE:${target}>)
  endif()
  install(TARGETS ${target} RUNTIME DESTINATION ${ORVEX_BUNDLE_INSTALL_CONTENTS}/MacOS)
endfunction()
