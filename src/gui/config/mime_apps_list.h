// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace Pitwright {

// Edits the text of a freedesktop mimeapps.list, where a desktop keeps the
// user's default program per file type:
//
//   [Default Applications]
//   application/x-pitwright-zlt=io.github.pitwright.Pitwright.desktop;
//
// A value lists desktop entries, the first installed one wins. The text is
// edited as bytes: every line that is not ours stays byte for byte as it was
// (other types, other sections, comments in any encoding).

// The content with `desktopId` first in the type's list of defaults.
QByteArray withDefaultApplication(const QByteArray& content, const QString& mimeType,
                                  const QString& desktopId);

// The content without `desktopId` in the type's list; a list that becomes
// empty loses its line, and a [Default Applications] section without any
// line left loses its header. Content that is only blank afterwards is
// returned empty.
QByteArray withoutDefaultApplication(const QByteArray& content, const QString& mimeType,
                                     const QString& desktopId);

}  // namespace Pitwright
