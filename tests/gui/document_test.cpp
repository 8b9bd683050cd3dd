// SPDX-License-Identifier: GPL-3.0-or-later
// The cockpit document as the one writer of the layout, the zoom held once,
// and the typed settings with their defaults.
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include "core/game_files.h"
#include "gui/document/cockpit_document.h"
#include "gui/editor/zoom_level.h"
#include "gui/files/native_path.h"
#include "gui/settings/settings.h"
#include "gui/support/app_fixture.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// Dereferences the catalogue lookup unchecked, so only names the catalogue holds may be passed.
const Instrument& named(const char* name) {
    return *instrumentByShapeName(name);
}

// Each value differs from its neighbours, index i holding 100 + i, so a write to the wrong index
// shows: index 5 must still read 105 after a move of the display kept at 3 and 4.
CockpitLayout countingLayout() {
    CockpitLayout layout;
    for (int index = 0; index < LayoutValueCount; ++index) layout[index] = 100 + index;
    return layout;
}

}  // namespace

class DocumentTest : public QObject {
    Q_OBJECT
private slots:
    void aMoveChangesTheLayoutOnceAndIsOneUndoStep() {
        CockpitDocument document;
        document.openPicture(QImage(), "cockpit.pcx", CockpitResolution::SVGA);
        document.showLayout(countingLayout(), 230, "Load");
        const int stepsBefore = document.undoStack().count();
        QSignalSpy moved(&document, &CockpitDocument::instrumentMoved);
        // A move announces one instrument through instrumentMoved; a full layoutReset must not
        // fire.
        QSignalSpy reset(&document, &CockpitDocument::layoutReset);

        // rev1led keeps its X and Y at indices 3 and 4.
        document.moveInstrument(named("rev1led"), QPoint(7, 9));
        QCOMPARE(moved.size(), 1);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(document.CurrentLayout()[3], 7);
        QCOMPARE(document.CurrentLayout()[4], 9);
        QCOMPARE(document.CurrentLayout()[5], 105);
        QCOMPARE(document.undoStack().count(), stepsBefore + 1);
        QCOMPARE(document.undoStack().undoText(), QString("Move 1st Rev LED"));
        QVERIFY(document.isModified());

        // Undo must give back the whole loaded layout, and redo the moved X again.
        document.undoStack().undo();
        QCOMPARE(document.CurrentLayout(), countingLayout());
        document.undoStack().redo();
        QCOMPARE(document.CurrentLayout()[3], 7);

        // A move to where it stands is no step at all.
        document.moveInstrument(named("rev1led"), QPoint(7, 9));
        QCOMPARE(document.undoStack().count(), stepsBefore + 1);
    }

    void stepsOfOneDragMergeIntoOne() {
        CockpitDocument document;
        document.openPicture(QImage(), "cockpit.pcx", CockpitResolution::VGA);
        document.showLayout(countingLayout(), 112, "Load");
        const int stepsBefore = document.undoStack().count();
        // Moves passed one merge key fold into one undo step: the five moves here leave a single
        // entry, and a fresh key starts the next step.
        const int drag = document.newMergeKey();
        for (int x = 1; x <= 5; ++x)
            document.moveInstrument(named("gear1"), QPoint(x, 2 * x), drag);
        QCOMPARE(document.undoStack().count(), stepsBefore + 1);
        // The next drag of the same display is a step of its own.
        document.moveInstrument(named("gear1"), QPoint(40, 41), document.newMergeKey());
        QCOMPARE(document.undoStack().count(), stepsBefore + 2);
        document.undoStack().undo();
        document.undoStack().undo();
        // Two undos reach the loaded layout, so the merged step undoes to where gear1 stood before
        // the first move of the drag, not before the last.
        QCOMPARE(document.CurrentLayout(), countingLayout());
    }

