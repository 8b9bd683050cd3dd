// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ini_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <system_error>

#include "core/ascii_case.h"
#include "core/atomic_file.h"
#include "core/whole_file_read.h"

namespace Pitwright {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxReadLength = 2047;
constexpr std::string_view kEscapeMarker = "%pw-escaped%";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One line of the file as it stands, with the line end it had ("\n", "\r\n",
// or nothing for a last line without one), so that lines we do not touch are
// written back byte for byte.
struct Line {
    std::string text;
    std::string end;
};

struct Document {
    std::string byteOrderMark;
    std::vector<Line> lines;
};

// What a line means to a reader; the views point into the line's text.
struct ParsedLine {
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    std::string_view name;
    std::string_view value;
};

// Lines [header + 1, end) belong to the section whose header is at `header`.
struct SectionRange {
    std::size_t header;
    std::size_t end;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool sameName(std::string_view a, std::string_view b) {
    return sameIgnoringAsciiCase(a, b);
}

ParsedLine parseLine(std::string_view text) {
    ParsedLine parsed;
    const std::string_view content = trim(text);
    if (content.empty() || content.front() == ';') return parsed;
    if (content.front() == '[') {
        // Anything after the closing bracket is ignored; a header that never
        // closes names the rest of the line.
        std::string_view name = content.substr(1);
        name = name.substr(0, name.find(']'));
        parsed.kind = ParsedLine::Kind::Section;
        parsed.name = trim(name);
        return parsed;
    }
    const std::size_t equals = content.find('=');
    if (equals == std::string_view::npos) return parsed;
    const std::string_view key = trim(content.substr(0, equals));
    if (key.empty()) return parsed;
    parsed.kind = ParsedLine::Kind::Key;
    parsed.name = key;
    parsed.value = trim(content.substr(equals + 1));
    return parsed;
}

// The whole file, or nothing when it is missing, not a regular file (a
// folder, a pipe that would block) or cannot be read.
std::optional<std::string> readWholeFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    try {
        const std::vector<std::uint8_t> bytes =
            readFileBytes(path, std::numeric_limits<std::size_t>::max());
        return std::string(bytes.begin(), bytes.end());
    } catch (const FileReadError&) {
        return std::nullopt;
    }
}

Document parseDocument(std::string_view content) {
    Document document;
    if (content.starts_with(kByteOrderMark)) {
        document.byteOrderMark = kByteOrderMark;
        content.remove_prefix(kByteOrderMark.size());
    }
    while (!content.empty()) {
        const std::size_t newline = content.find('\n');
        Line line;
        if (newline == std::string_view::npos) {
            line.text = content;
            content = {};
        } else {
            line.text = content.substr(0, newline);
            line.end = "\n";
            content.remove_prefix(newline + 1);
            if (!line.text.empty() && line.text.back() == '\r') {
                line.text.pop_back();
                line.end = "\r\n";
            }
        }
        document.lines.push_back(std::move(line));
    }
    return document;
}

std::string serialise(const Document& document) {
    std::string content = document.byteOrderMark;
    for (const Line& line : document.lines) content += line.text + line.end;
    return content;
}

std::optional<SectionRange> findSection(const Document& document, std::string_view name,
                                        std::size_t from = 0) {
    const auto& lines = document.lines;
    for (std::size_t i = from; i < lines.size(); ++i) {
        const ParsedLine header = parseLine(lines[i].text);
        if (header.kind != ParsedLine::Kind::Section || !sameName(header.name, name)) continue;
        std::size_t end = i + 1;
        while (end < lines.size() && parseLine(lines[end].text).kind != ParsedLine::Kind::Section)
            ++end;
        return SectionRange{i, end};
    }
    return std::nullopt;
}

bool needsEscaping(std::string_view value) {
    if (value.empty()) return false;
    return value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos ||
           isBlank(value.front()) || isBlank(value.back()) || value.starts_with(kEscapeMarker);
}

// Characters an escaped value writes as a backslash and a letter. Blanks are
// only escaped at the end of a value, where trimming would eat them.
constexpr std::array<std::pair<char, char>, 6> kEscapes{
    {{'\\', '\\'}, {'\n', 'n'}, {'\r', 'r'}, {'\0', '0'}, {' ', 's'}, {'\t', 't'}}};

std::string encodeValue(std::string_view value) {
    if (!needsEscaping(value)) return std::string(value);
    std::string encoded(kEscapeMarker);
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        const bool escaped = !isBlank(c) || i + 1 == value.size();
        const auto* escape = std::find_if(kEscapes.begin(), kEscapes.end(),
                                          [c](const auto& pair) { return pair.first == c; });
        if (escaped && escape != kEscapes.end()) {
            encoded += '\\';
            encoded += escape->second;
        } else {
            encoded += c;
        }
    }
    return encoded;
}

std::string decodeValue(std::string_view stored) {
    if (!stored.starts_with(kEscapeMarker)) return std::string(stored);
    stored.remove_prefix(kEscapeMarker.size());
    std::string value;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto* escape = kEscapes.end();
        if (stored[i] == '\\' && i + 1 < stored.size()) {
            const char letter = stored[i + 1];
            escape = std::find_if(kEscapes.begin(), kEscapes.end(),
                                  [letter](const auto& pair) { return pair.second == letter; });
        }
        if (escape == kEscapes.end()) {
            value += stored[i];  // an unknown escape stays as it stands
        } else {
            value += escape->first;
            ++i;
        }
    }
    return value;
}

