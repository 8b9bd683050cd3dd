// SPDX-License-Identifier: GPL-3.0-or-later
// Arrange Cockpits on a stand-in game folder (BITMAPS/CPITHI.PCX in the
// installer's capitals) and a collection folder: copy, move, replace after a
// question, the messages for what cannot be done, and the preview's panel.
#include "gui/arrange/arrange_cockpits.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <fstream>

#include "core/pcx_writer.h"
#include "gui/files/native_path.h"
#include "gui/settings/settings.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"
#include "gui/support/windows.h"
#include "support/pcx_fixtures.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// Lists only plain files, sorted by name, so a test can compare a folder's whole contents exactly,
// including any .BAK left beside a replaced picture.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Each test builds its own copy of this fixture, so every test starts from the same folder state.
// That state is a game folder with an empty GP2.EXE and a 640 x 480 BITMAPS/CPITHI.PCX, plus a
// collection folder holding a 320 x 200 red.pcx, with the dialog open on both.
struct Arranging {
    AppFixture app;
    // These paths use app in their initialisers, which works only because members are initialised
    // in declaration order and app is declared first.
    QString game = app.path("game");
    QString bitmaps = app.path("game/BITMAPS");
    QString collection = app.path("my cockpits");

    Arranging() {
        QDir().mkpath(game);
        // Opening the file for writing creates it empty. The QFile closes it when it goes out of
        // scope at the end of the constructor.
        QFile exe(game + "/GP2.EXE");
        exe.open(QIODevice::WriteOnly);
        writePicture(bitmaps + "/CPITHI.PCX", 640, 480);
        writePicture(collection + "/red.pcx", 320, 200);
        // The game path must be set before the command runs, because the dialog reads the
        // configured path each time it is shown (aMissingBitmapsFolder relies on this).
        Settings::setGameExe(game + "/GP2.EXE");
        app.trigger(Commands::ArrangeCockpits);
        // Points the right-hand list at the collection. This can only happen after the trigger has
        // created the dialog that dialog() looks up.
        dialog()->setAvailableFolder(collection);
    }
    // Looks the window up by object name on every call, so the accessors still work after the
    // dialog is closed and shown again.
    ArrangeCockpits* dialog() const { return topLevel<ArrangeCockpits>("FormArrangeCockpits"); }
    template <typename T>
    T* control(const char* name) const {
        // Looks the child up by object name. The callers dereference the result directly, so each
        // name passed must match a widget in the dialog.
        return dialog()->findChild<T*>(name);
    }
    QListWidget* left() const { return control<QListWidget>("FileListBox1"); }
    QListWidget* right() const { return control<QListWidget>("FileListBox2"); }
    // Returns the item texts in the order the list shows them, so comparisons also check the sort
    // order.
    static QStringList names(QListWidget* list) {
        QStringList result;
        for (int i = 0; i < list->count(); ++i) result << list->item(i)->text();
        return result;
    }
    static void select(QListWidget* list, const QString& name) {
        // value(0) yields a null pointer when no item has that exact text, rather than indexing
        // past the end of an empty result.
        list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
    }
    // In these tests BitBtn1 takes the selected collection picture into the game, and BitBtn2
    // takes the selected game picture out into the collection.
    void click(const char* name) { control<QToolButton>(name)->click(); }
};

}  // namespace

class ArrangeCockpitsTest : public QObject {
    Q_OBJECT
private slots:
    // Besides the two listings, this checks that the dialog is modal: the main window is disabled
    // while it shows and enabled again after OK.
    void listsShowTheGameAndTheChosenFolder() {
        Arranging arrange;
        QVERIFY(arrange.dialog()->isVisible());
        QVERIFY(!arrange.app.main->isEnabled());
        QCOMPARE(arrange.dialog()->gameBitmapsFolder(), arrange.bitmaps);
        QCOMPARE(Arranging::names(arrange.left()), QStringList{"CPITHI.PCX"});
        QCOMPARE(Arranging::names(arrange.right()), QStringList{"red.pcx"});
        // Choosing the game folder as the available folder makes the drive box read "Game folder"
        // instead of a path.
        arrange.dialog()->setAvailableFolder(arrange.game);
        QCOMPARE(arrange.control<QComboBox>("DriveComboBox1")->currentText(),
                 QString("Game folder"));
        arrange.control<QPushButton>("ButtonOK")->click();
        QVERIFY(!arrange.dialog()->isVisible());
        QVERIFY(arrange.app.main->isEnabled());
    }

