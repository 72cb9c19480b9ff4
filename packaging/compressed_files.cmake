# SPDX-License-Identifier: GPL-3.0-or-later
# Files installed gzip-compressed as Debian expects them: manual pages and the changelog.
#
#   velmora_gzip_file(<source> <compressed file>)
#       builds <compressed file> from <source> with every build that changes the source;
#   velmora_install_man_page(<page source> [ALIASES <name>...])
#       installs a manual page compressed. The section is the page's file extension (velmora.1
#       goes to man1). Each alias is installed as a link to the page, for a command that the
#       page documents too.

find_program(VELMORA_GZIP gzip REQUIRED)

# -9 as Debian asks; -n leaves out the source's name and time, so that the same page always
# compresses to the same bytes.
function(velmora_gzip_file source compressed)
    get_filename_component(source "${source}" ABSOLUTE)
    get_filename_component(folder "${compressed}" DIRECTORY)
    get_filename_component(name "${compressed}" NAME_WLE)
    file(RELATIVE_PATH target "${PROJECT_BINARY_DIR}" "${compressed}")
    string(MAKE_C_IDENTIFIER "gzip_${target}" target)
    file(MAKE_DIRECTORY "${folder}")
    add_custom_command(OUTPUT "${compressed}"
        COMMAND ${CMAKE_COMMAND} -E copy "${source}" "${folder}/${name}"
        COMMAND ${VELMORA_GZIP} -9 -n -f "${folder}/${name}"
        DEPENDS "${source}"
        COMMENT "Compressing ${name}"
        VERBATIM)
    add_custom_target(${target} ALL DEPENDS "${compressed}")
endfunction()

function(velmora_install_man_page source)
    cmake_parse_arguments(ARG "" "" "ALIASES" ${ARGN})
    get_filename_component(page "${source}" NAME)
    get_filename_component(section "${source}" LAST_EXT)
    string(SUBSTRING "${section}" 1 -1 section)
    set(folder "${PROJECT_BINARY_DIR}/man")
    velmora_gzip_file("${source}" "${folder}/${page}.gz")
    set(destination "${CMAKE_INSTALL_MANDIR}/man${section}")
    install(FILES "${folder}/${page}.gz" DESTINATION "${destination}")
    foreach(alias IN LISTS ARG_ALIASES)
        file(CREATE_LINK "${page}.gz" "${folder}/${alias}.${section}.gz" SYMBOLIC)
        install(FILES "${folder}/${alias}.${section}.gz" DESTINATION "${destination}")
    endforeach()
endfunction()
