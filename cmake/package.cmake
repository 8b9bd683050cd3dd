# SPDX-License-Identifier: GPL-3.0-or-later
# make package: the Debian packages of the installed files, pitwright (the
# programs) and pitwright-dev (the plug-in header, so a plug-in can be built
# without installing the program).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pitwright)
set(CPACK_PACKAGE_VENDOR "The Pitwright developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_CONTACT "The Pitwright developers <pitwright@users.noreply.github.com>"
  CACHE STRING "Maintainer of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/pitwright/pitwright)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# Each package's description begins with its own synopsis line, so no
# package-wide summary is set (CPack would put it before every description).
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL pitwright dev)
set(CPACK_COMPONENTS_GROUPING IGNORE)

# A tool for a game, not a game: a game's section would promise one.
set(CPACK_DEBIAN_PITWRIGHT_PACKAGE_NAME pitwright)
set(CPACK_DEBIAN_PITWRIGHT_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PITWRIGHT_FILE_NAME DEB-DEFAULT)
string(CONCAT CPACK_COMPONENT_PITWRIGHT_DESCRIPTION
  "cockpit editor for the racing game Grand Prix 2\n"
  "Pitwright loads the cockpit picture of Grand Prix 2 (GP2), shows the\n"
  "game's 30 live displays as outlines over it, lets you drag them into\n"
  "place and writes their positions straight into GP2.EXE. Designs are\n"
  "shared as ZLT layout files, picture included; pitwright-cli does the\n"
  "same work on the files from scripts, and file managers show a layout\n"
  "file's picture as its thumbnail.")
# The libraries come from what the programs link; Qt finds its window-system
# plug-in only at run time, so no library dependency names that package. The
# game and GP2Edit run in DOSBox or Wine. Import Picture reads TIFF (and more)
# through Qt's image-format plug-ins, found the same way.
set(CPACK_DEBIAN_PITWRIGHT_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PITWRIGHT_PACKAGE_DEPENDS qt6-qpa-plugins)
set(CPACK_DEBIAN_PITWRIGHT_PACKAGE_RECOMMENDS qt6-image-formats-plugins)
set(CPACK_DEBIAN_PITWRIGHT_PACKAGE_SUGGESTS "dosbox, wine")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME pitwright-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DEV_FILE_NAME DEB-DEFAULT)
string(CONCAT CPACK_COMPONENT_DEV_DESCRIPTION
  "plug-in interface of the Pitwright cockpit editor\n"
  "The C header pitwright/plugin.h, from which plug-ins for Pitwright (a\n"
  "cockpit editor for Grand Prix 2) are built. It is under the MIT licence,\n"
  "so a plug-in may use any licence.")

# Without dpkg-shlibdeps (dpkg-dev) or file, CPack would quietly make a
# package whose Depends lacks the libraries; these scripts make that a
# failure instead.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_check_tools.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/package_check_depends.cmake)
include(CPack)
