// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on the selection in the program: the Mask menu with its
// Arrange items and the locks, Edit > Select All and Deselect (Esc), View >
// Snap to Grid, and their enabled states through every road, undo included.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QUndoStack>
#include <set>

#include "gui/settings/settings.h"
#include "gui/support/app_fixture.h"
#include "support/gp2_exe_standin.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

const Instrument& named(const char* name) {
    return *instrumentByShapeName(name);
}

// An SVGA cockpit picture open with a layout shown on it: LEDs in a row.
struct MaskMenuCockpit {
    // The fixture's only data member, app, is built before this body runs, so the cockpit opens on
    // a fully made window; every test that uses this struct starts from that open picture.
    MaskMenuCockpit() { app.openPatternCockpit({1600, 1200}, layoutFrom(10, 300)); }
    MainWindow& main() { return *app.main; }
    CockpitDocument& document() { return main().document(); }
    // Commands are looked up by object name; a name the window does not know gives a null action
    // here, so only existing command names may be passed.
    bool enabled(const char* name) { return main().command(name)->isEnabled(); }
    // Each name is toggled, not added: picking a display that is already selected drops it again,
    // so the tests pick each display once.
    void pick(std::initializer_list<const char*> names) {
        for (const char* name : names) document().toggleSelected(named(name));
    }
    // The names of the enabled commands among the Mask menu's and Deselect.
    QStringList enabledSelectionCommands() {
        // The list keeps this fixed order, not the menu's order, because the QCOMPARE calls below
        // are order-sensitive and are written in this order.
        QStringList names;
        for (const char* name : {"Deselect1", "AlignLeft1", "AlignRight1", "AlignTop1",
                                 "AlignBottom1", "DistributeHorizontally1", "DistributeVertically1",
                                 "LockPosition1", "UnlockPosition1"})
            if (enabled(name)) names << name;
        return names;
    }

    AppFixture app;
};

// Enabled once two or more displays are selected (checked when rev2led is picked).
const QStringList AlignCommands{"AlignLeft1", "AlignRight1", "AlignTop1", "AlignBottom1"};
// Enabled only from three selected displays up (checked when rev3led is picked).
const QStringList DistributeCommands{"DistributeHorizontally1", "DistributeVertically1"};

}  // namespace

class MaskMenuTest : public QObject {
    Q_OBJECT
private slots:
    void maskMenuShowsWithAPicture() {
        AppFixture app;
        QMenu* mask = app.main->findChild<QMenu*>("Mask1");
        QVERIFY(!mask->menuAction()->isVisible());
        app.openPatternPicture("cockpit.pcx", false);
        QVERIFY(mask->menuAction()->isVisible());

        // A separator is recorded as "-", so the comparison also pins where the separator sits
        // between the align and distribute items.
        QStringList items;
        for (QAction* action : app.main->findChild<QMenu*>("Arrange1")->actions())
            items << (action->isSeparator() ? "-"
                                            : action->text() + " " + action->shortcut().toString());
        QCOMPARE(items, QStringList({"Align &Left Ctrl+Shift+L", "Align &Right Ctrl+Shift+R",
                                     "Align &Top Ctrl+Shift+T", "Align &Bottom Ctrl+Shift+B", "-",
                                     "Distribute &Horizontally Ctrl+Shift+H",
                                     "Distribute &Vertically Ctrl+Shift+V"}));
        QStringList maskItems;
        for (QAction* action : mask->actions()) maskItems << action->text();
        QCOMPARE(maskItems, QStringList({"Arrange", "&Lock Position", "&Unlock Position"}));
        QStringList editItems;
        // Only the first word of each text is kept, so "Select &All" is compared as "Select"; its
        // full text is checked separately below.
        for (QAction* action : app.main->findChild<QMenu*>("Edit1")->actions())
            if (!action->isSeparator())
                editItems << action->text().section(' ', 0, 0) + " " +
                                 action->shortcut().toString();
        QCOMPARE(editItems, QStringList({"&Undo Ctrl+Z", "&Redo Ctrl+Shift+Z",
                                         "Select Ctrl+Shift+A", "&Deselect Esc"}));
        QCOMPARE(app.main->command("SelectAll1")->text(), QString("Select &All"));
        // Ctrl+A sits on a separate command, "All1", while Select All itself answers Ctrl+Shift+A.
        QCOMPARE(app.main->command("All1")->shortcut(), QKeySequence("Ctrl+A"));

        // No two commands share a key.
        std::set<QString> keys;
        // std::set::insert reports false on a repeat, so a key bound twice fails with that key's
        // text as the message; keys are compared by their text form.
        for (QAction* action : app.main->commands().findChildren<QAction*>())
            for (const QKeySequence& key : action->shortcuts())
                QVERIFY2(keys.insert(key.toString()).second, qPrintable(key.toString()));

        // After closing, the menu hides again, so its visibility tracks whether a picture is open.
        app.trigger(Commands::ClosePicture);
        QVERIFY(!mask->menuAction()->isVisible());
    }

