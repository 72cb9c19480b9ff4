# Installs the diary as a desktop program: the executable, a launcher that starts it in the
# user's diary folder, a menu entry and the icon where desktops look for them.
#
#   cmake --install build --prefix ~/.local     (or /usr/local, the default, as root)

if(NOT TARGET velmora)
    message(WARNING "No velmora target: nothing to install")
    return()
endif()

set(_velmora_icons ${CMAKE_CURRENT_LIST_DIR}/../src/window/icons)

install(TARGETS velmora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${CMAKE_CURRENT_LIST_DIR}/velmora-launcher.sh
        DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME velmora-launcher)

# The menu entry names the launcher by its full path, which is known only once the prefix is:
# `cmake --install --prefix` may choose another one than the build did.
install(CODE "
    set(VELMORA_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/velmora.desktop.in\")
    set(VELMORA_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
    set(VELMORA_DESKTOP_FILE \"${CMAKE_CURRENT_BINARY_DIR}/packaging/velmora.desktop\")
    include(\"${CMAKE_CURRENT_LIST_DIR}/write_desktop_file.cmake\")
")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/velmora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

if(EXISTS ${_velmora_icons}/velmora.svg)
    install(FILES ${_velmora_icons}/velmora.svg
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
# A bitmap too, for desktops that do not draw SVG icons, in the folder named after its size.
if(EXISTS ${_velmora_icons}/velmora.png)
    file(READ ${_velmora_icons}/velmora.png _velmora_png_header LIMIT 24 HEX)
    string(SUBSTRING "${_velmora_png_header}" 32 8 _velmora_png_width)
    string(SUBSTRING "${_velmora_png_header}" 40 8 _velmora_png_height)
    math(EXPR _velmora_png_width "0x${_velmora_png_width}")
    math(EXPR _velmora_png_height "0x${_velmora_png_height}")
    install(FILES ${_velmora_icons}/velmora.png DESTINATION
            ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${_velmora_png_width}x${_velmora_png_height}/apps)
endif()
