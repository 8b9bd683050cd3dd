// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/files/native_path.h"

#include <system_error>

#include "core/utf8.h"

namespace Pitwright {

namespace {

constexpr char16_t EscapeBase = 0xDC00;

}  // namespace

// Each valid UTF-8 sequence becomes its code point. A byte that starts no valid sequence becomes
// U+DC00 plus that byte, e.g. a lone 0xE9 becomes U+DCE9, and decoding resumes at the next byte.
QString pathFromNative(const std::string& bytes) {
    QString path;
    path.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const std::size_t length = utf8SequenceAt(bytes, at, codePoint);
        if (length == 0) {
            path +=
                QChar(static_cast<char16_t>(EscapeBase + static_cast<unsigned char>(bytes[at])));
            ++at;
            continue;
        }
        const char32_t one[1] = {codePoint};
        path += QString::fromUcs4(one, 1);
        at += length;
    }
    return path;
}

// A surrogate pair is re-encoded as one code point. U+DC80..U+DCFF gives back its single byte
// (U+DCE9 gives 0xE9). Any other lone surrogate is written as U+FFFD.
std::string pathToNative(const QString& path) {
    std::string bytes;
    // Reserves one byte per UTF-16 unit as a lower bound; longer characters grow the string
    // further.
    bytes.reserve(static_cast<std::size_t>(path.size()));
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < path.size() &&
            QChar::isLowSurrogate(path[i + 1].unicode())) {
            appendUtf8(bytes, QChar::surrogateToUcs4(unit, path[i + 1].unicode()));
            ++i;
        } else if (unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF) {
            bytes += static_cast<char>(unit - EscapeBase);
        } else {
            appendUtf8(bytes, QChar::isSurrogate(unit) ? char32_t(0xFFFD) : char32_t(unit));
        }
    }
    return bytes;
}

bool nativePathExists(const QString& path) {
    // The error_code overload turns a failed lookup into false instead of an exception. An empty
    // name is false without any lookup.
    std::error_code error;
    return !path.isEmpty() && std::filesystem::exists(nativePath(path), error);
}

}  // namespace Pitwright
