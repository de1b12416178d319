# `cpack -G DEB` (scripts/package.sh) makes spacebattle_<version>_<arch>.deb from the install
# rules, with its library dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Space Battle developers")
set(CPACK_PACKAGE_CONTACT "${SPACEBATTLE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "four-player space battle for one keyboard")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Space Battle is an arcade game for four players at one keyboard. Each player\n"
    "flies a ship over a field that wraps at its edges, speeding up, slowing down,\n"
    "turning and firing missiles at the others; a ship whose health runs out\n"
    "explodes. In a match the last ship flying wins the round; the computer can\n"
    "fly any ship.\n"
    "The package also holds spacebattle-replay, which plays input scripts through\n"
    "the game without a screen.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_SOURCE_DIR}/cmake/PackageSettings.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SPACEBATTLE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
