# The Debian package: cpack -G DEB in a build configured with
# -DSPORTS_DEBIAN_LAYOUT=ON -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_BUILD_TYPE=Release.
set(CPACK_PACKAGE_NAME sports-disk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "old PC sports disk: golf, a football game, its instructions and a menu")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "An old PC sports disk brought to Linux as real programs: a text-mode golf\n"
    "game of three eighteen-hole courses with putting and tunes, a football game\n"
    "with its title screen and thirteen pages of instructions, and the disk's\n"
    "graphical menu with its logo dissolve and starbursts. The menu opens a\n"
    "window on a desktop and draws in the terminal elsewhere; the games need a\n"
    "terminal of 80 x 25 characters.")
set(CPACK_PACKAGE_CONTACT ${SPORTS_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link, worked out from the binaries.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
include(CPack)
