// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "support/pcx_fixtures.h"

namespace Pitwright::Testing {

// QVERIFY and QCOMPARE return from this function on failure, so the test fails at the first step
// that goes wrong; the folders are made first because QFile does not create them.
void writeFile(const QString& path, const QByteArray& bytes, bool executable) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    if (executable) QVERIFY(file.setPermissions(file.permissions() | QFile::ExeOwner));
}

// A file that cannot be opened and an empty file both give an empty array.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString writePicture(const QString& path, int width, int height) {
    QDir().mkpath(QFileInfo(path).path());
    // encodeName gives the path in the file system's local encoding for the std::string the writer
    // takes.
    writePcxFile(QFile::encodeName(path).toStdString(), pcxPatternPicture(8, 1, width, height),
                 TargetOwner::GameOperation);  // game pictures too: fixtures of a game folder
    return path;
}

}  // namespace Pitwright::Testing
