// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <filesystem>
#include <string>

namespace Pitwright {

// File names as the system gives them. On Linux a name is a string of bytes
// that need not be valid UTF-8; Qt's own conversion turns such bytes into
// replacement characters and the file can then no longer be found. Here a
// byte that is not part of valid UTF-8 travels in the QString as a lone
// surrogate (U+DC80..U+DCFF, as Python's "surrogateescape" does), shows as a
// replacement glyph, and turns back into the very same byte.
QString pathFromNative(const std::string& bytes);
std::string pathToNative(const QString& path);
inline std::filesystem::path nativePath(const QString& path) {
    return std::filesystem::path(pathToNative(path));
}

inline QString qtPath(const std::filesystem::path& path) {
    return pathFromNative(path.string());
}

// Whether a file (or folder) of that name exists, without Qt's lossy conversion.
bool nativePathExists(const QString& path);

}  // namespace Pitwright
