# morvek_write_copyright(<file>): the product's copyright statement in Debian's
# machine-readable format, for the Debian package and the Windows zip. The
# font's licence, kept once in data/, goes in as DEP-5 wants a licence text:
# each line indented, blank lines as " .".
function(morvek_write_copyright output)
    set(template "${CMAKE_SOURCE_DIR}/packaging/copyright.in")
    set(font_licence_file "${CMAKE_SOURCE_DIR}/data/DMSans-OFL.txt")
    file(READ "${font_licence_file}" font_licence)
    string(STRIP "${font_licence}" font_licence)
    string(REGEX REPLACE "\n" "\n " font_licence " ${font_licence}")
    string(REGEX REPLACE "\n \n" "\n .\n" font_licence "${font_licence}")
    string(REGEX REPLACE "\n \n" "\n .\n" font_licence "${font_licence}")
    file(READ "${template}" copyright)
    string(REPLACE "@DM_SANS_LICENCE@" "${font_licence}" copyright "${copyright}")
    # Written only when it changes, so that a reconfigure remakes nothing.
    file(WRITE "${output}.new" "${copyright}")
    file(COPY_FILE "${output}.new" "${output}" ONLY_IF_DIFFERENT)
    file(REMOVE "${output}.new")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${template}" "${font_licence_file}")
endfunction()
