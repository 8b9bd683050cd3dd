// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace Pitwright::Testing {

// Writes a whole file for a test (its folders made first); `executable` sets
// the owner's execute bit, for stand-in programs.
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false);

// The whole file; empty when it cannot be read.
QByteArray fileBytes(const QString& path);

// An 8-bit PCX picture of the fixture pattern (its folders made first);
// returns the path.
QString writePicture(const QString& path, int width, int height);

}  // namespace Pitwright::Testing
