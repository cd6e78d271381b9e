# Runs a generator and fails when its output differs from the checked-in file.
# -DGENERATOR=<program> -DEXPECTED=<file> -DACTUAL=<scratch file>
execute_process(COMMAND "${GENERATOR}" OUTPUT_FILE "${ACTUAL}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed: ${status}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${EXPECTED}" "${ACTUAL}" RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "${EXPECTED} is not what ${GENERATOR} produces; run it again and check the result in")
endif()
