# morvek_patch_juce_sources(PATCH <file> MODULE <JUCE module folder> INTO <folder>
#                           PATCHED <files...> [UNCHANGED <files...>])
# Copies the PATCHED files of a JUCE module into a folder of the build tree with
# the patch applied (-p1, paths relative to the module's folder), and the
# UNCHANGED files beside them as they are, so that a module unit including its
# siblings finds the patched ones. The copies keep JUCE's licence notices; JUCE's
# own files are untouched. A patch that no longer applies stops the configure,
# and only a changed patch touches the copies, so a reconfigure rebuilds nothing.
function(morvek_patch_juce_sources)
    cmake_parse_arguments(arg "" "PATCH;MODULE;INTO" "PATCHED;UNCHANGED" ${ARGN})
    get_filename_component(parent "${arg_INTO}" DIRECTORY)
    get_filename_component(name "${arg_INTO}" NAME)
    set(staging "${parent}/staging-${name}")
    file(REMOVE_RECURSE "${staging}")
    foreach(file IN LISTS arg_PATCHED)
        file(READ "${arg_MODULE}/${file}" text)
        string(REPLACE "\r\n" "\n" text "${text}")
        file(WRITE "${staging}/${file}" "${text}")
    endforeach()
    find_program(PATCH_PROGRAM patch REQUIRED)
    execute_process(COMMAND "${PATCH_PROGRAM}" --forward --quiet -p1 -i "${arg_PATCH}"
                    WORKING_DIRECTORY "${staging}" RESULT_VARIABLE patch_result)
    if(NOT patch_result EQUAL 0)
        file(RELATIVE_PATH shown "${CMAKE_SOURCE_DIR}" "${arg_PATCH}")
        message(FATAL_ERROR "${shown} does not apply to ${arg_MODULE}")
    endif()
    foreach(file IN LISTS arg_PATCHED)
        get_filename_component(folder "${arg_INTO}/${file}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        file(COPY_FILE "${staging}/${file}" "${arg_INTO}/${file}" ONLY_IF_DIFFERENT)
    endforeach()
    foreach(file IN LISTS arg_UNCHANGED)
        get_filename_component(folder "${arg_INTO}/${file}" DIRECTORY)
        file(MAKE_DIRECTORY "${folder}")
        file(COPY_FILE "${arg_MODULE}/${file}" "${arg_INTO}/${file}" ONLY_IF_DIFFERENT)
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${arg_PATCH}")
endfunction()
