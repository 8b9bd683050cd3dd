// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/verbs.h"

namespace Pitwright::Cli {

// What a place on the command line takes, read from the verb's usage line,
// so that a verb or option added to the table is completed without more:
//   NAME.ext (A.x|B.y)  a file ending in one of the extensions (any case)
//   DIR                 a folder
//   a|b                 one of the lower-case words
//   N, E, ...           one capital letter: a value typed by hand
//   IN, other capitals  any file
struct PlaceKind {
    enum Type { File, Folder, Choice, Text } type = File;
    std::vector<std::string> words;  // the extensions of a File, the words of a Choice
};
PlaceKind placeKind(std::string_view placeholder);

// The usage line read back: the placeholders of the names in order, and the
// placeholder of each value option's value.
struct UsagePlaces {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> optionValues;
};
UsagePlaces usagePlaces(const Verb& verb);

// The answer for the shells' completion scripts to the words after
// pitwright-cli, the last one the word being completed. The first line is
// KIND|PREFIX|EXTENSIONS (never empty, so no shell drops it):
//   KIND        words, files, folders or none
//   PREFIX      what of the word stays before the completion ("--res=" or none)
//   EXTENSIONS  those a file may have, space-separated (none: any file)
// then, for words, one candidate a line: the word, a tab, a description.
std::string completionAnswer(const std::vector<std::string>& words);

}  // namespace Pitwright::Cli
