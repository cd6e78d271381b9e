# Lays out the Windows package in FOLDER and zips it as ZIP (packaging/windows/CMakeLists.txt).
file(REMOVE_RECURSE "${FOLDER}")
get_filename_component(bundle "${VST3_BUNDLE}" ABSOLUTE)
get_filename_component(bundle_name "${bundle}" NAME)
file(COPY "${bundle}/" DESTINATION "${FOLDER}/${bundle_name}")
file(COPY "${STANDALONE}" "${RENDERER}" "${README}" DESTINATION "${FOLDER}")
file(COPY "${RESOURCES}/" DESTINATION "${FOLDER}/Resources")
file(COPY "${PRESETS}/" DESTINATION "${FOLDER}/VST3 Presets/QM/Morvek Underwater Effects")
file(COPY "${LICENCES}/" DESTINATION "${FOLDER}/Licences")

get_filename_component(parent "${FOLDER}" DIRECTORY)
get_filename_component(name "${FOLDER}" NAME)
file(REMOVE "${ZIP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}" --format=zip "${name}"
                WORKING_DIRECTORY "${parent}" RESULT_VARIABLE zipped)
if(NOT zipped EQUAL 0)
    message(FATAL_ERROR "could not write ${ZIP}")
endif()