    void selectAllAndEscape() {
        MaskMenuCockpit cockpit;
        CockpitDocument& document = cockpit.document();
        // One display is hidden, so Select All must skip it: the count is InstrumentCount - 1, and
        // rev2led stays unselected.
        cockpit.document().setVisible(named("rev2led"), false);
        QVERIFY(cockpit.enabled("SelectAll1"));
        QVERIFY(!cockpit.enabled("Deselect1"));
        // The key clicks reach the window's shortcuts only once it is the active window; the wait
        // makes that so before any key is sent.
        cockpit.main().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&cockpit.main()));
        EditorWindow* editor = cockpit.main().editorWindow();
        editor->setFocus();

        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(document.selectionCount(), InstrumentCount - 1);
        QVERIFY(!document.isSelected(named("rev2led")));
        // Status panel 1 names the primary display, here the first in the instrument list.
        QCOMPARE(document.selected(), &named("gear1"));  // the first line of the list
        QCOMPARE(cockpit.main().statusText(1), QString("Gear Gauge"));
        // Selecting is no step of the history.
        QVERIFY(!cockpit.main().command("Undo1")->text().contains("Select"));

        // Esc clears the whole selection, and with nothing selected every Mask command goes off,
        // including Lock Position.
        QTest::keyClick(editor, Qt::Key_Escape);
        QCOMPARE(document.selectionCount(), 0);
        QVERIFY(!cockpit.enabled("Deselect1"));
        QVERIFY(cockpit.enabledSelectionCommands().isEmpty());
    }

    void enabledStatesFollowTheSelectionAndTheHistory() {
        MaskMenuCockpit cockpit;
        CockpitDocument& document = cockpit.document();
        QVERIFY(cockpit.enabledSelectionCommands().isEmpty());
        // One display can be locked but not aligned: aligning needs two and distributing three, as
        // the next steps show.
        cockpit.pick({"rev1led"});
        QCOMPARE(cockpit.enabledSelectionCommands(), QStringList({"Deselect1", "LockPosition1"}));
        cockpit.pick({"rev2led"});
        QCOMPARE(cockpit.enabledSelectionCommands(),
                 QStringList({"Deselect1"}) + AlignCommands + QStringList({"LockPosition1"}));
        cockpit.pick({"rev3led"});
        QCOMPARE(cockpit.enabledSelectionCommands(), QStringList({"Deselect1"}) + AlignCommands +
                                                         DistributeCommands +
                                                         QStringList({"LockPosition1"}));

        // Rows apart, then lined up by the menu: one step, undone by the menu.
        const CockpitLayout before = document.CurrentLayout();
        // Triggering the command through the app fixture takes the same route as the menu, so the
        // undo text below is the one the menu shows.
        cockpit.app.trigger(Commands::AlignTop);
        QCOMPARE(document.position(named("rev1led")).y(), document.position(named("rev3led")).y());
        QCOMPARE(document.position(named("rev2led")).y(), document.position(named("rev3led")).y());
        // The primary stays: the step names the two that moved.
        QCOMPARE(cockpit.main().command("Undo1")->text(), QString("&Undo Align Top of 2 displays"));
        // One Undo restores the whole layout, which proves the alignment of both displays was
        // recorded as a single step.
        cockpit.app.trigger(Commands::Undo);
        QCOMPARE(document.CurrentLayout(), before);

        // Locking the two besides the primary leaves nothing to align.
        document.select(&named("rev1led"));
        cockpit.pick({"rev2led"});
        cockpit.app.trigger(Commands::LockPosition);
        QCOMPARE(cockpit.main().command("Undo1")->text(),
                 QString("&Undo Lock Position of 2 displays"));
        // With two of the three locked, Unlock turns on and Lock stays on for the unlocked one,
        // while align and distribute go off.
        cockpit.pick({"rev3led"});
        QCOMPARE(cockpit.enabledSelectionCommands(),
                 QStringList({"Deselect1", "LockPosition1", "UnlockPosition1"}));
        // A disabled action ignores the trigger, so the layout still equals the one saved before
        // the alignment.
        cockpit.app.trigger(Commands::AlignLeft);  // disabled: does nothing
        QCOMPARE(document.CurrentLayout(), before);

        // Undo takes the locks back, and with them what the commands allow.
        cockpit.app.trigger(Commands::Undo);
        QVERIFY(!document.isLocked(named("rev1led")));
        QCOMPARE(cockpit.enabledSelectionCommands(), QStringList({"Deselect1"}) + AlignCommands +
                                                         DistributeCommands +
                                                         QStringList({"LockPosition1"}));
        // Redo puts both locks back, and the enabled commands follow again without any change to
        // the selection.
        cockpit.app.trigger(Commands::Redo);
        QCOMPARE(cockpit.enabledSelectionCommands(),
                 QStringList({"Deselect1", "LockPosition1", "UnlockPosition1"}));
        cockpit.app.trigger(Commands::UnlockPosition);
        QVERIFY(!document.isLocked(named("rev1led")) && !document.isLocked(named("rev2led")));

        // Closing the picture: nothing selected, the commands off, and the
        // locks gone with the picture they were made on.
        document.select(&named("gear1"));
        cockpit.app.trigger(Commands::LockPosition);
        cockpit.app.trigger(Commands::ClosePicture);
        QVERIFY(cockpit.enabledSelectionCommands().isEmpty());
        // Select All also needs an open picture, not just a selection.
        QVERIFY(!cockpit.enabled("SelectAll1"));
        QVERIFY(!document.isLocked(named("gear1")));
    }

    void snapToGridIsRemembered() {
        AppFixture app;
        QAction* snap = app.main->command("SnapToGrid1");
        QVERIFY(snap->isCheckable() && !snap->isChecked());
        QCOMPARE(snap->text(), QString("&Snap to Grid"));
        QVERIFY(!snap->shortcut().isEmpty());
        // With nothing stored, the grid size is 4.
        QCOMPARE(Settings::gridSize(), 4);
        app.trigger(Commands::SnapToGrid);
        QVERIFY(snap->isChecked());
        // The read's default is 0, so this passes only if 1 was really written; the later read
        // uses default 1 for the same reason.
        QCOMPARE(app.settings().readInteger("Options", "SnapToGrid", 0), 1);
        // The next start shows it on.
        app.createMainWindow();
        QVERIFY(app.main->command("SnapToGrid1")->isChecked());
        app.trigger(Commands::SnapToGrid);
        QCOMPARE(app.settings().readInteger("Options", "SnapToGrid", 1), 0);
        // A grid no picture can have is read as the default.
        for (const char* size : {"0", "-3", "100000", "x"}) {
            app.settings().writeString("Options", "GridSize", size);
            QCOMPARE(Settings::gridSize(), 4);
        }
        // A valid stored size is taken as it is.
        app.settings().writeString("Options", "GridSize", "8");
        QCOMPARE(Settings::gridSize(), 8);
    }
};

PITWRIGHT_GUI_TEST(MaskMenuTest)
#include "mask_menu_test.moc"
