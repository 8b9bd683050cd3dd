// SPDX-License-Identifier: GPL-3.0-or-later
// The cockpit options dialog on a patterned GP2.EXE stand-in: what Import
// shows, what Export writes (compared as whole files), the level list, the aid
// boxes, the LED boxes and colour buttons, the engine speeds, the previews and
// the safety net under Export.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "core/game_exe_table.h"
#include "demo/demo_game.h"
#include "gui/files/decoded_image.h"
#include "gui/options/cockpit_options_dialog.h"
#include "gui/options/engine_speed_box.h"
#include "gui/options/led_preview.h"
#include "gui/support/app_fixture.h"
#include "gui/support/windows.h"
#include "support/gp2_exe_standin.h"

using namespace Pitwright;
using namespace Pitwright::Testing;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Where the game keeps its options (file offsets).
constexpr std::uint32_t Levels = 1224468;  // Rookie .. Ace, one byte each
constexpr std::uint32_t Fuel = 937730;
constexpr std::uint32_t RevState[] = {1284416, 1284412, 1284408, 1284404};      // rows 1..4
constexpr std::uint32_t WarningState[] = {1284432, 1284428, 1284424, 1284420};  // LEDs 1..4
constexpr std::uint32_t RevSpeed[] = {1284448, 1284444, 1284440, 1284436};      // rows 1..4

const QString Done = "information: GP2 patched successfully!";
const QString Unable = "error: Unable to patch GP2";

enum Colour { Green, Amber, Red };

// A game folder whose GP2.EXE is patterned and holds options that read back
// exactly: Rookie 65 (Auto Brakes, Throttle Aid), Amateur and Semi-Pro 0, Pro
// 2 (Auto Gears), Ace 127; fuel off; rev rows 1..4 red, amber, off, green at
// 12000, 11500, 38921, 6154; warning LEDs 1..4 green, green, amber, red.
struct OptionsGame {
    OptionsGame() {
        fs::create_directories(game());
        writeGp2ExeStandin(exe(), DemoGameExeSize, StandinFill::Pattern);
        Bytes bytes = readWholeFile(exe());
        const std::uint8_t levels[] = {65, 0, 0, 2, 127};
        for (int level = 0; level < 5; ++level) bytes.at(Levels + level) = levels[level];
        bytes.at(Fuel) = 116;
        const std::uint8_t rev[] = {3, 2, 0, 1}, warning[] = {1, 1, 2, 3};
        const std::uint32_t stored[] = {12000 - 6154, 11500 - 6154, 32767, 0};
        for (int i = 0; i < 4; ++i) {
            bytes.at(RevState[i]) = rev[i];
            bytes.at(WarningState[i]) = warning[i];
            putLong(bytes, RevSpeed[i], stored[i]);
        }
        writeWholeFile(exe(), bytes);
        app.settings().writeString("Paths", "GP2", exe().string());
    }

    fs::path game() const { return app.path("game").toStdString(); }
    fs::path exe() const { return game() / "GP2.EXE"; }

    CockpitOptionsDialog* open() {
        app.trigger(Commands::CockpitOptions);
        return topLevel<CockpitOptionsDialog>("FormCockpitOptions");
    }

    QList<bool> aidBoxes(CockpitOptionsDialog* dialog) const {
        QList<bool> ticked;
        for (QCheckBox* box : dialog->CheckBoxAid) ticked << box->isChecked();
        return ticked;
    }

    AppFixture app;
};

QList<bool> bits(int byte) {
    QList<bool> on;
    for (int bit = 0; bit < 7; ++bit) on << bool(byte & (1 << bit));
    return on;
}

void leaveField(QWidget* field) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(field, &out);
}

}  // namespace

