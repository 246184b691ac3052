# The launcher's template from its sources: every text marked with _() or
# N_() in launcher/, in the order of the files' names and of the texts in
# them. The one place of xgettext's options: the launcher_pot target and the
# test that the template matches the sources both run this.
#   cmake -DXGETTEXT=xgettext -DSOURCE_DIR=<repository> -DOUTPUT=<file> -DVERSION=1.0.0 -P extract.cmake
foreach(variable XGETTEXT SOURCE_DIR OUTPUT VERSION)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "extract.cmake needs -D${variable}=...")
  endif()
endforeach()

file(GLOB sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/launcher/*.cpp ${SOURCE_DIR}/launcher/*.h)
list(SORT sources)
execute_process(
  COMMAND ${XGETTEXT} --language=C++ --from-code=UTF-8 --keyword=_ --keyword=N_
    # Files without line numbers: the template changes with the texts, not with every edit.
    --add-location=file --add-comments=TRANSLATORS: --no-wrap
    --package-name=Orvex --package-version=${VERSION} --copyright-holder=Wendleford
    --output=${OUTPUT} ${sources}
  WORKING_DIRECTORY ${SOURCE_DIR}
  RESULT_VARIABLE status
  # Only a failure is worth a word: xgettext also warns of the bug address
  # it is not given (the project has none for translators).
  ERROR_VARIABLE complaints)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "xgettext failed (${status}): ${complaints}")
endif()
