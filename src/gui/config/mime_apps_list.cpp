// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/config/mime_apps_list.h"

#include <QByteArrayList>

namespace Pitwright {

namespace {

// Compared with each line after trimming, so blanks around the header still match.
const QByteArray DefaultSection = QByteArrayLiteral("[Default Applications]");

// The split text together with the bounds of the first [Default Applications] section. When the
// section runs to the end of the text, end equals lines.size(); when there is no section, header
// is -1 and end stays 0.
struct Lines {
    QByteArrayList lines;
    qsizetype header = -1;  // the section's header line, -1 when missing
    qsizetype end = 0;      // one past the section's last line
};

bool isHeader(const QByteArray& line) {
    return line.trimmed().startsWith('[');
}

Lines split(const QByteArray& content) {
    Lines result;
    result.lines = content.split('\n');
    // A final line end is no line of its own.
    if (!result.lines.isEmpty() && result.lines.back().isEmpty()) result.lines.removeLast();
    for (qsizetype i = 0; i < result.lines.size(); ++i) {
        // Only the first matching header opens the section. Any later header, including a second
        // [Default Applications], ends it.
        if (result.header < 0 && result.lines[i].trimmed() == DefaultSection) {
            result.header = i;
            result.end = result.lines.size();
        } else if (result.header >= 0 && isHeader(result.lines[i])) {
            result.end = i;
            break;
        }
    }
    return result;
}

QByteArray join(const QByteArrayList& lines) {
    // An empty list joins to empty bytes rather than a lone line end.
    return lines.isEmpty() ? QByteArray() : lines.join('\n') + '\n';
}

// The line of the type inside the section, -1 when there is none. Keys are
// compared as the desktop compares them: exactly, blanks around '=' aside.
qsizetype findKey(const Lines& text, const QByteArray& mimeType) {
    for (qsizetype i = text.header + 1; i < text.end; ++i) {
        const QByteArray& line = text.lines[i];
        const qsizetype equals = line.indexOf('=');
        // equals > 0 skips lines that begin with '=' (no key). Lines starting with '#' are
        // comments even when they contain '='.
        if (equals > 0 && !line.trimmed().startsWith('#') &&
            line.left(equals).trimmed() == mimeType)
            return i;
    }
    return -1;
}

QByteArrayList entriesOf(const QByteArray& line) {
    QByteArrayList entries;
    // Empty and blank entries are dropped, so "a;;b;" gives "a" and "b".
    for (const QByteArray& entry : line.mid(line.indexOf('=') + 1).split(';')) {
        if (!entry.trimmed().isEmpty()) entries << entry.trimmed();
    }
    return entries;
}

QByteArray keyLine(const QByteArray& mimeType, const QByteArrayList& entries) {
    // The rewritten line loses any blanks around '=' and always ends with ';', e.g.
    // "t=ours.desktop;old.desktop;".
    return mimeType + '=' + entries.join(';') + ';';
}

}  // namespace

QByteArray withDefaultApplication(const QByteArray& content, const QString& mimeTypeText,
                                  const QString& desktopIdText) {
    const QByteArray mimeType = mimeTypeText.toUtf8();
    const QByteArray desktopId = desktopIdText.toUtf8();
    Lines text = split(content);
    if (text.header < 0) {
        // Keeps a blank line between the new section and the text before it, unless the text
        // already ends blank.
        if (!text.lines.isEmpty() && !text.lines.back().trimmed().isEmpty())
            text.lines << QByteArray();
        text.lines << DefaultSection;
        text.header = text.lines.size() - 1;
        text.end = text.lines.size();
    }
    const qsizetype at = findKey(text, mimeType);
    if (at >= 0) {
        QByteArrayList entries = entriesOf(text.lines[at]);
        entries.removeAll(desktopId);
        // Moves the entry to the front without duplicating it: "x;ours;y" becomes "ours;x;y".
        entries.prepend(desktopId);
        text.lines[at] = keyLine(mimeType, entries);
        return join(text.lines);
    }
    qsizetype insertAt = text.end;
    while (insertAt > text.header + 1 && text.lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
    text.lines.insert(insertAt, keyLine(mimeType, {desktopId}));
    return join(text.lines);
}

QByteArray withoutDefaultApplication(const QByteArray& content, const QString& mimeTypeText,
                                     const QString& desktopIdText) {
    const QByteArray mimeType = mimeTypeText.toUtf8();
    const QByteArray desktopId = desktopIdText.toUtf8();
    Lines text = split(content);
    // Returns the input unchanged, byte for byte, whenever there is nothing to take away.
    if (text.header < 0) return content;
    const qsizetype at = findKey(text, mimeType);
    if (at < 0) return content;
    QByteArrayList entries = entriesOf(text.lines[at]);
    if (!entries.contains(desktopId)) return content;
    entries.removeAll(desktopId);
    if (!entries.isEmpty()) {
        text.lines[at] = keyLine(mimeType, entries);
        return join(text.lines);
    }
    text.lines.removeAt(at);
    // The removed line lay inside the section, so the section's end moves up by one.
    --text.end;
    bool sectionEmpty = true;
    for (qsizetype i = text.header + 1; i < text.end; ++i)
        sectionEmpty = sectionEmpty && text.lines[i].trimmed().isEmpty();
    if (sectionEmpty) {
        // Removes the header together with the section's remaining blank lines.
        text.lines.remove(text.header, text.end - text.header);
        // The blank line that separated the section from the one before.
        if (text.header > 0 && text.lines[text.header - 1].trimmed().isEmpty() &&
            (text.header == text.lines.size() || isHeader(text.lines[text.header])))
            text.lines.removeAt(text.header - 1);
    }
    for (const QByteArray& line : text.lines) {
        if (!line.trimmed().isEmpty()) return join(text.lines);
    }
    // Text that is only blank lines comes back empty.
    return QByteArray();
}

}  // namespace Pitwright