class CockpitOptionsTest : public QObject {
    Q_OBJECT
private slots:
    void importShowsTheFileAndExportWritesItBack() {
        OptionsGame game;
        CockpitOptionsDialog* dialog = game.open();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(!game.app.main->isEnabled());
        QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(dialog->ComboBoxLevel->currentText(), QString("Rookie"));
        QCOMPARE(game.aidBoxes(dialog), bits(65));
        QVERIFY(!dialog->CheckBoxFuel->isChecked());
        const QList<int> speeds = {12000, 11500, 38921, 6154};
        const QList<bool> revTicked = {true, true, false, true};
        const QList<int> revPressed = {Red, Amber, -1, Green};
        for (int row = 0; row < 4; ++row) {
            QCOMPARE(dialog->SpinEditRev[row]->value(), speeds[row]);
            QCOMPARE(dialog->CheckBoxRev[row]->isChecked(), revTicked[row]);
            for (int c = 0; c < 3; ++c)
                QCOMPARE(dialog->ButtonRevColour[row][c]->isChecked(), c == revPressed[row]);
        }
        const QList<int> warningPressed = {Green, Green, Amber, Red};
        for (int led = 0; led < 4; ++led) {
            QVERIFY(dialog->CheckBoxWarning[led]->isChecked());
            for (int c = 0; c < 3; ++c)
                QCOMPARE(dialog->ButtonWarningColour[led][c]->isChecked(),
                         c == warningPressed[led]);
        }
        // Row 1 is the rightmost LED of its preview, warning LED 1 the leftmost.
        QCOMPARE(dialog->revPreview()->ledColour(3), LedState::Red);
        QCOMPARE(dialog->revPreview()->ledColour(0), LedState::Green);
        QVERIFY(!dialog->revPreview()->ledShown(1));
        QCOMPARE(dialog->warningPreview()->ledColour(0), LedState::Green);
        QCOMPARE(dialog->warningPreview()->ledColour(3), LedState::Red);
        QVERIFY(game.app.prompts.shown.isEmpty());

        fs::remove(game.game() / "GP2.EXE.bak");
        const Bytes before = readWholeFile(game.exe());
        dialog->ButtonExport->click();
        QCOMPARE(game.app.prompts.shown, QStringList({Done}));
        QVERIFY(readWholeFile(game.exe()) == before);
        QVERIFY(readWholeFile(game.game() / "GP2.EXE.bak") == before);

        dialog->ButtonOK->click();
        QVERIFY(!dialog->isVisible());
        QVERIFY(game.app.main->isEnabled());
    }

    // Values the dialog cannot show as they are stay byte for byte as the
    // file has them until the player changes that option; only the option
    // changed is written.
    void oddValuesStayUntilTheirOptionIsChanged() {
        OptionsGame game;
        CockpitOptionsDialog* dialog = game.open();
        dialog->CheckBoxFuel->click();  // ticked, as the game had it last time
        dialog->ButtonOK->click();
        Bytes bytes = readWholeFile(game.exe());
        bytes.at(Levels + 1) = 255;     // Amateur: bit 7 means nothing
        bytes.at(Fuel) = 7;             // neither on nor off: the box stays as it was
        bytes.at(WarningState[0]) = 9;  // no colour: ticked, colour kept
        putLong(bytes, RevSpeed[1], 40000);
        putLong(bytes, RevSpeed[2], 0xFFFFFFFF);  // below 0
        writeWholeFile(game.exe(), bytes);
        dialog = game.open();
        dialog->ComboBoxLevel->setCurrentIndex(1);
        QCOMPARE(game.aidBoxes(dialog), bits(127));
        QVERIFY(dialog->CheckBoxFuel->isChecked());
        QVERIFY(dialog->CheckBoxWarning[0]->isChecked());
        QCOMPARE(dialog->SpinEditRev[1]->value(), 38921);
        QCOMPARE(dialog->SpinEditRev[2]->value(), 6154);

        dialog->ButtonExport->click();
        QCOMPARE(game.app.prompts.shown, QStringList({Done}));
        QVERIFY(readWholeFile(game.exe()) == bytes);

        dialog->CheckBoxFuel->click();
        dialog->ButtonExport->click();
        Bytes expected = bytes;
        expected.at(Fuel) = 116;
        QVERIFY(readWholeFile(game.exe()) == expected);

        dialog->SpinEditRev[2]->stepUp();  // 6204: the word is the player's now
        dialog->ButtonExport->click();
        putLong(expected, RevSpeed[2], 50);
        QVERIFY(readWholeFile(game.exe()) == expected);
    }

