# The Debian package, made by CPack's DEB generator (`./build.sh package`: a Release build
# configured with the prefix /usr, so that the paths the programs are built with are the
# installed ones). Its dependencies are computed from the libraries the programs link
# (dpkg-shlibdeps); what they load at run time is named here.

# The version as the programs write it ("1.04"), and the package's revision from the newest
# entry of dist/changelog, which must be of this version.
if(PROJECT_VERSION_MINOR LESS 10)
    set(KELVANE_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
    set(KELVANE_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()
file(STRINGS ${PROJECT_SOURCE_DIR}/dist/changelog newest LIMIT_COUNT 1)
if(NOT newest MATCHES "^kelvane \\(([^-]+)-([^)]+)\\)")
    message(FATAL_ERROR "dist/changelog does not begin with an entry 'kelvane (VERSION-REVISION)'")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL KELVANE_VERSION_TEXT)
    message(FATAL_ERROR
        "dist/changelog's newest entry is version ${CMAKE_MATCH_1}, the project ${KELVANE_VERSION_TEXT}")
endif()
set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2})

set(KELVANE_MAINTAINER "The Kelvane developers <kelvane@example.org>" CACHE STRING
    "Maintainer of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvane)
set(CPACK_PACKAGE_VERSION ${KELVANE_VERSION_TEXT})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # kelvane_1.04-1_amd64.deb
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT ${KELVANE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KELVANE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's X11 and Wayland platform plugins, which the window loads at start; xdg-open for View
# Readme; Qt's own translations, so that its dialogs and buttons follow the program's German.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "text editor that encrypts its document with a password")
set(CPACK_PACKAGE_DESCRIPTION [[
Kelvane is a desktop text editor that turns the document in its window into a
password-protected text of decimal digits and back. It enciphers every
character into eight digits under two keys made afresh for each encryption
(seven key sizes, 64 to 2048 bit), can pack those digits into a shorter text of
8-bit characters, scrambles a document with three rearrangements that each undo
themselves, and opens and saves text files (shown in UTF-8 or Windows-1252)
exactly as they are, byte for byte.
.
kelvane-cli offers the same engine to scripts and to files of any size.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
