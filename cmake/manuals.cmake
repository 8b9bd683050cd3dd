# SPDX-License-Identifier: GPL-3.0-or-later
# What a packaged program brings besides itself: manual pages, shell
# completions for pitwright-cli, and the documents in /usr/share/doc with the
# licence and the changes. Manual pages and changelogs are installed
# compressed, as Debian keeps them.

set(PITWRIGHT_DOCS_BUILD ${CMAKE_BINARY_DIR}/docs)
# The plug-in folder the manual names: the library folder of this install.
set(PITWRIGHT_INSTALLED_PLUGIN_DIR ${CMAKE_INSTALL_FULL_LIBDIR}/pitwright/plugins)

# gzip -9n: the same bytes for the same text, no name or time inside.
function(pitwright_gzip input output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9nc '${input}' > '${output}'"
    DEPENDS ${input}
    COMMENT "Compressing ${output}"
    VERBATIM)
endfunction()

set(compressed)
foreach(page pitwright pitwright-cli pitwright-thumbnailer)
  configure_file(${CMAKE_SOURCE_DIR}/data/man/${page}.1 ${PITWRIGHT_DOCS_BUILD}/${page}.1 @ONLY)
  pitwright_gzip(${PITWRIGHT_DOCS_BUILD}/${page}.1 ${PITWRIGHT_DOCS_BUILD}/${page}.1.gz)
  list(APPEND compressed ${PITWRIGHT_DOCS_BUILD}/${page}.1.gz)
  install(FILES ${PITWRIGHT_DOCS_BUILD}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

pitwright_gzip(${CMAKE_SOURCE_DIR}/CHANGELOG.md ${PITWRIGHT_DOCS_BUILD}/changelog.gz)
list(APPEND compressed ${PITWRIGHT_DOCS_BUILD}/changelog.gz)
add_custom_target(pitwright_manuals ALL DEPENDS ${compressed})

# The documents of a plain install, with the licences of everything in it
# (debian/copyright, machine-readable). The Debian packages get theirs from
# debhelper instead (debian/not-installed).
install(FILES README.md debian/copyright ${PITWRIGHT_DOCS_BUILD}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/pitwright)

install(FILES data/completions/pitwright-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME pitwright-cli)
install(FILES data/completions/_pitwright-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES data/completions/pitwright-cli.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# Last, so it is the last thing an install prints.
# A package's triggers bring the system's MIME and desktop databases up to
# date; an install into a prefix leaves that to whoever installs.
install(CODE "
  if(NOT \"\$ENV{DESTDIR}\")
    message(STATUS \"So that the desktop knows the layout file type and the program, run:
      update-mime-database \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime
      update-desktop-database \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications
    (\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR} must be in XDG_DATA_DIRS)\")
  endif()")
