# Runs a generator into a scratch folder and fails when any file it writes
# differs from the checked-in copy, or when the checked-in folder holds files
# the generator no longer writes.
# -DGENERATOR=<program> -DEXPECTED=<checked-in folder> -DACTUAL=<scratch folder>
# -DPATTERNS=<globs relative to the folders, separated by commas>
file(REMOVE_RECURSE "${ACTUAL}")
file(MAKE_DIRECTORY "${ACTUAL}")
execute_process(COMMAND "${GENERATOR}" "${ACTUAL}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${GENERATOR} failed: ${status}")
endif()

file(GLOB_RECURSE generated LIST_DIRECTORIES false RELATIVE "${ACTUAL}" "${ACTUAL}/*")
string(REPLACE "," ";" patterns "${PATTERNS}")
set(checkedIn "")
foreach(pattern IN LISTS patterns)
    file(GLOB matches RELATIVE "${EXPECTED}" "${EXPECTED}/${pattern}")
    list(APPEND checkedIn ${matches})
endforeach()
list(SORT generated)
list(SORT checkedIn)
if(NOT generated STREQUAL checkedIn)
    message(FATAL_ERROR "the generator writes other files than ${EXPECTED} holds")
endif()
foreach(name IN LISTS generated)
    execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${EXPECTED}/${name}" "${ACTUAL}/${name}" RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${EXPECTED}/${name} is not what ${GENERATOR} writes; run it again and check the result in")
    endif()
endforeach()
list(LENGTH generated count)
message(STATUS "${count} generated files match")