    // The selected game picture is replaced under its own name, in its own
    // letter case, only after a question that names it.
    void aCollectionPictureReplacesTheSelectedGamePicture() {
        Arranging arrange;
        const QByteArray red = fileBytes(arrange.collection + "/red.pcx");
        const QByteArray game = fileBytes(arrange.bitmaps + "/CPITHI.PCX");
        Arranging::select(arrange.left(), "CPITHI.PCX");
        Arranging::select(arrange.right(), "red.pcx");
        const QString question = "confirm: The file " + arrange.bitmaps +
                                 "/CPITHI.PCX already exists. Replace it? The old picture is "
                                 "kept as " +
                                 arrange.bitmaps + "/CPITHI.BAK.";

        // The answer is queued before the click. Declining leaves the game file byte for byte as
        // it was, while the question is still recorded.
        arrange.app.prompts.answerConfirm(false);
        arrange.click("BitBtn1");
        QCOMPARE(arrange.app.prompts.shown, QStringList{question});
        QCOMPARE(fileBytes(arrange.bitmaps + "/CPITHI.PCX"), game);

        arrange.app.prompts.answerConfirm(true);
        arrange.click("BitBtn1");
        // Recorded prompts accumulate across clicks, so the second attempt adds the same question
        // a second time.
        QCOMPARE(arrange.app.prompts.shown, (QStringList{question, question}));
        QCOMPARE(fileBytes(arrange.bitmaps + "/CPITHI.PCX"), red);
        QCOMPARE(fileBytes(arrange.bitmaps + "/CPITHI.BAK"), game);
        QCOMPARE(entries(arrange.bitmaps), (QStringList{"CPITHI.BAK", "CPITHI.PCX"}));
        QCOMPARE(fileBytes(arrange.collection + "/red.pcx"), red);  // a copy
    }

    // With "Move" ticked and nothing selected on the left, the picture goes
    // into the game under its own name and leaves the collection.
    void movingWithNothingSelectedKeepsTheName() {
        Arranging arrange;
        const QByteArray red = fileBytes(arrange.collection + "/red.pcx");
        // The Copy and Move boxes switch each other, so one click on Copy turns Move on (see
        // clickingEitherBoxSwitchesTheOperation).
        arrange.control<QCheckBox>("CheckBoxCopy")->click();
        QVERIFY(arrange.control<QCheckBox>("CheckBoxMove")->isChecked());
        Arranging::select(arrange.right(), "red.pcx");
        arrange.click("BitBtn1");
        QCOMPARE(arrange.app.prompts.shown, QStringList());
        QCOMPARE(fileBytes(arrange.bitmaps + "/red.pcx"), red);
        QCOMPARE(entries(arrange.collection), QStringList());
        QCOMPARE(Arranging::names(arrange.left()), (QStringList{"CPITHI.PCX", "red.pcx"}));
        QCOMPARE(Arranging::names(arrange.right()), QStringList());
        // The right-hand list stays on the collection folder even though the move has emptied it.
        QCOMPARE(arrange.dialog()->availableFolder(), arrange.collection);
    }

    void theGamePictureGoesOutIntoTheCollection() {
        Arranging arrange;
        const QByteArray game = fileBytes(arrange.bitmaps + "/CPITHI.PCX");
        Arranging::select(arrange.left(), "CPITHI.PCX");
        arrange.click("BitBtn2");
        QCOMPARE(fileBytes(arrange.collection + "/CPITHI.PCX"), game);
        QCOMPARE(fileBytes(arrange.bitmaps + "/CPITHI.PCX"), game);
        QCOMPARE(Arranging::names(arrange.right()), (QStringList{"CPITHI.PCX", "red.pcx"}));
    }

