# Staging of what only the demo needs in the bundle.
add_custom_target(demo_staging)

# Copies SOURCE to Contents/DEST when it changes.
function(orvex_demo_stage_file source dest)
  set(staged ${ORVEX_BUNDLE_CONTENTS}/${dest})
  add_custom_command(OUTPUT ${staged}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${staged}
    DEPENDS ${source} COMMENT "Staging Orvex.app/Contents/${dest}")
  string(MAKE_C_IDENTIFIER "demo_stage_${dest}" stage_target)
  add_custom_target(${stage_target} DEPENDS ${staged})
  add_dependencies(demo_staging ${stage_target})
endfunction()

# Puts the shared library of an imported TARGET into Contents/Frameworks under
# its soname, where the executables' run path finds it.
function(orvex_demo_stage_library target)
  get_target_property(location ${target} IMPORTED_LOCATION)
  file(REAL_PATH "${location}" real)
  get_filename_component(file "${real}" NAME)
  string(REGEX MATCH "^.*\\.so\\.[0-9]+" soname "${file}")
  orvex_demo_stage_file(${real} Frameworks/${soname})
endfunction()
