# Run by `cmake --install`: writes the desktop entry for the prefix being
# installed to, so Exec names the launcher where it now lies. The path is
# quoted and escaped as the desktop entry format asks (a prefix may hold
# spaces or a "$").
set(_launcher "${CMAKE_INSTALL_PREFIX}/${ORVEX_LAUNCHER_IN_PREFIX}")
foreach(_char "\\" "\"" "`" "$")
  string(REPLACE "${_char}" "\\${_char}" _launcher "${_launcher}")
endforeach()
string(REPLACE "\\" "\\\\" _launcher "${_launcher}")  # the string value's own escape
string(REPLACE "%" "%%" _launcher "${_launcher}")
set(ORVEX_DESKTOP_EXEC "\"${_launcher}\"")
configure_file("${ORVEX_DESKTOP_TEMPLATE}" "${ORVEX_DESKTOP_ENTRY}" @ONLY)