    void levelsAndAidBoxes() {
        OptionsGame game;
        CockpitOptionsDialog* dialog = game.open();
        dialog->ComboBoxLevel->setCurrentIndex(3);  // Pro
        QCOMPARE(game.aidBoxes(dialog), bits(2));
        dialog->CheckBoxAid[4]->click();  // Ideal Line
        dialog->ComboBoxLevel->setCurrentIndex(0);
        QCOMPARE(game.aidBoxes(dialog), bits(65));
        dialog->ComboBoxLevel->setCurrentIndex(2);  // Semi-Pro
        dialog->ButtonAllOn->click();
        QCOMPARE(game.aidBoxes(dialog), bits(127));
        dialog->ComboBoxLevel->setCurrentIndex(4);  // Ace
        dialog->ButtonAllOff->click();
        QCOMPARE(game.aidBoxes(dialog), bits(0));
        dialog->ComboBoxLevel->setCurrentIndex(3);
        QCOMPARE(game.aidBoxes(dialog), bits(2 | 16));

        Bytes expected = readWholeFile(game.exe());
        expected.at(Levels + 2) = 127;
        expected.at(Levels + 3) = 18;
        expected.at(Levels + 4) = 0;
        dialog->ButtonExport->click();
        QVERIFY(readWholeFile(game.exe()) == expected);

        // The level chosen stays for the next showing; the flags come from the file.
        dialog->ButtonOK->click();
        game.open();
        QCOMPARE(dialog->ComboBoxLevel->currentText(), QString("Pro"));
        QCOMPARE(game.aidBoxes(dialog), bits(18));
    }

    void ledBoxesAndColourButtons() {
        OptionsGame game;
        CockpitOptionsDialog* dialog = game.open();
        LedPreview* rev = dialog->revPreview();

        // Row 3 was off in the file: ticking brings no colour back.
        dialog->CheckBoxRev[2]->click();
        QVERIFY(rev->ledShown(1));
        QCOMPARE(dialog->revLed(2).state(), LedState::Off);

        // Row 1: unticked it is off and hidden; a colour pressed now is the
        // LED's state at once, though the box and the preview stay as they are.
        dialog->CheckBoxRev[0]->click();
        QVERIFY(!rev->ledShown(3));
        QCOMPARE(dialog->revLed(0).state(), LedState::Off);
        dialog->ButtonRevColour[0][Green]->click();
        QVERIFY(!dialog->CheckBoxRev[0]->isChecked());
        QVERIFY(!rev->ledShown(3));
        QVERIFY(dialog->ButtonRevColour[0][Green]->isChecked());
        QVERIFY(!dialog->ButtonRevColour[0][Red]->isChecked());
        QCOMPARE(rev->ledColour(3), LedState::Green);

        // Warning LED 3: unticked, then ticked again, it has its colour back.
        dialog->CheckBoxWarning[2]->click();
        QVERIFY(!dialog->warningPreview()->ledShown(2));
        dialog->CheckBoxWarning[2]->click();
        QVERIFY(dialog->warningPreview()->ledShown(2));
        QCOMPARE(dialog->warningPreview()->ledColour(2), LedState::Amber);
        // Pressing the colour that is already pressed keeps it pressed.
        dialog->ButtonWarningColour[3][Red]->click();
        QVERIFY(dialog->ButtonWarningColour[3][Red]->isChecked());
        // Warning LED 4 unticked: exported as off.
        dialog->CheckBoxWarning[3]->click();

        Bytes expected = readWholeFile(game.exe());
        expected.at(RevState[0]) = 1;
        expected.at(WarningState[3]) = 0;
        dialog->ButtonExport->click();
        QCOMPARE(game.app.prompts.shown, QStringList({Done}));
        QVERIFY(readWholeFile(game.exe()) == expected);

        // Row 1 ticked again: the colour it had when its box was unticked.
        dialog->CheckBoxRev[0]->click();
        QCOMPARE(dialog->revLed(0).state(), LedState::Red);
        QVERIFY(rev->ledShown(3));
        QCOMPARE(rev->ledColour(3), LedState::Red);

        // An import sets every LED as the file has it, unticked boxes too.
        Bytes bytes = readWholeFile(game.exe());
        bytes.at(WarningState[3]) = 2;
        writeWholeFile(game.exe(), bytes);
        dialog->ButtonImport->click();
        QVERIFY(dialog->CheckBoxWarning[3]->isChecked());
        QCOMPARE(dialog->warningLed(3).state(), LedState::Amber);
        QCOMPARE(dialog->revLed(0).state(), LedState::Green);
    }

