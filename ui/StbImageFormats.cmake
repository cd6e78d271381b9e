# morvek_add_stb_image_formats(<target> <namespace>): compiles ui/StbImageFormats.cpp
# into the target, defining the PNG and JPEG formats of that namespace (juce in
# the Windows build, morvek_stb for the Linux tests that compare them with JUCE's).
function(morvek_add_stb_image_formats target namespace)
    find_path(MORVEK_STB_DIR stb_image.h PATHS /usr/include/stb NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
    set(source "${CMAKE_SOURCE_DIR}/ui/StbImageFormats.cpp")
    target_sources(${target} PRIVATE "${source}")
    # Only stb's folder, not the rest of the build machine's /usr/include.
    set_source_files_properties("${source}" PROPERTIES
        COMPILE_DEFINITIONS MORVEK_STB_FORMATS_NAMESPACE=${namespace}
        COMPILE_OPTIONS "-isystem;${MORVEK_STB_DIR};${MORVEK_WARNINGS}")
endfunction()
