# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the diary as a desktop program: the executable, a launcher that starts it in the
# user's diary folder, a menu entry, the icons, the software-centre metadata and the manual page
# where desktops look for them.
#
#   cmake --install build --prefix ~/.local     (or /usr/local, the default, as root)
#
# packaging/package.cmake turns whatever these rules install into a Debian package.

set(_velmora_icons ${PROJECT_SOURCE_DIR}/src/window/icons)

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/velmora-launcher.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME velmora-launcher)

# The menu entry names the launcher by its full path, which is known only once the prefix is:
# `cmake --install --prefix` may choose another one than the build did. Each install writes its
# own copy, so that two installs at once (a package being built while another install runs) do
# not write each other's.
install(CODE "
    string(MD5 _velmora_install_id \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    set(VELMORA_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/velmora.desktop.in\")
    set(VELMORA_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(VELMORA_DESKTOP_FILE
        \"${CMAKE_CURRENT_BINARY_DIR}/packaging/\${_velmora_install_id}/velmora.desktop\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/write_desktop_file.cmake\")
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\"
         TYPE FILE FILES \"\${VELMORA_DESKTOP_FILE}\")
")

install(FILES ${_velmora_icons}/velmora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Bitmaps too, for desktops that do not draw SVG icons, each in the folder named after its size.
foreach(_velmora_png velmora.png velmora-48.png)
    file(READ ${_velmora_icons}/${_velmora_png} _velmora_png_header LIMIT 24 HEX)
    string(SUBSTRING "${_velmora_png_header}" 32 8 _velmora_png_width)
    string(SUBSTRING "${_velmora_png_header}" 40 8 _velmora_png_height)
    math(EXPR _velmora_png_width "0x${_velmora_png_width}")
    math(EXPR _velmora_png_height "0x${_velmora_png_height}")
    install(FILES ${_velmora_icons}/${_velmora_png} RENAME velmora.png DESTINATION
            ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_velmora_png_width}x${_velmora_png_height}/apps)
endforeach()

# The software centre's entry, named after the program's AppStream id.
set(VELMORA_APP_ID "org.example.Velmora" CACHE STRING
    "AppStream id of the diary, in reverse-DNS form under the publisher's domain")
set(VELMORA_HOMEPAGE_URL "https://velmora.example.org/" CACHE STRING
    "Home page of the diary, for the software centre and the package")
set(VELMORA_SCREENSHOT_URL "${VELMORA_HOMEPAGE_URL}velmora-window.png" CACHE STRING
    "Where the software centre finds the picture of the window")
# The day the current version was released, shown by software centres beside it.
set(VELMORA_RELEASE_DATE 2026-12-20)
configure_file(${CMAKE_CURRENT_LIST_DIR}/velmora.metainfo.xml.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/${VELMORA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

velmora_install_man_page(${CMAKE_CURRENT_LIST_DIR}/man/velmora.1 ALIASES velmora-launcher)

# The command-line companion, beside the program, with its own manual page.
if(TARGET velmora-tool)
    install(TARGETS velmora-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    velmora_install_man_page(${CMAKE_CURRENT_LIST_DIR}/man/velmora-tool.1)
endif()
