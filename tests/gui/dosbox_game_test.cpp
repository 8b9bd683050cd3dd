// SPDX-License-Identifier: GPL-3.0-or-later
// "Launch GP2" in the real DOSBox, headless: a tiny DOS program stands in for
// GP2.EXE and copies a file from the CD (D:, a folder or an ISO image) to the
// game's folder (C:). The file must arrive, and DOSBox must close by itself
// when the program ends.
// Skipped when dosbox is not installed.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <cstring>

#include "gui/settings/settings.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// An MZ program of 8086 code: open D:\SOURCE.TXT, read up to 512 bytes,
// close it, create C:\ARRIVED.TXT, write the bytes read, close it and end
// with exit code 0 (1 when a call failed). The code and its data share one
// segment; DOS starts it at CS:0 with DS on the PSP.
QByteArray copyingDosProgram() {
    QByteArray code;
    auto put = [&code](std::initializer_list<int> bytes) {
        for (int byte : bytes) code.append(static_cast<char>(byte));
    };
    // Places to fill once the data's offsets are known: (at, what).
    QList<QPair<int, int>> fixups;
    enum { Source, Destination, Buffer, Fail };
    auto word = [&](int what) {
        fixups.append({int(code.size()), what});
        put({0, 0});
    };
    auto failIfCarry = [&] {
        fixups.append({int(code.size()) + 1, Fail});
        put({0x72, 0});  // jc Fail
    };
    put({0x0E, 0x1F});          // push cs; pop ds
    put({0xBA}), word(Source);  // mov dx, Source
    put({0xB8, 0x00, 0x3D});    // mov ax, 3D00h: open for reading
    put({0xCD, 0x21}), failIfCarry();
    put({0x89, 0xC3});          // mov bx, ax: the handle
    put({0xBA}), word(Buffer);  // mov dx, Buffer
    put({0xB9, 0x00, 0x02});    // mov cx, 512
    put({0xB4, 0x3F});          // mov ah, 3Fh: read
    put({0xCD, 0x21}), failIfCarry();
    put({0x89, 0xC6});               // mov si, ax: bytes read
    put({0xB4, 0x3E, 0xCD, 0x21});   // close
    put({0xBA}), word(Destination);  // mov dx, Destination
    put({0x31, 0xC9});               // xor cx, cx: plain attributes
    put({0xB4, 0x3C});               // mov ah, 3Ch: create
    put({0xCD, 0x21}), failIfCarry();
    put({0x89, 0xC3});          // mov bx, ax
    put({0xBA}), word(Buffer);  // mov dx, Buffer
    put({0x89, 0xF1});          // mov cx, si
    put({0xB4, 0x40});          // mov ah, 40h: write
    put({0xCD, 0x21}), failIfCarry();
    put({0xB4, 0x3E, 0xCD, 0x21});        // close
    put({0xB8, 0x00, 0x4C, 0xCD, 0x21});  // exit 0
    const int fail = int(code.size());
    put({0xB8, 0x01, 0x4C, 0xCD, 0x21});  // exit 1
    const int source = int(code.size());
    code.append(QByteArray("D:\\SOURCE.TXT\0", 14));
    const int destination = int(code.size());
    code.append(QByteArray("C:\\ARRIVED.TXT\0", 15));
    const int buffer = int(code.size());  // 512 bytes of the memory DOS gives beyond the file

    for (const auto& [at, what] : fixups) {
        if (what == Fail) {
            code[at] = static_cast<char>(fail - (at + 1));
            continue;
        }
        const int value = what == Source ? source : what == Destination ? destination : buffer;
        code[at] = static_cast<char>(value & 0xFF);
        code[at + 1] = static_cast<char>(value >> 8);
    }

    // The header: 64 bytes (4 paragraphs), no relocations, 2 KiB beyond the
    // image for the buffer and the stack (SS:SP = 0:0800 from the image).
    QByteArray header(64, '\0');
    const int fileSize = int(header.size() + code.size());
    auto put16 = [&header](int at, int value) {
        header[at] = static_cast<char>(value & 0xFF);
        header[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    header[0] = 'M';
    header[1] = 'Z';
    put16(0x02, fileSize % 512);          // bytes in the last page
    put16(0x04, (fileSize + 511) / 512);  // pages
    put16(0x08, 4);                       // header paragraphs
    put16(0x0A, 0x80);                    // least memory beyond the image, paragraphs
    put16(0x0C, 0xFFFF);
    put16(0x0E, 0);       // SS
    put16(0x10, 0x0800);  // SP
    put16(0x14, 0);       // IP
    put16(0x16, 0);       // CS
    put16(0x18, 0x40);    // relocation table (empty)
    return header + code;
}

// An ISO 9660 image of a CD holding one file in its root, the least that
// DOSBox's image drive reads: the volume descriptor and its terminator, the
// path tables, the root folder and the file.
QByteArray isoImage(const QByteArray& fileName, const QByteArray& content) {
    constexpr int Sector = 2048;
    enum { Descriptor = 16, Terminator, LittlePathTable, BigPathTable, Root, File, Sectors };
    QByteArray image(Sectors * Sector, '\0');
    auto at = [&image](int sector, int offset) { return image.data() + sector * Sector + offset; };
    auto both16 = [](char* to, int value) {
        to[0] = to[3] = static_cast<char>(value & 0xFF);
        to[1] = to[2] = static_cast<char>(value >> 8);
    };
    auto both32 = [](char* to, quint32 value) {
        for (int i = 0; i < 4; ++i) to[i] = to[7 - i] = static_cast<char>(value >> (8 * i));
    };
    auto record = [&](char* to, const QByteArray& name, int extent, int size, bool folder) {
        const int length = 33 + int(name.size()) + (name.size() % 2 == 0 ? 1 : 0);
        to[0] = static_cast<char>(length);
        both32(to + 2, quint32(extent));
        both32(to + 10, quint32(size));
        to[25] = folder ? 2 : 0;
        both16(to + 28, 1);
        to[32] = static_cast<char>(name.size());
        memcpy(to + 33, name.constData(), size_t(name.size()));
        return length;
    };

    char* descriptor = at(Descriptor, 0);
    descriptor[0] = 1;
    memcpy(descriptor + 1, "CD001", 5);
    descriptor[6] = 1;
    memset(descriptor + 8, ' ', 64);
    memcpy(descriptor + 40, "GP2", 3);
    both32(descriptor + 80, Sectors);
    both16(descriptor + 120, 1);
    both16(descriptor + 124, 1);
    both16(descriptor + 128, Sector);
    both32(descriptor + 132, 10);
    descriptor[140] = LittlePathTable;
    descriptor[151] = BigPathTable;
    record(descriptor + 156, QByteArray(1, '\0'), Root, Sector, true);
    descriptor[881] = 1;
    char* terminator = at(Terminator, 0);
    terminator[0] = char(255);
    memcpy(terminator + 1, "CD001", 5);
    terminator[6] = 1;
    // The root as the one entry of each path table.
    *at(LittlePathTable, 0) = *at(BigPathTable, 0) = 1;
    *at(LittlePathTable, 2) = *at(BigPathTable, 5) = Root;
    *at(LittlePathTable, 6) = *at(BigPathTable, 7) = 1;

    int offset = record(at(Root, 0), QByteArray(1, '\0'), Root, Sector, true);
    offset += record(at(Root, offset), QByteArray(1, '\1'), Root, Sector, true);
    record(at(Root, offset), fileName + ";1", File, int(content.size()), false);
    memcpy(at(File, 0), content.constData(), size_t(content.size()));
    return image;
}

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Environment variables set for one test and put back after it.
struct Environment {
    QList<QPair<QByteArray, QByteArray>> saved;
    void set(const char* name, const QByteArray& value) {
        saved.append({name, qgetenv(name)});
        qputenv(name, value);
    }
    ~Environment() {
        for (auto it = saved.crbegin(); it != saved.crend(); ++it) qputenv(it->first, it->second);
    }
};

}  // namespace

class DosBoxGameTest : public QObject {
    Q_OBJECT
private slots:
    void theGameCopiesFromItsCdAndDosBoxCloses_data() {
        QTest::addColumn<bool>("image");
        QTest::newRow("CD folder") << false;
        QTest::newRow("CD image, which wins over the folder") << true;
    }
    void theGameCopiesFromItsCdAndDosBoxCloses() {
        QFETCH(bool, image);
        const QString dosbox = QStandardPaths::findExecutable("dosbox");
        if (dosbox.isEmpty())
            QSKIP(
                "dosbox is not installed (apt install dosbox): the game is not run in the real "
                "DOSBox");
        AppFixture app;
        Environment environment;
        // DOSBox on its own display and sound that go nowhere, the player's
        // file in a home of the test's own, and at most a minute of it.
        const QString bin = app.path("bin");
        writeFile(bin + "/dosbox",
                  "#!/bin/sh\ntimeout -s KILL 60 \"" + dosbox.toUtf8() +
                      "\" \"$@\" >/dev/null 2>&1\necho $? > \"$0.status\"\n",
                  true);
        environment.set("PATH", bin.toLocal8Bit() + ":" + qgetenv("PATH"));
        environment.set("HOME", app.path("home").toLocal8Bit());
        environment.set("XDG_CACHE_HOME", app.path("cache").toLocal8Bit());
        environment.set("SDL_VIDEODRIVER", "dummy");
        environment.set("SDL_AUDIODRIVER", "dummy");
        // The player's own configuration mounts other drives; ours replaces them.
        const QString decoy = app.path("decoy");
        QDir().mkpath(decoy);
        writeFile(
            app.path("home/.dosbox/dosbox-0.74-3.conf"),
            "[autoexec]\nmount c \"" + decoy.toUtf8() + "\"\nmount d \"" + decoy.toUtf8() + "\"\n");

        // Blanks, a non-ASCII letter, a percent sign and both letter cases.
        const QString gameFolder = app.path("My Games/Grand Prix 2 \u00e9 100%");
        const QString cd = app.path("CD-ROM (GP2) Disc");
        writeFile(gameFolder + "/GP2.EXE", copyingDosProgram());
        const QByteArray fromCd = "Grand Prix 2 CD\r\n";
        Settings::setGameExe(gameFolder + "/GP2.EXE");
        app.settings().writeString("Paths", "CD", pathToNative(cd));
        if (image) {
            writeFile(cd + "/SOURCE.TXT", "the folder, not the image\r\n");
            const QString iso = app.path("CD images/Grand Prix 2.iso");
            writeFile(iso, isoImage("SOURCE.TXT", fromCd));
            app.settings().writeString("Launch", "CDImage", pathToNative(iso));
        } else {
            writeFile(cd + "/SOURCE.TXT", fromCd);
        }
        app.settings().writeString("Launch", "Cycles", "max");

        app.trigger(Commands::LaunchGame);
        QCOMPARE(app.prompts.shown, QStringList());

        QDeadlineTimer deadline(70000);
        while (!QFileInfo::exists(bin + "/dosbox.status") && !deadline.hasExpired())
            QTest::qWait(100);
        // The shell that started DOSBox removes the configuration after it.
        const QDir cache(app.path("cache/Pitwright/dosbox"));
        while (!cache.entryList(QDir::Files).isEmpty() && !deadline.hasExpired()) QTest::qWait(50);
        QCOMPARE(readAll(bin + "/dosbox.status"), QByteArray("0\n"));  // ended by itself
        QCOMPARE(readAll(gameFolder + "/ARRIVED.TXT"), fromCd);
        QVERIFY(!QFileInfo::exists(decoy + "/ARRIVED.TXT"));
        QCOMPARE(QDir(app.path("cache/Pitwright/dosbox")).entryList(QDir::Files), QStringList());
    }
};

PITWRIGHT_GUI_TEST(DosBoxGameTest)
#include "dosbox_game_test.moc"
