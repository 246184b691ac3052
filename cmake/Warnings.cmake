# Applied to every target of the project, none of the system's headers.
add_compile_options(-Wall -Wextra)
if(ORVEX_WERROR)
  add_compile_options(-Werror)
endif()

if(ORVEX_SANITIZE)
  set(ORVEX_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(${ORVEX_SANITIZER_FLAGS})
  add_link_options(${ORVEX_SANITIZER_FLAGS})
endif()
