/*
 * Converts between a path's raw bytes and a QString so that no byte is lost. On Windows the bytes
 * are taken as UTF-8 both ways. Elsewhere, pathFromNative decodes valid UTF-8 and turns each byte
 * that starts no valid sequence into the lone surrogate U+DC00 plus that byte. pathToNative
 * encodes back to UTF-8 and turns U+DC80–U+DCFF into the byte again, so a name in any encoding
 * round-trips.
 */
#include "gui/common/native_path.h"

#include <system_error>

namespace Pitwright {

#ifdef Q_OS_WIN

QString pathFromNative(const std::string& bytes) {
    return QString::fromStdString(bytes);
}
std::string pathToNative(const QString& path) {
    return path.toStdString();
}

#else

namespace {

constexpr char16_t EscapeBase = 0xDC00;

// Length of the valid UTF-8 sequence at `at`, 0 when the byte there starts none.
std::size_t validSequence(const std::string& bytes, std::size_t at, char32_t& codePoint) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, minimum = 0x80, codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, minimum = 0x800, codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, minimum = 0x10000, codePoint = lead & 0x07;
    } else {
        return 0;
    }
    // Checked before reading continuation bytes, so a sequence cut off at the end is escaped byte
    // by byte.
    if (at + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        codePoint = (codePoint << 6) | (byte(at + i) & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogates count as invalid: e.g. C0 AF decodes to
    // 0x2F, below the minimum 0x80, so both bytes are escaped one at a time.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// Standard UTF-8 encoding; e.g. U+00E9 gives C3 A9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

QString pathFromNative(const std::string& bytes) {
    QString path;
    path.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t codePoint = 0;
        const std::size_t length = validSequence(bytes, at, codePoint);
        // Only bytes 0x80–0xFF can get here, since every byte below 0x80 is a valid sequence, so
        // escapes stay within U+DC80–U+DCFF.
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

std::string pathToNative(const QString& path) {
    std::string bytes;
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
            // A surrogate that is neither paired nor an escape has no UTF-8 form and becomes
            // U+FFFD.
            appendUtf8(bytes, QChar::isSurrogate(unit) ? char32_t(0xFFFD) : char32_t(unit));
        }
    }
    return bytes;
}

#endif

bool nativePathExists(const QString& path) {
    std::error_code error;
    // An empty path gives false; the error_code overload reports a failure as false instead of
    // throwing.
    return !path.isEmpty() && std::filesystem::exists(nativePath(path), error);
}

}  // namespace Pitwright