    void theDisplayUnitMovesOnlyVertically() {
        CockpitDocument document;
        document.showLayout(countingLayout(), 230, "Load");
        document.moveInstrument(named("displayunit"), QPoint(5, 299));
        // The display unit's X is pinned to the LCD X given to showLayout, 230; the requested 5 is
        // dropped and only Y, at index 0, is stored.
        QCOMPARE(document.position(named("displayunit")), QPoint(230, 299));
        QCOMPARE(document.CurrentLayout()[0], 299);
        QCOMPARE(document.LcdUnitX(), 230);
    }

    void showingALayoutIsOneStepThatAlsoShowsEveryDisplay() {
        CockpitDocument document;
        document.openPicture(QImage(), "cockpit.pcx", CockpitResolution::SVGA);
        for (int number = 0; number < InstrumentCount; ++number)
            QVERIFY(!document.isVisible(instrumentByNumber(number)));
        document.showLayout(countingLayout(), 230, "Load Mask from GP2");
        // Opening the picture pushed no step, so loading is the only entry, named by the text
        // passed in.
        QCOMPARE(document.undoStack().count(), 1);
        QCOMPARE(document.undoStack().undoText(), QString("Load Mask from GP2"));
        for (int number = 0; number < InstrumentCount; ++number)
            QVERIFY(document.isVisible(instrumentByNumber(number)));
        document.setVisible(named("warn1led"), false);
        document.setAllVisible(false, "Clear Mask");
        // Three steps: the load, hiding warn1led and hiding all.
        QCOMPARE(document.undoStack().count(), 3);
        document.undoStack().undo();
        // Undoing the hide-all brings back each display's earlier state, so warn1led stays hidden
        // while gear1 returns.
        QVERIFY(document.isVisible(named("gear1")));
        QVERIFY(!document.isVisible(named("warn1led")));
        document.undoStack().undo();
        document.undoStack().undo();
        // Undoing the load returns the empty layout and every display hidden.
        QCOMPARE(document.CurrentLayout(), CockpitLayout{});
        QVERIFY(!document.isVisible(named("gear1")));
    }

    void aNewPictureStartsAFreshHistoryAndKeepsTheLayout() {
        CockpitDocument document;
        document.openPicture(QImage(), "a.pcx", CockpitResolution::SVGA);
        document.showLayout(countingLayout(), 230, "Load");
        document.moveInstrument(named("gear1"), QPoint(1, 1));
        QSignalSpy modified(&document, &CockpitDocument::modifiedChanged);
        document.openPicture(QImage(), "b.pcx", std::nullopt);
        // A new picture clears the undo history and the modified flag, and modifiedChanged fires
        // once for the drop to false.
        QCOMPARE(document.undoStack().count(), 0);
        QVERIFY(!document.isModified());
        QCOMPARE(modified.size(), 1);
        // Index 1 holds gear1's X, moved to 1 above: the layout survives the change of picture.
        QCOMPARE(document.CurrentLayout()[1], 1);
        QCOMPARE(document.resolution(),
                 CockpitResolution::SVGA);  // no size told: the last one stays
        // Visibility, by contrast, starts hidden again with the new picture.
        QVERIFY(!document.isVisible(named("gear1")));
        document.closePicture();
        QCOMPARE(document.CurrentLayout()[1], 1);  // the layout outlives the picture
    }

