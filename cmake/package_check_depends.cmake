# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack after it built the packages: the program's package must depend
# on the libraries the programs link.
find_program(dpkg_deb dpkg-deb REQUIRED)
foreach(package ${CPACK_PACKAGE_FILES})
  get_filename_component(name ${package} NAME)
  if(NOT name MATCHES "^pitwright_")
    continue()
  endif()
  execute_process(COMMAND ${dpkg_deb} --field ${package} Depends
    OUTPUT_VARIABLE depends RESULT_VARIABLE failed)
  foreach(library libc6 libstdc\\+\\+6 libqt6widgets6 libpng16-16)
    if(failed OR NOT depends MATCHES "${library}")
      message(FATAL_ERROR "make package: ${name} does not depend on ${library} "
        "(Depends: ${depends}); its library dependencies were not computed.")
    endif()
  endforeach()
  message(STATUS "${name} depends on: ${depends}")
endforeach()
