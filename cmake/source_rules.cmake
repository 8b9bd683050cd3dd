# SPDX-License-Identifier: GPL-3.0-or-later
# ctest source.rules: each raw primitive of reading, writing, case folding and
# asking the player has one home in src/, where the rules that keep a
# player's files safe are kept once (no wait on a FIFO, the type seen on the
# open file, a size limit; the game's files refused to every other writer, a
# link replaced; ASCII-only case folding; every question through the
# prompts). A use anywhere else fails this test with the rule and its home, so
# the next developer learns the rule from the message.
#   cmake -DSOURCE_DIR=<project> -P cmake/source_rules.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR names the project's folder")
endif()

set(failures "")

# rule(<what> <regex> <homes, ;-separated, relative to src/> <the rule>)
function(rule what regex homes why)
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h)
  list(SORT files)
  foreach(file ${files})
    if(file IN_LIST homes)
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/src/${file} lines REGEX "${regex}")
    foreach(line ${lines})
      if(line MATCHES "^[ \t]*//")
        continue()  # a comment that names it
      endif()
      string(STRIP "${line}" shown)
      string(REPLACE ";" ", " places "${homes}")
      if(places STREQUAL "")
        set(places "nowhere in src/")
      else()
        set(places "src/${places}")
        string(REPLACE ", " ", src/" places "${places}")
      endif()
      string(APPEND failures
        "src/${file}: uses ${what} (${shown})\n  its one home is ${places}: ${why}\n")
    endforeach()
  endforeach()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

rule("a C or C++ file stream" "(^|[^a-zA-Z_])(fopen|freopen)\\(|std::(i|o)?fstream" ""
  "read through the one way in, core/input_file (InputFile, readFileBytes): no wait on a FIFO, the type checked on the open file, a size limit; write through the one way out, core/atomic_file (writeFileAtomically, AtomicFileWriter), which refuses the game's files")
rule("QSaveFile" "QSaveFile" ""
  "write through the one way out, core/atomic_file (writeFileAtomically), which refuses the game's files and replaces a link")
rule("a raw open()" "(^|[^a-zA-Z_])::open\\(" "core/input_file.cpp;core/atomic_file.cpp;core/byte_patch.cpp"
  "files are opened by the one way in (core/input_file), the one way out (core/atomic_file) or GP2.EXE's patcher (core/byte_patch)")
rule("a QFile or QIODevice opened" "QIODevice::(ReadOnly|WriteOnly|ReadWrite|Append)"
  "gui/config/file_association.cpp;gui/editor/picture_export.cpp"
  "a file of the player's is read through core/input_file and written through core/atomic_file; Qt's devices only for what is built into the program (file_association's resources) or a buffer in memory (picture_export)")
rule("std::tolower or std::toupper" "(^|[^a-zA-Z_])(std::)?(tolower|toupper|towlower|towupper)\\(" "core/ascii_case.cpp"
  "names are folded by the one ASCII case fold, core/ascii_case (asciiLowerCase, sameIgnoringAsciiCase): a byte of another code page is never folded, and no locale changes a game file's name")
rule("QMessageBox or QFileDialog" "QMessageBox|QFileDialog" "gui/prompts/qt_prompts.cpp"
  "the program asks the player through the prompts (gui/prompts/prompts.h), so that every question can be answered by a test")

if(failures)
  message(FATAL_ERROR "source.rules: a raw primitive outside its one home:\n${failures}")
endif()
message(STATUS "source.rules: every raw primitive is in its one home")
