# SDL2 comes with its own CMake package; FLTK 1.3's Debian package ships a
# broken one, so the library is found by hand and wrapped in a target.
find_package(SDL2 REQUIRED CONFIG)

if(APPLE)
  find_program(FLTK_CONFIG fltk-config REQUIRED)
  execute_process(COMMAND ${FLTK_CONFIG} --cxxflags OUTPUT_VARIABLE _fltk_cflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${FLTK_CONFIG} --ldflags OUTPUT_VARIABLE _fltk_ldflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(_fltk_cflags UNIX_COMMAND "${_fltk_cflags}")
  separate_arguments(_fltk_ldflags UNIX_COMMAND "${_fltk_ldflags}")
  add_library(FLTK::fltk INTERFACE IMPORTED)
  target_compile_options(FLTK::fltk INTERFACE ${_fltk_cflags})
  target_link_options(FLTK::fltk INTERFACE ${_fltk_ldflags})
else()
  find_path(FLTK_INCLUDE_DIR FL/Fl.H REQUIRED)
  find_library(FLTK_LIBRARY fltk REQUIRED)
  find_package(X11 REQUIRED)
  add_library(FLTK::fltk UNKNOWN IMPORTED)
  set_target_properties(FLTK::fltk PROPERTIES
    IMPORTED_LOCATION "${FLTK_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${FLTK_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES X11::X11)
endif()
