# What the Windows binaries need besides the Linux build's set-up, in the
# build that scripts/build-windows.sh configures with mingw-w64-x86_64.cmake.

# Debian's JUCE points juce_graphics' PNG and JPEG loaders at the system's
# libpng and libjpeg, which it has for Linux only: juce_graphics compiles from a
# copy without them, and stb gives JUCE those two formats.
get_target_property(graphics_sources juce_graphics INTERFACE_SOURCES)
list(FILTER graphics_sources INCLUDE REGEX "/juce_graphics\\.cpp$")
get_filename_component(graphics_dir "${graphics_sources}" DIRECTORY)
set(patched_graphics_dir "${CMAKE_BINARY_DIR}/juce-patched/juce_graphics")
morvek_patch_juce_sources(PATCH "${CMAKE_SOURCE_DIR}/ui/juce-graphics-without-image-loaders.patch" MODULE "${graphics_dir}"
                          INTO "${patched_graphics_dir}" PATCHED juce_graphics.cpp)
set_property(TARGET juce_graphics PROPERTY INTERFACE_SOURCES "${patched_graphics_dir}/juce_graphics.cpp")
# The copy includes the module's other units from beside the original.
set_source_files_properties("${patched_graphics_dir}/juce_graphics.cpp" PROPERTIES INCLUDE_DIRECTORIES "${graphics_dir}")
morvek_add_stb_image_formats(MorvekUnderwaterEffects juce)
