# Unpacks the Windows zip (ZIP) afresh, so that FOLDER, the package's folder
# inside it, holds exactly what a user gets (tests/windows/CMakeLists.txt).
if(NOT EXISTS "${ZIP}")
    message(FATAL_ERROR "no ${ZIP}: scripts/build-windows.sh makes it")
endif()
get_filename_component(parent "${FOLDER}" DIRECTORY)
file(REMOVE_RECURSE "${parent}")
file(MAKE_DIRECTORY "${parent}")
file(ARCHIVE_EXTRACT INPUT "${ZIP}" DESTINATION "${parent}")
if(NOT IS_DIRECTORY "${FOLDER}")
    message(FATAL_ERROR "${ZIP} holds no folder ${FOLDER}")
endif()
message(STATUS "unpacked ${ZIP}")