    // Each direction with no selection gives its own error message, and neither folder changes.
    void nothingSelectedToTakeIsSaidSo() {
        Arranging arrange;
        arrange.click("BitBtn1");
        arrange.click("BitBtn2");
        QCOMPARE(arrange.app.prompts.shown,
                 (QStringList{"error: Please select a picture in the list of available cockpits.",
                              "error: Please select a picture in the game's bitmaps folder."}));
        QCOMPARE(entries(arrange.bitmaps), QStringList{"CPITHI.PCX"});
        QCOMPARE(entries(arrange.collection), QStringList{"red.pcx"});
    }

    // The game's folder follows the configured path at every showing; one
    // without a bitmaps folder shows an empty list and takes nothing in.
    void aMissingBitmapsFolder() {
        Arranging arrange;
        // The dialog is closed first so that the next trigger shows it afresh with the new game
        // path.
        arrange.control<QPushButton>("ButtonOK")->click();
        const QString other = arrange.app.path("other game");
        QDir().mkpath(other);
        Settings::setGameExe(other + "/GP2.EXE");
        arrange.app.trigger(Commands::ArrangeCockpits);
        // With no bitmaps folder on disk, the expected path spells it in lower case, whereas an
        // existing BITMAPS folder keeps its own case.
        QCOMPARE(arrange.dialog()->gameBitmapsFolder(), other + "/bitmaps");
        QCOMPARE(arrange.left()->count(), 0);
        Arranging::select(arrange.right(), "red.pcx");
        arrange.click("BitBtn1");
        QCOMPARE(arrange.app.prompts.shown,
                 QStringList{"error: The folder " + other + "/bitmaps does not exist."});
        // The refused take must not create the missing folder on its way to the error.
        QVERIFY(!QFileInfo::exists(other + "/bitmaps"));
        QCOMPARE(entries(arrange.collection), QStringList{"red.pcx"});
    }

    void clickingEitherBoxSwitchesTheOperation() {
        Arranging arrange;
        auto* copy = arrange.control<QCheckBox>("CheckBoxCopy");
        auto* move = arrange.control<QCheckBox>("CheckBoxMove");
        QVERIFY(copy->isChecked() && !move->isChecked());
        copy->click();
        QVERIFY(!copy->isChecked() && move->isChecked());
        move->click();
        QVERIFY(copy->isChecked() && !move->isChecked());
    }

