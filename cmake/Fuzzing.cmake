# ORVEX_FUZZ builds libFuzzer executables (clang only) next to the replay
# runners that every build has. Coverage instrumentation goes on everything,
# so the fuzzers see into the layer and the launcher.
option(ORVEX_FUZZ "Build the libFuzzer targets (needs clang)" OFF)
if(ORVEX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ORVEX_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
