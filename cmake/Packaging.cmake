# The Debian package, built by `cpack -G DEB` in a build directory (the
# Release one of scripts/package.sh). It holds whatever the install rules
# install, under /usr whatever CMAKE_INSTALL_PREFIX says; dpkg-shlibdeps works
# out the libraries' packages, and the ones a program loads at run time are
# named here.
set(CPACK_PACKAGE_NAME kv350)
set(CPACK_PACKAGE_VENDOR "The KV350 Programmer developers")
set(CPACK_PACKAGE_CONTACT "${KV350_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "programming tool of the KV350 POCSAG pager")
set(CPACK_PACKAGE_DESCRIPTION
    "Reads the 1152-byte code plug of a KV350 alphanumeric pager on its
programming board, lets every setting be edited in one window (frequency,
capcodes and their function bits, alerts, menu options, message types, logo
and prompts), writes it back and verifies it. Code plugs are kept in table
files. The board is found by itself behind a USB-serial adapter of the PL2303
family.

The package also holds kv350-boardsim, a simulated programming board with a
pager on it, for trying the programmer without hardware.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${KV350_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugin (xcb, wayland) at run time, where dpkg-shlibdeps
# cannot see it; the window is laid out for the Liberation fonts' metrics.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation")
# The About box opens its links through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

set(CPACK_GENERATOR DEB)
include(CPack)
