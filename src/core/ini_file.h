// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace Pitwright {

// Raised when the settings file refuses a write; the text is "Unable to write
// to " followed by the file's own name, "Unable to write to ZLT.INI".
class IniWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The sectioned settings file with the semantics of the Windows private-profile
// functions: names match without regard to case, reads never fail (missing
// file, section or key, or a non-number, give the default), every write goes
// to the file at once and nothing is kept between calls.
//
// Reading
// - Section and key names are compared after trimming blanks, with ASCII case
//   folding ("GP2Edit" finds "GP2edit"). A line whose first non-blank
//   character is ';' is a comment; a line without '=' is no key. The first of
//   two sections or two keys of the same name wins.
// - A plain value is trimmed of blanks (spaces, tabs) at both ends, as Windows
//   does with hand-edited "key = value" lines. Quotes are not removed.
// - A read returns at most 2047 bytes of a value; the cut is moved back so that
//   it never splits a UTF-8 character.
// - Integers: decimal with an optional minus; "$FF", "0xFF" and "0XFF" are
//   hexadecimal ("0x" alone is not a number). Anything else, including a
//   number followed by other text such as "12abc" or a value out of range,
//   gives the reader's default: half a number is never taken for a setting.
// - Flags are integers, true when not 0.
// - The file may be damaged: a UTF-8 byte order mark, CR LF or LF line ends,
//   NUL bytes, binary junk and lines before the first section are all read
//   without complaint (junk simply matches nothing).
//
// Values that a plain line cannot carry
// A value containing CR, LF or NUL, or beginning or ending with a blank, or
// beginning with the marker "%pw-escaped%", is stored as the marker followed
// by the value with these escapes: "\\" backslash, "\n" LF, "\r" CR, "\0"
// NUL, and "\s" or "\t" for a space or tab that ends the value (so that
// trimming the line cannot eat it). Every other value is stored exactly as
// given, so "C:\GP2\GP2.EXE" and "C:\temp\new" are written and read
// unchanged and a hand-edited file stays readable. A plain value that happens
// to begin with the marker is itself stored escaped, so reading it back gives
// the marker text, never a decoded value. An unknown escape in a hand-edited
// line is kept as it stands.
//
// Writing
// Every write reads the whole file, changes the one line or section and writes
// the result to a temporary file beside it, which is then renamed over it: a
// failure leaves the old file as it was. Other sections, comments, junk lines,
// line ends and order are kept. A new key goes after the last non-blank line
// of its section; a new section goes at the end after a blank line. Lines are
// written as "key=value" without blanks. Missing parent folders are created.
// A settings file that is a symbolic link is written through the link (a link
// to nothing is refused). A settings file whose permission bits allow no
// write is write-protected: the write is refused and the file kept as it is.
// A refused write raises IniWriteError; so does a section or key name that a
// line cannot hold (empty, or containing a line break, NUL, '=' in a key or
// ']' in a section).
// One key's new value, for a write of several at once.
struct IniEntry {
    std::string section;
    std::string key;
    std::string value;
};

class IniFile {
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const { return path_; }

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    long long readInteger(const std::string& section, const std::string& key,
                          long long defaultValue) const;
    bool readBool(const std::string& section, const std::string& key, bool defaultValue) const;
    // key=value lines of the section, in file order; a key listed twice is
    // given once, with its first value.
    std::vector<std::pair<std::string, std::string>> readSectionValues(
        const std::string& section) const;

    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, long long value);
    void writeBool(const std::string& section, const std::string& key, bool value);
    // Every entry in one atomic rewrite of the file: all of them or, when the
    // write fails, none (the old file stays and IniWriteError is raised). A
    // key that already holds its value keeps its line as it is; when no entry
    // changes anything, the file is not written at all. A name that a line
    // cannot hold refuses the whole write before anything is written.
    void writeStrings(const std::vector<IniEntry>& entries);
    // Removes every section of that name with all its lines; a missing file or
    // section is left alone.
    void eraseSection(const std::string& section);

private:
    std::filesystem::path path_;
};

}  // namespace Pitwright