// Cuts to the longest read, moved back over UTF-8 continuation bytes so that
// no character is split.
std::string cutForReading(std::string value) {
    if (value.size() <= kMaxReadLength) return value;
    std::size_t cut = kMaxReadLength;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    value.resize(cut);
    return value;
}

std::optional<long long> parseInteger(std::string_view text) {
    text = trim(text);
    int base = 10;
    if (text.starts_with('$')) {
        text.remove_prefix(1);
        base = 16;
    } else if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
        text.remove_prefix(2);
        base = 16;
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (base == 16) {
        // Hex has no sign of its own; from_chars on an unsigned type refuses one.
        unsigned long long number = 0;
        const auto [end, error] = std::from_chars(first, last, number, 16);
        if (error != std::errc() || end != last || text.empty() || number > LLONG_MAX)
            return std::nullopt;
        return static_cast<long long>(number);
    }
    long long number = 0;
    const auto [end, error] = std::from_chars(first, last, number, 10);
    if (error != std::errc() || end != last || text.empty()) return std::nullopt;
    return number;
}

// The stored text of the first key of that name in the first section of that
// name, as the line holds it (trimmed, still escaped).
std::optional<std::string> findStoredValue(const fs::path& path, std::string_view section,
                                           std::string_view key) {
    const std::optional<std::string> content = readWholeFile(path);
    if (!content) return std::nullopt;
    const Document document = parseDocument(*content);
    const std::optional<SectionRange> range = findSection(document, trim(section));
    if (!range) return std::nullopt;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const ParsedLine line = parseLine(document.lines[i].text);
        if (line.kind == ParsedLine::Kind::Key && sameName(line.name, trim(key)))
            return std::string(line.value);
    }
    return std::nullopt;
}

}  // namespace

IniFile::IniFile(fs::path path) : path_(std::move(path)) {}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    const std::optional<std::string> stored = findStoredValue(path_, section, key);
    return stored ? cutForReading(decodeValue(*stored)) : defaultValue;
}

long long IniFile::readInteger(const std::string& section, const std::string& key,
                               long long defaultValue) const {
    const std::optional<std::string> stored = findStoredValue(path_, section, key);
    if (!stored) return defaultValue;
    return parseInteger(cutForReading(decodeValue(*stored))).value_or(defaultValue);
}

bool IniFile::readBool(const std::string& section, const std::string& key,
                       bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::pair<std::string, std::string>> IniFile::readSectionValues(
    const std::string& section) const {
    std::vector<std::pair<std::string, std::string>> values;
    const std::optional<std::string> content = readWholeFile(path_);
    if (!content) return values;
    const Document document = parseDocument(*content);
    const std::optional<SectionRange> range = findSection(document, trim(section));
    if (!range) return values;
    std::set<std::string> seen;
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        const ParsedLine line = parseLine(document.lines[i].text);
        if (line.kind != ParsedLine::Kind::Key || !seen.insert(asciiLowerCase(line.name)).second)
            continue;
        values.emplace_back(std::string(line.name), cutForReading(decodeValue(line.value)));
    }
    return values;
}