    void engineSpeedFields_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("shown");
        QTest::newRow("within") << "12345" << 12345;
        QTest::newRow("above") << "50000" << 38921;
        QTest::newRow("below") << "100" << 6154;
        QTest::newRow("empty") << "" << 6154;
        QTest::newRow("minus") << "-" << 6154;
    }
    void engineSpeedFields() {
        QFETCH(QString, typed);
        QFETCH(int, shown);
        OptionsGame game;
        CockpitOptionsDialog* dialog = game.open();
        EngineSpeedBox* speed = dialog->SpinEditRev[1];
        auto* edit = speed->findChild<QLineEdit*>();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, typed);
        leaveField(speed);
        QCOMPARE(speed->value(), shown);
        QCOMPARE(edit->text(), QString::number(shown));
        speed->stepUp();
        QCOMPARE(speed->value(), std::min(shown + 50, 38921));
        QCOMPARE(dialog->SpinEditRev[0]->value(), 12000);
    }

    void importFailureKeepsWhatWasRead() {
        OptionsGame game;
        CockpitOptionsDialog* dialog = game.open();
        Bytes bytes = readWholeFile(game.exe());
        bytes.at(Levels) = 3;
        bytes.at(RevState[3]) = 2;      // row 4, read before the warning LEDs
        bytes.resize(WarningState[2]);  // ends before warning LED 3
        writeWholeFile(game.exe(), bytes);
        dialog->CheckBoxWarning[0]->click();
        dialog->ButtonImport->click();
        QCOMPARE(game.app.prompts.shown.size(), 1);
        QVERIFY(game.app.prompts.shown[0].startsWith("default error: "));
        QVERIFY(game.app.prompts.shown[0].contains(QString::fromStdString(game.exe().string())));
        QCOMPARE(game.aidBoxes(dialog), bits(3));
        QCOMPARE(dialog->revLed(3).state(), LedState::Amber);
        QCOMPARE(dialog->warningLed(3).state(), LedState::Red);  // LED 4 was read
        QVERIFY(!dialog->CheckBoxWarning[0]->isChecked());       // LED 1 was not
        QCOMPARE(dialog->SpinEditRev[0]->value(), 12000);
    }

    void exportRefusalsWriteNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("write-protected") << "read-only";
        QTest::newRow("too short") << "short";
        QTest::newRow("missing") << "missing";
        QTest::newRow("foreign, No") << "foreign";
    }
    void exportRefusalsWriteNothing() {
        QFETCH(QString, fault);
        OptionsGame game;
        CockpitOptionsDialog* dialog = game.open();
        dialog->ButtonAllOn->click();
        dialog->SpinEditRev[0]->stepUp();  // the last bytes of the options too
        fs::remove(game.game() / "GP2.EXE.bak");
        Bytes bytes = readWholeFile(game.exe());
        QStringList shown{Unable};
        if (fault == "short") bytes.resize(RevSpeed[0] + 3);
        if (fault == "foreign") {
            bytes.at(1280140) ^= 0x01;
            shown = QStringList{"confirm: " + QString::fromStdString(game.exe().string()) +
                                " does not look like the game's GP2.EXE (another program's "
                                "file, or a damaged one); patch anyway?"};
            game.app.prompts.answerConfirm(false);
        }
        writeWholeFile(game.exe(), bytes);
        if (fault == "missing") fs::remove(game.exe());
        if (fault == "read-only") {
            fs::permissions(game.exe(), fs::perms::owner_read);
            shown = QStringList{Unable + "\r\n\r\n" + QString::fromStdString(game.exe().string()) +
                                " is write-protected."};
        }
        dialog->ButtonExport->click();
        QCOMPARE(game.app.prompts.shown, shown);
        if (fault != "missing") QVERIFY(readWholeFile(game.exe()) == bytes);
        QVERIFY(!fs::exists(game.game() / "GP2.EXE.bak"));
        if (fault == "read-only")
            fs::permissions(game.exe(), fs::perms::owner_read | fs::perms::owner_write);
    }

    void aForeignFileIsWrittenOnYes() {
        OptionsGame game;
        Bytes bytes = readWholeFile(game.exe());
        bytes.at(1282425) ^= 0xFF;
        writeWholeFile(game.exe(), bytes);
        CockpitOptionsDialog* dialog = game.open();
        dialog->CheckBoxFuel->click();
        game.app.prompts.answerConfirm(true);
        dialog->ButtonExport->click();
        QCOMPARE(game.app.prompts.shown.size(), 2);
        QCOMPARE(game.app.prompts.shown[1], Done);
        bytes.at(Fuel) = 235;
        QVERIFY(readWholeFile(game.exe()) == bytes);
    }

    void aReadBackMismatchIsAFailure() {
        OptionsGame game;
        CockpitOptionsDialog* dialog = game.open();
        dialog->CheckBoxFuel->click();
        setGameExeReadBackHookForTesting([](const fs::path& exe) {
            Bytes bytes = readWholeFile(exe);
            bytes.at(Fuel) = 116;
            writeWholeFile(exe, bytes);
        });
        dialog->ButtonExport->click();
        setGameExeReadBackHookForTesting({});
        QCOMPARE(game.app.prompts.shown.size(), 1);
        QVERIFY2(game.app.prompts.shown[0].startsWith(Unable + "\r\n\r\nFuel option"),
                 qPrintable(game.app.prompts.shown[0]));
    }

    // On the demo game the LEDs stand over its own cockpit picture where its
    // layout puts them; without the picture, over a dark panel in a row.
    void previewsShowTheGamesCockpit() {
        AppFixture app;
        const fs::path game = app.path("demo").toStdString();
        makeDemoGame(game);
        app.settings().writeString("Paths", "GP2", (game / "GP2.EXE").string());
        app.trigger(Commands::CockpitOptions);
        auto* dialog = app.main->findChild<CockpitOptionsDialog*>();
        if (!dialog) dialog = topLevelOfType<CockpitOptionsDialog>();
        QVERIFY(dialog);
        const QImage picture = decodeCockpitPicture(
            QString::fromStdString((game / "BITMAPS" / "CPITHI.PCX").string()));
        const CockpitLayout layout = demoLayout(CockpitResolution::SVGA);
        auto place = [&layout](const char* prefix, int slot) {
            const Instrument* led =
                instrumentByShapeName(prefix + std::to_string(slot + 1) + "led");
            return QPoint(layout[led->xIndex], layout[led->yIndex]);
        };
        for (auto [preview, prefix] : {std::pair{dialog->revPreview(), "rev"},
                                       std::pair{dialog->warningPreview(), "warn"}}) {
            const LedBackdrop& backdrop = preview->backdrop();
            QVERIFY(!backdrop.image.isNull());
            for (int slot = 0; slot < 4; ++slot) {
                const QRect led = backdrop.leds[slot];
                QCOMPARE(led.size(), QSize(11, 11));
                QCOMPARE(led.topLeft() - backdrop.leds[0].topLeft(),
                         place(prefix, slot) - place(prefix, 0));
                // The demo picture draws each display as a dark box where it stands.
                QCOMPARE(backdrop.image.pixel(led.center()),
                         picture.pixel(place(prefix, slot) + QPoint(5, 5)));
                if (slot > 0)
                    QVERIFY(preview->ledRect(slot).left() > preview->ledRect(slot - 1).right());
            }
        }
        // The demo's options show every colour; row 1 (red) stands rightmost.
        QCOMPARE(dialog->revPreview()->ledColour(3), LedState::Red);

        dialog->ButtonOK->click();
        fs::remove(game / "BITMAPS" / "CPITHI.PCX");
        app.trigger(Commands::CockpitOptions);
        QVERIFY(dialog->revPreview()->backdrop().image.isNull());
        for (int slot = 1; slot < 4; ++slot)
            QVERIFY(dialog->revPreview()->ledRect(slot).left() >
                    dialog->revPreview()->ledRect(slot - 1).right());
    }
};

PITWRIGHT_GUI_TEST(CockpitOptionsTest)
#include "cockpit_options_test.moc"
