# SPDX-License-Identifier: GPL-3.0-or-later
# What makes the program a citizen of a freedesktop.org desktop: the icon in
# the sizes menus and file managers ask for, the desktop entry, the layout
# file type and the AppStream data. The files themselves live in data/desktop;
# the desktop entry, the MIME type and the icon are also built into the
# program, whose per-user registration writes the same data.

set(PITWRIGHT_APP_ID io.github.pitwright.Pitwright)
set(PITWRIGHT_DESKTOP_SOURCE ${CMAKE_SOURCE_DIR}/data/desktop)
set(PITWRIGHT_DESKTOP_BUILD ${CMAKE_BINARY_DIR}/desktop)

# The installed entry starts the program found on PATH; a per-user
# registration fills in the program's own full path instead.
set(PITWRIGHT_EXEC pitwright)
set(PITWRIGHT_TRYEXEC pitwright)
configure_file(${PITWRIGHT_DESKTOP_SOURCE}/${PITWRIGHT_APP_ID}.desktop.in
  ${PITWRIGHT_DESKTOP_BUILD}/${PITWRIGHT_APP_ID}.desktop @ONLY)

# The PNG sizes are drawn from the one SVG at build time, so a change to the
# drawing can never leave a stale bitmap behind.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert is missing: it draws the program's icons. "
    "Install the Debian package librsvg2-bin (scripts/install-deps does).")
endif()
set(PITWRIGHT_ICON_SIZES 48 128 256)
set(icon_files)
foreach(size ${PITWRIGHT_ICON_SIZES})
  set(icon ${PITWRIGHT_DESKTOP_BUILD}/icons/hicolor/${size}x${size}/apps/${PITWRIGHT_APP_ID}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PITWRIGHT_DESKTOP_BUILD}/icons/hicolor/${size}x${size}/apps
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --keep-aspect-ratio
            --output ${icon} ${PITWRIGHT_DESKTOP_SOURCE}/${PITWRIGHT_APP_ID}.svg
    DEPENDS ${PITWRIGHT_DESKTOP_SOURCE}/${PITWRIGHT_APP_ID}.svg
    COMMENT "Drawing the ${size} px icon"
    VERBATIM)
  list(APPEND icon_files ${icon})
  install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(pitwright_icons ALL DEPENDS ${icon_files})

install(FILES ${PITWRIGHT_DESKTOP_SOURCE}/${PITWRIGHT_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${PITWRIGHT_DESKTOP_BUILD}/${PITWRIGHT_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PITWRIGHT_DESKTOP_SOURCE}/${PITWRIGHT_APP_ID}.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${PITWRIGHT_DESKTOP_SOURCE}/${PITWRIGHT_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# File managers show a layout file's picture through pitwright-cli.
install(FILES ${PITWRIGHT_DESKTOP_SOURCE}/${PITWRIGHT_APP_ID}.thumbnailer
  DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
