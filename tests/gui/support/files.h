// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace Pitwright::Testing {

// Writes a whole file for a test (its folders made first); `executable` sets
// the owner's execute bit, for stand-in programs.
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false);

}  // namespace Pitwright::Testing
