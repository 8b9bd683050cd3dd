// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/game_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/ascii_case.h"

namespace Pitwright {

namespace {

namespace fs = std::filesystem;

bool isSeparator(char c) {
    return c == '/' || c == '\\';
}

// Splits on either separator and drops empty pieces. So "bitmaps\cpithi.pcx" and
// "/bitmaps//cpithi.pcx/" both give bitmaps and cpithi.pcx, and a name made only of separators
// gives none.
std::vector<std::string> components(std::string_view name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (isSeparator(c)) {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

// The entry of folder called `name` in any letter case; empty when there is none.
std::string matchEntry(const fs::path& folder, const std::string& name) {
    // An exact name is tried first. Otherwise the lowest matching name in byte order wins, so the
    // choice does not depend on the order the folder lists its entries. A listing error ends the
    // scan with whatever was found so far.
    std::error_code error;
    if (fs::exists(folder / name, error)) return name;
    std::string found;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (sameIgnoringAsciiCase(entry, name) && (found.empty() || entry < found)) found = entry;
    }
    return found;
}

// A folder written the Windows way keeps backslashes in the joined name.
char separatorOf(std::string_view folder) {
    // Backslash only when the folder holds backslashes and no slash; mixed separators or none give
    // '/'.
    const bool windowsStyle =
        folder.find('\\') != std::string_view::npos && folder.find('/') == std::string_view::npos;
    return windowsStyle ? '\\' : '/';
}

// Example: C:\GP2 and bitmaps/cpithi.pcx give C:\GP2\bitmaps\cpithi.pcx. A folder that already
// ends in a separator gets none added.
std::string plainJoin(std::string_view folder, std::string_view relativeName) {
    const char separator = separatorOf(folder);
    std::string joined(folder);
    if (!joined.empty() && !isSeparator(joined.back())) joined.push_back(separator);
    for (char c : relativeName) joined.push_back(isSeparator(c) ? separator : c);
    return joined;
}

}  // namespace

bool namesGameFile(const fs::path& target, GameFileScope where) {
    auto isGameName = [where](const fs::path& path) {
        const std::string file = path.filename().string();
        const bool named = std::any_of(
            std::begin(GameFileNames), std::end(GameFileNames),
            [&file](std::string_view name) { return sameIgnoringAsciiCase(file, name); });
        // GameFolders narrows only the picture names: GP2.EXE and its backup count anywhere, the
        // others only inside a folder named bitmaps.
        if (!named || where == GameFileScope::Anywhere) return named;
        if (sameIgnoringAsciiCase(file, "gp2.exe") || sameIgnoringAsciiCase(file, "gp2.exe.bak"))
            return true;
        return sameIgnoringAsciiCase(path.parent_path().filename().string(), "bitmaps");
    };
    fs::path at = target;
    // Follows at most 40 links, testing each name on the way, and takes a relative link from the
    // link's own folder. The chain stops at the first entry that is not a link or cannot be read.
    // The fully resolved target is tested last.
    for (int depth = 0; depth < 40; ++depth) {
        if (isGameName(at)) return true;
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec))) break;
        const fs::path link = fs::read_symlink(at, ec);
        if (ec) break;
        at = link.is_absolute() ? link : at.parent_path() / link;
    }
    std::error_code ec;
    const fs::path resolved = fs::weakly_canonical(target, ec);
    return !ec && isGameName(resolved);
}

std::string folderPart(std::string_view path) {
    const auto last = path.find_last_of("/\\:");
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

std::string findGameFile(std::string_view gameFolder, std::string_view relativeName) {
    const std::vector<std::string> parts = components(relativeName);
    if (parts.empty()) return plainJoin(gameFolder, relativeName);
    // Matching starts in "." for an empty folder. Found components are joined with '/', while any
    // miss falls back to plainJoin, so the name keeps the folder's own separator.
    fs::path current = gameFolder.empty() ? fs::path(".") : fs::path(std::string(gameFolder));
    std::string resolved(gameFolder);
    if (!resolved.empty() && !isSeparator(resolved.back())) resolved.push_back('/');
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string entry = matchEntry(current, parts[i]);
        if (entry.empty()) return plainJoin(gameFolder, relativeName);
        current /= entry;
        resolved += entry;
        if (i + 1 < parts.size()) resolved.push_back('/');
    }
    return resolved;
}

}  // namespace Pitwright
