# SPDX-License-Identifier: GPL-3.0-or-later
# make package: a Debian package of the installed files.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pitwright)
set(CPACK_PACKAGE_VENDOR "The Pitwright developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cockpit editor for the racing game Grand Prix 2")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Pitwright loads the cockpit picture of Grand Prix 2 (GP2), shows the\n"
  "game's 30 live displays as outlines over it, lets you drag them into\n"
  "place and writes their positions straight into GP2.EXE. Designs are\n"
  "shared as ZLT layout files, picture included; pitwright-cli does the\n"
  "same work on the files from scripts.")
set(CPACK_PACKAGE_CONTACT "The Pitwright developers <pitwright@users.noreply.github.com>"
  CACHE STRING "Maintainer of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/pitwright/pitwright)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# The libraries come from what the programs link; Qt finds its window-system
# plug-in only at run time, so no library dependency names that package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
  ${CMAKE_SOURCE_DIR}/data/debian/postinst ${CMAKE_SOURCE_DIR}/data/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)