    void thePathPanelSaysWhatThePictureIs() {
        Arranging arrange;
        auto* panel = arrange.control<QLabel>("PanelPath");
        // Clicks with real mouse events at the centre of the item, so the dialog's own click
        // handling runs. Setting the current item directly would bypass it.
        auto clickOn = [](QListWidget* list, const QString& name) {
            QListWidgetItem* item = list->findItems(name, Qt::MatchExactly).value(0);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(item).center());
        };
        clickOn(arrange.left(), "CPITHI.PCX");
        // The panel's second line gives the picture's size and the cockpit it fits: 640 x 480 fits
        // SVGA, 320 x 200 fits VGA.
        QCOMPARE(panel->text(), arrange.bitmaps + "/CPITHI.PCX\n640 x 480, fits the SVGA cockpit.");
        QVERIFY(!arrange.control<QLabel>("Image1")->pixmap().isNull());
        clickOn(arrange.right(), "red.pcx");
        QCOMPARE(panel->text(), arrange.collection + "/red.pcx\n320 x 200, fits the VGA cockpit.");
        QFile broken(arrange.collection + "/broken.pcx");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        // Switching the available folder away and back re-reads the listing, so the file written
        // just above appears in the list.
        arrange.dialog()->setAvailableFolder(arrange.app.path("game"));
        arrange.dialog()->setAvailableFolder(arrange.collection);
        clickOn(arrange.right(), "broken.pcx");
        QCOMPARE(panel->text(),
                 arrange.collection + "/broken.pcx\nNot a picture the game can show.");
        // A file that does not decode leaves the preview image without a pixmap.
        QVERIFY(arrange.control<QLabel>("Image1")->pixmap().isNull());
    }

    // The game (case-insensitive under DOSBox) reads BITMAPS/CPITHI.PCX: a
    // cpithi.pcx from the collection replaces that entry, never a second one.
    void aNameInOtherLettersReplacesTheGamesEntry() {
        Arranging arrange;
        const QByteArray old = fileBytes(arrange.bitmaps + "/CPITHI.PCX");
        // The lower-case picture is written after the dialog has listed the collection, hence the
        // refresh just after it.
        writePicture(arrange.collection + "/cpithi.pcx", 640, 480);
        const QByteArray fresh = fileBytes(arrange.collection + "/cpithi.pcx");
        arrange.dialog()->setAvailableFolder(arrange.game);
        arrange.dialog()->setAvailableFolder(arrange.collection);
        Arranging::select(arrange.right(), "cpithi.pcx");
        arrange.app.prompts.answerConfirm(true);
        arrange.click("BitBtn1");
        // The question names the game's existing upper-case entry, and the replacement keeps that
        // spelling.
        QCOMPARE(arrange.app.prompts.shown,
                 QStringList{"confirm: The file " + arrange.bitmaps +
                             "/CPITHI.PCX already exists. Replace it? The old picture is kept "
                             "as " +
                             arrange.bitmaps + "/CPITHI.BAK."});
        QCOMPARE(entries(arrange.bitmaps), (QStringList{"CPITHI.BAK", "CPITHI.PCX"}));
        QCOMPARE(fileBytes(arrange.bitmaps + "/CPITHI.PCX"), fresh);
        QCOMPARE(fileBytes(arrange.bitmaps + "/CPITHI.BAK"), old);
    }

    void aFileThatIsNoPictureGoesInOnlyOnYes() {
        Arranging arrange;
        QFile broken(arrange.collection + "/broken.pcx");
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        arrange.dialog()->setAvailableFolder(arrange.game);
        arrange.dialog()->setAvailableFolder(arrange.collection);
        const QString question = "confirm: " + arrange.collection +
                                 "/broken.pcx is not a picture the game can show. Put it in the "
                                 "game anyway?";
        // The first round declines and the second accepts. Prompts are cleared before each round
        // so that each round expects exactly one question, and the file appears in the game only
        // on yes.
        for (bool yes : {false, true}) {
            Arranging::select(arrange.right(), "broken.pcx");
            arrange.app.prompts.clear();
            arrange.app.prompts.answerConfirm(yes);
            arrange.click("BitBtn1");
            QCOMPARE(arrange.app.prompts.shown, QStringList{question});
            QCOMPARE(QFileInfo::exists(arrange.bitmaps + "/broken.pcx"), yes);
        }
    }

    // A game folder whose name is not UTF-8 is listed and written to.
    void aGameFolderNamedInAnotherCodePage() {
        Arranging arrange;
        // std::string and std::filesystem carry the raw byte to the file system unchanged. A
        // QString would have to re-encode it.
        const std::string folder = arrange.app.path("jeu").toStdString() + "\xE9";
        std::filesystem::create_directories(folder + "/BITMAPS");
        // QFile::encodeName turns the Qt path into the native bytes that std::filesystem expects.
        std::filesystem::copy_file(QFile::encodeName(arrange.bitmaps + "/CPITHI.PCX").toStdString(),
                                   folder + "/BITMAPS/CPITHI.PCX");
        { std::ofstream(folder + "/GP2.EXE") << ""; }
        arrange.control<QPushButton>("ButtonOK")->click();
        // pathFromNative turns the native byte path into the QString form that the settings hold.
        Settings::setGameExe(pathFromNative(folder + "/GP2.EXE"));
        arrange.app.trigger(Commands::ArrangeCockpits);
        QCOMPARE(Arranging::names(arrange.left()), QStringList{"CPITHI.PCX"});
        Arranging::select(arrange.right(), "red.pcx");
        arrange.click("BitBtn1");
        // On failure, this prints every prompt that was shown.
        QVERIFY2(arrange.app.prompts.shown.isEmpty(),
                 qPrintable(arrange.app.prompts.shown.join('\n')));
        QVERIFY(std::filesystem::exists(folder + "/BITMAPS/red.pcx"));
    }
};

PITWRIGHT_GUI_TEST(ArrangeCockpitsTest)
#include "arrange_cockpits_test.moc"
