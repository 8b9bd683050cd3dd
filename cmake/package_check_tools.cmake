# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack before it builds the packages: the tools that compute the
# library dependencies must be there.
foreach(tool dpkg-shlibdeps file)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(FATAL_ERROR "make package: ${tool} is missing, so the package's library "
      "dependencies cannot be computed. Install dpkg-dev and file (scripts/install-deps does).")
  endif()
endforeach()
