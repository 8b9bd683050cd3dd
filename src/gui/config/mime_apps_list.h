// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Pitwright {

// Edits the text of a freedesktop mimeapps.list, where a desktop keeps the
// user's default program per file type:
//
//   [Default Applications]
//   application/x-pitwright-zlt=io.github.pitwright.Pitwright.desktop;
//
// A value lists desktop entries, the first installed one wins. Every line
// that is not ours stays as it was (other types, other sections, comments).

// The content with `desktopId` first in the type's list of defaults.
QString withDefaultApplication(const QString& content, const QString& mimeType,
                               const QString& desktopId);

// The content without `desktopId` in the type's list; a list that becomes
// empty loses its line, and a [Default Applications] section without any
// line left loses its header. Content that is only blank afterwards is
// returned empty, so the caller can remove a file that it made itself.
QString withoutDefaultApplication(const QString& content, const QString& mimeType,
                                  const QString& desktopId);

}  // namespace Pitwright
