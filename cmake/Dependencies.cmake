# SDL2 comes with its own CMake package; FLTK 1.3's Debian package ships a
# broken one, so the library is found by hand and wrapped in a target.
find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_ttf REQUIRED CONFIG)

# FLTK is linked statically, so the bundle carries no toolkit library and a
# player's machine needs none: fltk-config names the static archive and what
# it needs (the X libraries on Linux, the system frameworks on macOS).
find_program(FLTK_CONFIG fltk-config REQUIRED)
execute_process(COMMAND ${FLTK_CONFIG} --ldstaticflags
  OUTPUT_VARIABLE _fltk_libs OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
separate_arguments(_fltk_libs UNIX_COMMAND "${_fltk_libs}")
list(GET _fltk_libs 0 _fltk_archive)
if(NOT _fltk_archive MATCHES "libfltk\\.a$")
  message(FATAL_ERROR "fltk-config --ldstaticflags names no static libfltk.a: ${_fltk_libs}")
endif()
# Without Xft, FLTK 1.3 draws with the X server's core fonts, which have no
# letters beyond Latin ones: the launcher's Japanese needs fontconfig's fonts.
if(NOT APPLE AND NOT "-lXft" IN_LIST _fltk_libs)
  message(FATAL_ERROR "this FLTK is built without Xft (fltk-config --ldstaticflags: ${_fltk_libs})")
endif()
# "-framework Cocoa" must reach the linker as one item.
string(REPLACE "-framework;" "-framework " _fltk_libs "${_fltk_libs}")
add_library(FLTK::fltk INTERFACE IMPORTED)
target_link_libraries(FLTK::fltk INTERFACE ${_fltk_libs})

if(APPLE)
  execute_process(COMMAND ${FLTK_CONFIG} --cxxflags
    OUTPUT_VARIABLE _fltk_cflags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(_fltk_cflags UNIX_COMMAND "${_fltk_cflags}")
  target_compile_options(FLTK::fltk INTERFACE ${_fltk_cflags})
else()
  # fltk-config's compile flags drag in cairo's and glib's folders; the
  # headers are all that is needed.
  find_path(FLTK_INCLUDE_DIR FL/Fl.H REQUIRED)
  target_include_directories(FLTK::fltk INTERFACE ${FLTK_INCLUDE_DIR})
  find_package(X11 REQUIRED)
  find_package(Fontconfig REQUIRED)  # fonts with the letters of the player's language
endif()
# gettext: part of the C library on Linux (glibc), GNU libintl on macOS.
find_package(Intl REQUIRED)
