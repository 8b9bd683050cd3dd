# SPDX-License-Identifier: GPL-3.0-or-later
# The help pages and the screenshots they show. The pictures have one home,
# docs/images, where scripts/screenshots puts them; the help gets a copy of
# each picture its pages name, as images/NAME.png beside the pages: in the
# build folder beside the program and built into the program (the only copy
# installed, qrc:/help/images/), so that a page finds its pictures either way.
# A picture a page names that is not taken yet is left out: the page shows
# its caption without it.

set(PITWRIGHT_HELP_SOURCE ${CMAKE_SOURCE_DIR}/data/help)
set(PITWRIGHT_HELP_BUILD ${CMAKE_BINARY_DIR}/help)
set(PITWRIGHT_IMAGES_SOURCE ${CMAKE_SOURCE_DIR}/docs/images)

file(GLOB help_pages CONFIGURE_DEPENDS ${PITWRIGHT_HELP_SOURCE}/*.html)
# The pages and the one style sheet they all link.
set(help_files ${help_pages} ${PITWRIGHT_HELP_SOURCE}/help.css)
# A new screenshot, or one taken away, changes what can be copied.
file(GLOB help_shots CONFIGURE_DEPENDS ${PITWRIGHT_IMAGES_SOURCE}/*.png)

set(help_image_names)
foreach(page ${help_pages})
  # Which pictures a page names is read here, so a page edit must reconfigure.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${page})
  file(READ ${page} text)
  string(REGEX MATCHALL "src=\"images/[a-z0-9-]+\\.png\"" references "${text}")
  foreach(reference ${references})
    string(REGEX REPLACE "src=\"images/([a-z0-9-]+\\.png)\"" "\\1" name "${reference}")
    list(APPEND help_image_names ${name})
  endforeach()
endforeach()
list(REMOVE_DUPLICATES help_image_names)
list(SORT help_image_names)

set(help_outputs)
set(help_images)
set(help_qrc_lines)
foreach(page ${help_files})
  get_filename_component(name ${page} NAME)
  add_custom_command(OUTPUT ${PITWRIGHT_HELP_BUILD}/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PITWRIGHT_HELP_BUILD}
    COMMAND ${CMAKE_COMMAND} -E copy ${page} ${PITWRIGHT_HELP_BUILD}/${name}
    DEPENDS ${page}
    VERBATIM)
  list(APPEND help_outputs ${PITWRIGHT_HELP_BUILD}/${name})
endforeach()
foreach(name ${help_image_names})
  set(image ${PITWRIGHT_IMAGES_SOURCE}/${name})
  if(NOT EXISTS ${image})
    message(STATUS "Help: docs/images/${name} is not taken yet (scripts/screenshots)")
    continue()
  endif()
  add_custom_command(OUTPUT ${PITWRIGHT_HELP_BUILD}/images/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PITWRIGHT_HELP_BUILD}/images
    COMMAND ${CMAKE_COMMAND} -E copy ${image} ${PITWRIGHT_HELP_BUILD}/images/${name}
    DEPENDS ${image}
    VERBATIM)
  list(APPEND help_outputs ${PITWRIGHT_HELP_BUILD}/images/${name})
  list(APPEND help_images ${image})
  string(APPEND help_qrc_lines "  <file alias=\"images/${name}\">${image}</file>\n")
endforeach()
add_custom_target(pitwright_help ALL DEPENDS ${help_outputs})

# Nothing of it is installed: the program carries its help built in, so a
# package ships it once.

# Written only when it changes, so the resources are not rebuilt at every run.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/help_images.qrc
  CONTENT "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/help\">\n${help_qrc_lines}</qresource>\n</RCC>\n"
  @ONLY)
target_sources(pitwright_gui PRIVATE ${CMAKE_BINARY_DIR}/help_images.qrc)
