# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: whatever the install rules install, under /usr.
#
#   cpack -G DEB --config build/CPackConfig.cmake      (or scripts/package.sh)
#
# Its dependencies are the packages of the shared libraries the installed programs link,
# found by dpkg-shlibdeps, plus what the window needs at run time that no library names.

set(VELMORA_PACKAGE_MAINTAINER "Velmora maintainers <maintainers@velmora.example.org>"
    CACHE STRING "Maintainer of the Debian package: name and mail address")

# A native package's own files: the copyright notice and the changelog.
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The changelog's date follows the release date, so the package's bytes do not depend on the
# day it is built.
execute_process(COMMAND date -u -R -d "${VELMORA_RELEASE_DATE} 12:00"
                OUTPUT_VARIABLE VELMORA_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in
               ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog @ONLY)
velmora_gzip_file(${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog
                  ${CMAKE_CURRENT_BINARY_DIR}/packaging/doc/changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VELMORA_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal diary with a month calendar")
# CPack puts the summary first and indents these lines below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Velmora is a personal diary in one window with a Japanese interface: pick a
day on the month calendar and write its entry. Each day with an entry is
kept in a file of its own in the diary folder, enciphered with a number
chosen as the password. Entries are saved when moving to another day and
when the window is closed.")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VELMORA_HOMEPAGE_URL}")
# The window asks for this Japanese font, and shows the toolkit's own words (the text boxes'
# menus, standard buttons) through Qt's Japanese translations.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, qt6-translations-l10n")
# Qt's native Wayland platform, which Qt takes on a Wayland desktop (GNOME's default). Only
# recommended: without it the window runs through XWayland just as well, and on an X desktop
# it is not used at all.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Installed under /usr, with the prefix the menu entry names known at install time.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