    void zoomIsHeldOnceAndTheRestIsDerived_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("factor");
        QTest::addColumn<int>("window");  // game pixel 101 on the window
        QTest::addColumn<int>("area");    // a 640-pixel-wide picture
        // The window value is 101 times the factor, with 50% halving and truncating 101 to 50; the
        // area is 640 scaled the same way, 320 at 50%.
        QTest::newRow("50%") << 0 << 1 << 50 << 320;
        QTest::newRow("100%") << 1 << 1 << 101 << 640;
        QTest::newRow("200%") << 2 << 2 << 202 << 1280;
        QTest::newRow("300%") << 3 << 3 << 303 << 1920;
        QTest::newRow("400%") << 4 << 4 << 404 << 2560;
    }
    void zoomIsHeldOnceAndTheRestIsDerived() {
        QFETCH(int, index);
        QFETCH(int, factor);
        QFETCH(int, window);
        QFETCH(int, area);
        ZoomLevel zoom;
        QSignalSpy changed(&zoom, &ZoomLevel::changed);
        zoom.setZoomIndex(index);
        // Index 1 is where a new ZoomLevel starts, so setting it emits no change.
        QCOMPARE(changed.size(), index == 1 ? 0 : 1);
        QCOMPARE(zoom.ZoomIndex(), index);
        // The factor stays 1 at 50% as at 100%; the halving shows only in toWindow and
        // zoomedLength.
        QCOMPARE(zoom.ZoomFactor(), factor);
        QCOMPARE(zoom.scale().toWindow(101), window);
        QCOMPARE(zoom.zoomedLength(640), area);
        // Exactly the chosen entry reports true.
        for (int entry = 0; entry < ZoomEntryCount; ++entry)
            QCOMPARE(zoom.zoom(entry), entry == index);
        zoom.setZoomIndex(5);  // not in the list: nothing changes
        zoom.setZoomIndex(-1);
        QCOMPARE(zoom.ZoomIndex(), index);
    }

    // Before anything is written, each getter must return its default.
    void typedSettingsHaveTheirDefaults() {
        AppFixture app(false, false);
        QCOMPARE(Settings::configured(), false);
        QCOMPARE(Settings::navigatorStep(), 10);
        QCOMPARE(Settings::gameExe(), QString());
        QCOMPARE(Settings::selectedMaskColour(), QColor(Qt::red));
        QCOMPARE(Settings::maskColour(), QColor(Qt::red));
        QCOMPARE(Settings::alwaysLoadMask(), false);
        QCOMPARE(Settings::promptBeforePatch(), true);
        QCOMPARE(Settings::addUserInfo(), true);
        QCOMPARE(Settings::addComment(), true);
        QCOMPARE(Settings::maskOutline(), 1LL);
        QCOMPARE(Settings::maskBackground(), 0LL);

        // Stored values win; colours are 0x00BBGGRR, hex as the game's tools write it.
        app.settings().writeString("Options", "Color", "$FF0000");
        app.settings().writeString("Options", "Prompt", "0");
        app.settings().writeString("Config", "Scalemode", "0x0C");
        // "$FF0000" is hex with a dollar prefix; read as 0x00BBGGRR, its FF lands in the blue
        // byte, giving Qt::blue.
        QCOMPARE(Settings::selectedMaskColour(), QColor(Qt::blue));
        // A stored "0" turns the default true off.
        QCOMPARE(Settings::promptBeforePatch(), false);
        // "0x0C" is read as hex, 12, replacing the default 10.
        QCOMPARE(Settings::navigatorStep(), 12);
    }

    void pathsKeepTheSystemsBytes() {
        AppFixture app(false, false);
        // 0xFF and 0xFE never occur in UTF-8, so this path has no text form and must still
        // round-trip byte for byte.
        const std::string bytes = "/games/gp2\xff\xfe/GP2.EXE";
        const QString path = pathFromNative(bytes);
        QVERIFY(path.contains(QStringLiteral("/games/gp2")));
        QCOMPARE(pathToNative(path), bytes);
        Settings::setGameExe(path);
        // The setting holds the native bytes, not a re-encoded string, and reading it back yields
        // the same QString.
        QCOMPARE(app.settings().readString("Paths", "GP2", ""), bytes);
        QCOMPARE(Settings::gameExe(), path);
        // Valid UTF-8 is plain text.
        QCOMPARE(pathFromNative("/m\xc3\xbc/a.pcx"), QString::fromUtf8("/m\u00fc/a.pcx"));
        QCOMPARE(pathToNative(QString::fromUtf8("/m\u00fc/a.pcx")),
                 std::string("/m\xc3\xbc/a.pcx"));
    }
};

PITWRIGHT_GUI_TEST(DocumentTest)
#include "document_test.moc"