namespace {

IniWriteError refusedWrite(const fs::path& path) {
    return IniWriteError("Unable to write to " + path.filename().string());
}

bool holdsLineBreakOrNul(std::string_view name) {
    return name.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// Names that a line can hold and that read back as the same name.
bool isWritableSectionName(std::string_view name) {
    return !name.empty() && !holdsLineBreakOrNul(name) && name.find(']') == std::string_view::npos;
}

bool isWritableKeyName(std::string_view name) {
    return !name.empty() && !holdsLineBreakOrNul(name) &&
           name.find('=') == std::string_view::npos && name.front() != ';' && name.front() != '[';
}

// The file as it stands, for changing it. A missing file is an empty one; a
// file that is there but cannot be read is refused, since writing over it
// would lose what it holds.
Document loadForWriting(const fs::path& path) {
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return {};
    const std::optional<std::string> content = readWholeFile(path);
    if (!content) throw refusedWrite(path);
    return parseDocument(*content);
}

// The shared whole-file writer follows a link to the settings file (so a
// linked file stays linked) and refuses a write-protected one.
void save(const fs::path& path, const Document& document) {
    std::error_code ec;
    if (path.has_parent_path() && !fs::exists(fs::symlink_status(path, ec))) {
        fs::create_directories(path.parent_path(), ec);
        if (ec) throw refusedWrite(path);
    }
    const std::string content = serialise(document);
    try {
        writeFileAtomically(
            path, std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()),
            WriteRules{.links = LinkHandling::Follow});
    } catch (const FileWriteError&) {
        throw refusedWrite(path);
    }
}

// The line end new lines get: the file's own, LF for a new file.
std::string lineEndOf(const Document& document) {
    return !document.lines.empty() && document.lines.front().end == "\r\n" ? "\r\n" : "\n";
}

void insertLine(Document& document, std::size_t at, std::string text) {
    const std::string end = lineEndOf(document);
    if (at > 0 && document.lines[at - 1].end.empty()) document.lines[at - 1].end = end;
    document.lines.insert(document.lines.begin() + static_cast<std::ptrdiff_t>(at),
                          Line{std::move(text), end});
}

}  // namespace

void IniFile::writeString(const std::string& section, const std::string& key,
                          const std::string& value) {
    const std::string_view sectionName = trim(section);
    const std::string_view keyName = trim(key);
    if (!isWritableSectionName(sectionName) || !isWritableKeyName(keyName))
        throw refusedWrite(path_);
    Document document = loadForWriting(path_);
    std::string line = std::string(keyName) + "=" + encodeValue(value);

    if (const std::optional<SectionRange> range = findSection(document, sectionName)) {
        std::size_t insertAt = range->header + 1;
        for (std::size_t i = range->header + 1; i < range->end; ++i) {
            Line& existing = document.lines[i];
            const ParsedLine parsed = parseLine(existing.text);
            if (parsed.kind == ParsedLine::Kind::Key && sameName(parsed.name, keyName)) {
                existing.text = std::move(line);
                save(path_, document);
                return;
            }
            if (!trim(existing.text).empty()) insertAt = i + 1;
        }
        insertLine(document, insertAt, std::move(line));
    } else {
        if (!document.lines.empty() && !trim(document.lines.back().text).empty())
            insertLine(document, document.lines.size(), "");
        insertLine(document, document.lines.size(), "[" + std::string(sectionName) + "]");
        insertLine(document, document.lines.size(), std::move(line));
    }
    save(path_, document);
}

void IniFile::writeInteger(const std::string& section, const std::string& key, long long value) {
    writeString(section, key, std::to_string(value));
}

void IniFile::writeBool(const std::string& section, const std::string& key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::eraseSection(const std::string& section) {
    Document document = loadForWriting(path_);
    const std::string_view name = trim(section);
    std::vector<Line> kept;
    kept.reserve(document.lines.size());
    bool erased = false;
    std::size_t next = 0;
    while (const std::optional<SectionRange> range = findSection(document, name, next)) {
        for (std::size_t i = next; i < range->header; ++i) kept.push_back(document.lines[i]);
        next = range->end;
        erased = true;
    }
    if (!erased) return;
    for (std::size_t i = next; i < document.lines.size(); ++i) kept.push_back(document.lines[i]);
    document.lines = std::move(kept);
    save(path_, document);
}

}  // namespace Pitwright
