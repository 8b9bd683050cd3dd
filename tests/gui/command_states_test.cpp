// SPDX-License-Identifier: GPL-3.0-or-later
// Which commands are enabled: the rules as data, every command registered
// and reachable, and a walk of every command through the events that change
// the document, in both orders, checked against what the document holds.
#include "gui/commands/command_states.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <stdexcept>
#include <vector>

#include "core/game_files.h"
#include "core/layout_patch.h"
#include "demo/demo_game.h"
#include "gui/commands/command_ids.h"
#include "gui/commands/command_registry.h"
#include "gui/editor/displays_window.h"
#include "gui/support/app_fixture.h"
#include "gui/support/files.h"
#include "support/gp2_exe_standin.h"
#include "support/zlt_fixtures.h"

using namespace Pitwright;
using namespace Pitwright::Testing;
namespace C = Pitwright::Commands;
namespace fs = std::filesystem;

namespace {

enum class Event { Load, Undo, Redo, OpenOther, Close, LoadZlt };
// The six things the walk does to the open document; each one has an expected effect in
// Model::apply and a program action in Road::run, and the test checks that the two stay in step.
constexpr Event Events[] = {Event::Load,      Event::Undo,  Event::Redo,
                            Event::OpenOther, Event::Close, Event::LoadZlt};
// Gives the label used in data row names and failure messages; the empty string after the switch
// is reached only by a value that is none of the six enumerators.
const char* eventName(Event event) {
    switch (event) {
        case Event::Load:
            return "load";
        case Event::Undo:
            return "undo";
        case Event::Redo:
            return "redo";
        case Event::OpenOther:
            return "open other picture";
        case Event::Close:
            return "close";
        case Event::LoadZlt:
            return "load ZLT";
    }
    return "";
}

// What the player has done, kept apart from the program: the picture, and
// for each step of the history whether a layout was shown before it.
struct Model {
    // Starts true because Road's constructor has already opened the SVGA cockpit before the model
    // is compared.
    bool picture = true;
    // Matches that first SVGA open; only OpenOther changes it.
    CockpitResolution resolution = CockpitResolution::SVGA;
    bool shown = false;
    // Each entry holds the value of shown before the step it belongs to, with back() as the top of
    // the stack, so undoing a step restores exactly that value.
    std::vector<bool> undo, redo;

    void clearHistory() {
        undo.clear();
        redo.clear();
    }
    // Follows the program's history rules: a load pushes the old shown and clears redo like any
    // new step. Worked example: after the walk's first Load, undo = [false] and shown = true; an
    // Undo then gives redo = [true], shown = false and undo empty, so only Redo is expected
    // enabled.
    void apply(Event event) {
        switch (event) {
            case Event::Load:
            case Event::LoadZlt:
                // Without a picture both loads are disabled, so they change nothing here;
                // Road::run skips LoadZlt on its side for the same reason.
                if (!picture) return;
                undo.push_back(shown);
                redo.clear();
                shown = true;
                return;
            case Event::Undo:
                if (undo.empty()) return;
                redo.push_back(shown);
                shown = undo.back();
                undo.pop_back();
                return;
            case Event::Redo:
                if (redo.empty()) return;
                undo.push_back(shown);
                shown = redo.back();
                redo.pop_back();
                return;
            case Event::OpenOther:
                // Flips to VGA only when an SVGA picture is open; after Close there is no picture,
                // so it opens SVGA again, making the same choice as Road::run.
                resolution = picture && resolution == CockpitResolution::SVGA
                                 ? CockpitResolution::VGA
                                 : CockpitResolution::SVGA;
                picture = true;
                shown = false;
                // A newly opened picture starts with an empty history, so Undo and Redo are
                // expected disabled after it.
                clearHistory();
                return;
            case Event::Close:
                picture = false;
                shown = false;
                clearHistory();
                return;
        }
    }
    // Whether the command should be enabled now. A picture was opened at the
    // start, so the graphics-program button follows the picture.
    bool expects(CommandId id) const {
        // Requiring both flags keeps PatchGame off once the picture is closed, even though a
        // layout was shown before.
        const bool patch = picture && shown;
        if (id == C::PatchGame) return patch;
        // A layout file holds a layout shown; on these roads a layout shown
        // is what shows the displays too.
        for (CommandId needsShown :
             {C::SaveLayoutFile, C::HideAllDisplays, C::SelectAll, C::ExportTemplate})
            if (id == needsShown) return patch;
        // Each resolution's patch item follows PatchGame but only for the open picture's
        // resolution: after OpenOther to VGA only PatchGameVga can be on.
        if (id == C::PatchGameSvga) return patch && resolution == CockpitResolution::SVGA;
        if (id == C::PatchGameVga) return patch && resolution == CockpitResolution::VGA;
        // Undo and Redo follow the model's own stacks, so any step the program records differently
        // shows up as a mismatch.
        if (id == C::Undo) return !undo.empty();
        if (id == C::Redo) return !redo.empty();
        // Nothing is selected on these roads.
        for (CommandId needsSelection :
             {C::LockPosition, C::UnlockPosition, C::ClearSelection, C::AlignLeft, C::AlignRight,
              C::AlignTop, C::AlignBottom, C::DistributeHorizontally, C::DistributeVertically})
            if (id == needsSelection) return false;
        if (id == C::HiddenOptionsItem) return false;  // a hidden action is never enabled
        if (id == C::UnlinkPainting) return false;     // no picture here came from a painting
        // Commands that need only an open picture. Any command that matches none of the checks
        // above falls through to the final true.
        for (CommandId needsPicture :
             {C::ClosePicture, C::HideAllDisplays, C::SaveLayoutFile, C::ExportPicture,
              C::ExportPalette, C::LoadLayoutFromGame, C::LoadLayoutFromFile, C::ShowActualSize,
              C::ZoomPointer, C::DefaultPointer, C::ZoomList, C::LaunchGraphicsProgramButton,
              C::SelectAll})
            if (id == needsPicture) return picture;
        // Everything left, such as OpenPicture or ShowNavigator, is expected enabled in every
        // state the walk reaches.
        return true;
    }
};

// The stand-in game with its SVGA cockpit open, no layout shown, and a layout
// file of each resolution.
struct Road {
    // Builds the demo game, writes a game executable file with each resolution's demo layout
    // inside, and writes one ZLT file per resolution made from that resolution's cockpit picture.
    // Only then does it store the executable path in settings and open the SVGA cockpit, so that
    // the open command runs with the settings already naming this game.
    Road() {
        makeDemoGame(game());
        writeGp2ExeStandin(exe(), DemoGameExeSize, StandinFill::Pattern);
        for (CockpitResolution r : {CockpitResolution::SVGA, CockpitResolution::VGA}) {
            // A non-zero result from writing the layout fails the test at once.
            if (writeLayoutToGameExe(exe(), r, demoLayout(r))) QFAIL("no stand-in layout");
            const std::vector<std::uint8_t> pcx =
                readWholeFile(findGameFile(game().string() + "/", resolutionInfo(r).pictureFile));
            const std::vector<std::uint8_t> image =
                zltFixtureImage(r, zltFixtureLayout(r), "cockpit.pcx", pcx);
            // The image bytes are copied into a QByteArray because writeFile takes one; the size
            // cast narrows from size_t to qsizetype.
            writeFile(zlt(r), QByteArray(reinterpret_cast<const char*>(image.data()),
                                         static_cast<qsizetype>(image.size())));
        }
        app.settings().writeString("Paths", "GP2", exe().string());
        app.trigger(Commands::OpenGameSvgaCockpit);
    }
    fs::path game() const { return app.path("game").toStdString(); }
    fs::path exe() const { return game() / "GP2.EXE"; }
    QString zlt(CockpitResolution r) const {
        return app.path(r == CockpitResolution::SVGA ? "svga.zlt" : "vga.zlt");
    }
    CockpitDocument& document() { return app.main->document(); }

    // Drives the real program for each Event. OpenOther decides from the document's own picture
    // and resolution rather than from the model, so a disagreement between the two surfaces in the
    // checks that follow.
    void run(Event event) {
        switch (event) {
            case Event::Load:
                app.trigger(Commands::LoadLayoutFromGame);
                return;
            case Event::Undo:
                app.trigger(Commands::Undo);
                return;
            case Event::Redo:
                app.trigger(Commands::Redo);
                return;
            case Event::OpenOther:
                app.trigger(document().hasPicture() &&
                                    document().resolution() == CockpitResolution::SVGA
                                ? Commands::OpenGameVgaCockpit
                                : Commands::OpenGameSvgaCockpit);
                return;
            case Event::Close:
                app.trigger(Commands::ClosePicture);
                return;
            case Event::LoadZlt:
                if (!document().hasPicture()) return;  // the command is disabled
                // The file dialog answer is queued before the command runs, so the dialog returns
                // the ZLT file whose resolution matches the open picture.
                app.prompts.answerFileDialog(zlt(document().resolution()));
                app.trigger(Commands::LoadLayoutFromFile);
                return;
        }
    }
    // Commands with their own toolbar widget are judged by that widget, because the widget is what
    // the player presses; all other commands are judged by their QAction.
    bool enabled(CommandId id) {
        if (QWidget* control = app.main->commands().control(id)) return control->isEnabled();
        return app.main->commands().command(id)->isEnabled();
    }
    // The displays window's first panel; the walk expects it enabled exactly when a picture is
    // open and a layout is shown.
    bool panelEnabled() {
        return app.main->displaysWindow()->findChild<QWidget*>("Panel1")->isEnabled();
    }
    // Patches through the toolbar button and the menu item; tells whether
    // either wrote. A patch that did nothing leaves GP2.EXE's bytes as they were.
    bool patched(bool expectQuestions) {
        // The executable's bytes are read before both presses, so any change they make can be
        // detected even when no success message appears.
        const auto before = readWholeFile(exe());
        // Clearing the prompts leaves only this call's messages in shown, so the success text
        // found afterwards comes from this patch.
        app.prompts.clear();
        // A patch that writes asks two questions, so two yes answers are queued for it; when no
        // write is expected nothing is queued, and any question would show up as unexpected.
        if (expectQuestions) {
            app.prompts.answerConfirm(true);
            app.prompts.answerConfirm(true);
        }
        // Both routes are pressed, the toolbar button first and then the menu command; written is
        // true if either one reports success.
        app.main->toolbar()->findChild<QToolButton*>("BitBtn2")->click();
        app.trigger(Commands::PatchGame);
        const bool written = app.prompts.shown.join('\n').contains("successfully been patched");
        // Changed bytes without a success message fail the test, so a patch cannot write silently.
        if (!written && readWholeFile(exe()) != before)
            QTest::qFail("bytes written", __FILE__, __LINE__);
        return written;
    }

    // Owns the main window, the settings and the scripted prompts for the whole life of the Road.
    AppFixture app;
};

}  // namespace

// Registers Event with Qt's meta-type system so it can be used as a QTest data column and read
// back with QFETCH.
Q_DECLARE_METATYPE(Event)

class CommandStatesTest : public QObject {
    Q_OBJECT
private slots:
    // The rules alone, without a widget: each requirement against the facts
    // that must meet it and the nearest ones that must not.
    void rulesAsData() {
        // Default facts: nothing open and nothing shown, the baseline every requirement must fail
        // against.
        CommandFacts none;
        // Setting pictureOpenedBefore here is carried into every fact set derived from open,
        // including both closed variants.
        CommandFacts open{.pictureOpen = true, .pictureOpenedBefore = true};
        CommandFacts shownSvga = open;
        shownSvga.layoutShown = true;
        CommandFacts shownVga = shownSvga;
        shownVga.resolution = CockpitResolution::VGA;
        CommandFacts closedAfterLayout = shownSvga;  // a stale flag without a picture
        closedAfterLayout.pictureOpen = false;
        CommandFacts withDisplays = open;
        withDisplays.displayShown = true;
        CommandFacts closedWithDisplays = withDisplays;
        closedWithDisplays.pictureOpen = false;
        struct Case {
            CommandId command;
            const CommandFacts* facts;
            bool enabled;
        };
        // Each rule is checked against the facts that meet it and against the nearest facts that
        // do not. For example, PatchGameSvga is on with shownSvga but off with shownVga, which
        // differs only in resolution.
        const Case cases[] = {
            {C::PatchGame, &none, false},
            {C::PatchGame, &open, false},
            {C::PatchGame, &shownSvga, true},
            {C::PatchGame, &closedAfterLayout, false},
            {C::PatchGame, &shownVga, true},
            {C::PatchGameSvga, &shownSvga, true},
            {C::PatchGameSvga, &shownVga, false},
            {C::PatchGameVga, &shownVga, true},
            {C::PatchGameVga, &shownSvga, false},
            {C::SaveLayoutFile, &none, false},
            {C::SaveLayoutFile, &open, false},  // no layout to save yet
            {C::SaveLayoutFile, &shownSvga, true},
            {C::SelectAll, &open, false},  // no display shown to select
            {C::HideAllDisplays, &open, false},
            {C::HideAllDisplays, &withDisplays, true},
            {C::SelectAll, &withDisplays, true},
            {C::SelectAll, &closedWithDisplays, false},
            {C::ZoomList, &open, true},
            {C::ZoomList, &closedAfterLayout, false},
            {C::LaunchGraphicsProgramButton, &none, true},  // nothing opened yet
            {C::LaunchGraphicsProgramButton, &closedAfterLayout, false},
            {C::LaunchGraphicsProgramButton, &open, true},
            {C::LaunchGraphicsProgram, &closedAfterLayout, true},
            {C::ShowNavigator, &none, true},
            {C::OpenPicture, &none, true},
        };
        // On failure the message names the command's control name.
        for (const Case& c : cases)
            QVERIFY2(isCommandEnabled(c.command, *c.facts) == c.enabled,
                     c.command.controlName().data());
        // Default facts hold no history, so both Undo and Redo must be off; setting canUndo must
        // turn on Undo alone.
        CommandFacts history;
        QVERIFY(!isCommandEnabled(C::Undo, history) && !isCommandEnabled(C::Redo, history));
        history.canUndo = true;
        QVERIFY(isCommandEnabled(C::Undo, history) && !isCommandEnabled(C::Redo, history));
        // The selection's rules: counts of selected and locked displays.
        const auto selection = [&](int count, int locked, int alignable, bool picture = true) {
            CommandFacts facts = picture ? open : none;
            facts.displaySelected = count > 0;
            facts.selectionCount = count;
            facts.lockedSelectionCount = locked;
            facts.alignableCount = alignable;
            facts.spreadableCount = count - locked;
            return facts;
        };
        struct SelectionCase {
            CommandFacts facts;
            std::initializer_list<CommandId> enabled;
        };
        const std::initializer_list<CommandId> selectionCommands{
            C::ClearSelection, C::LockPosition,           C::UnlockPosition,      C::AlignLeft,
            C::AlignBottom,    C::DistributeHorizontally, C::DistributeVertically};
        // Each entry lists exactly the commands expected on; every other command in
        // selectionCommands must be off for that selection.
        const SelectionCase selectionCases[] = {
            {selection(0, 0, 0), {}},
            {selection(1, 0, 0), {C::ClearSelection, C::LockPosition}},
            {selection(1, 1, 0), {C::ClearSelection, C::UnlockPosition}},
            {selection(2, 0, 1),
             {C::ClearSelection, C::LockPosition, C::AlignLeft, C::AlignBottom}},
            // Only the primary unlocked: nothing an align could move.
            {selection(2, 1, 0), {C::ClearSelection, C::LockPosition, C::UnlockPosition}},
            {selection(3, 0, 2),
             {C::ClearSelection, C::LockPosition, C::AlignLeft, C::AlignBottom,
              C::DistributeHorizontally, C::DistributeVertically}},
            {selection(3, 1, 1),
             {C::ClearSelection, C::LockPosition, C::UnlockPosition, C::AlignLeft, C::AlignBottom}},
            {selection(3, 3, 0), {C::ClearSelection, C::UnlockPosition}},
            {selection(3, 0, 2, false), {}},  // stale counts without a picture
        };
        for (const SelectionCase& c : selectionCases)
            for (CommandId id : selectionCommands) {
                // A command is expected enabled exactly when it appears in the case's list.
                const bool expected =
                    std::find(c.enabled.begin(), c.enabled.end(), id) != c.enabled.end();
                QVERIFY2(isCommandEnabled(id, c.facts) == expected,
                         qPrintable(QString("%1 with %2 selected, %3 locked")
                                        .arg(id.objectName())
                                        .arg(c.facts.selectionCount)
                                        .arg(c.facts.lockedSelectionCount)));
            }
        // SelectAll needs a display shown on an open picture, not just any facts.
        QVERIFY(isCommandEnabled(C::SelectAll, withDisplays) &&
                !isCommandEnabled(C::SelectAll, none));
        // Every rule names a command the program has.
        for (const CommandStateRule& rule : commandStateRules()) {
            // The rule's command must match an entry in allCommands; the loop keeps scanning after
            // a match, so a duplicate entry would not change the result.
            bool known = false;
            for (const CommandEntry& entry : allCommands()) known |= entry.id == rule.command;
            QVERIFY2(known, rule.command.controlName().data());
        }
    }

    // The registry throws std::logic_error on a second add of the same id and on any use of an
    // unregistered id, while lookup by name returns nullptr instead of throwing.
    void unknownAndDuplicateNamesFailLoudly() {
        CommandRegistry registry;
        registry.add(C::PatchGame, "&Patch GP2");
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.add(C::PatchGame, "again"));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.command(C::Exit));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.trigger(C::Exit));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, registry.on(C::Exit, &registry, [] {}));
        QCOMPARE(registry.find("LoadMask1"), nullptr);
    }

    // Every command is registered once under its control name, and a player
    // reaches it where its entry says: in a menu that is shown, on the
    // toolbar, or (for the hidden ones) other parts of the program press it.
    void everyCommandIsRegisteredAndReachable() {
        // A fresh app with no picture open, so the picture menu is hidden while these checks run.
        AppFixture app;
        MainWindow& main = *app.main;
        QStringList names;
        for (const CommandEntry& entry : allCommands()) {
            const QString name = entry.id.objectName();
            // Control names must be unique across allCommands, since the registry and the widgets
            // are looked up by that name.
            QVERIFY2(!names.contains(name), qPrintable(name));
            names << name;
            QVERIFY2(main.commands().has(entry.id), qPrintable(name));
            // Commands that have their own widget must be declared Toolbar and must sit on the
            // toolbar; they have no QAction to check, so the loop moves on.
            if (QWidget* control = main.commands().control(entry.id)) {
                QCOMPARE(entry.reach, CommandReach::Toolbar);
                QVERIFY2(main.toolbar()->isAncestorOf(control), qPrintable(name));
                continue;
            }
            QAction* action = main.commands().command(entry.id);
            QCOMPARE(action->objectName(), name);
            const bool handled = main.commands().hasHandler(entry.id);
            bool inShownMenu = false;
            bool inMenu = false;
            bool onToolbar = false;
            // associatedObjects returns every menu and tool button that holds the action; both
            // kinds are counted.
            for (QObject* place : action->associatedObjects()) {
                if (auto* menu = qobject_cast<QMenu*>(place)) {
                    inMenu = true;
                    bool shown = action->isVisible();
                    // The action counts as shown only if it is visible and every enclosing menu's
                    // menuAction is visible too, walking up parent widgets until the parent is not
                    // a menu.
                    for (QMenu* m = menu; m; m = qobject_cast<QMenu*>(m->parentWidget()))
                        shown = shown && m->menuAction()->isVisible();
                    inShownMenu |= shown;
                }
                if (auto* button = qobject_cast<QToolButton*>(place))
                    onToolbar |= main.toolbar()->isAncestorOf(button);
            }
            switch (entry.reach) {
                case CommandReach::Menu:
                    QVERIFY2(inShownMenu && !onToolbar && handled, qPrintable(name));
                    break;
                case CommandReach::PictureMenu:
                    // No picture is open here: its menu is not shown yet.
                    QVERIFY2(!inShownMenu && inMenu && handled, qPrintable(name));
                    break;
                case CommandReach::Toolbar:
                    QVERIFY2(!inMenu && onToolbar && handled, qPrintable(name));
                    break;
                case CommandReach::MenuToolbar:
                    QVERIFY2(inShownMenu && onToolbar && handled, qPrintable(name));
                    break;
                case CommandReach::Code:
                    // Not shown, but its shortcut and trigger work from the frame.
                    QVERIFY2(!inShownMenu && !onToolbar && handled, qPrintable(name));
                    // A Code command must be in the frame's own action list, which is what keeps
                    // its shortcut working without a menu.
                    QVERIFY2(main.actions().contains(action), qPrintable(name));
                    break;
                case CommandReach::None:
                    QVERIFY2(!inShownMenu && !onToolbar && !handled, qPrintable(name));
                    break;
            }
        }
        // And nothing registered is missing from the list.
        for (QAction* action : main.commands().findChildren<QAction*>())
            QVERIFY2(names.contains(action->objectName()), qPrintable(action->objectName()));
    }

    void everyCommandThroughEveryEvent_data() {
        QTest::addColumn<Event>("first");
        QTest::addColumn<Event>("second");
        for (Event first : Events)
            for (Event second : Events)
                if (first != second)
                    QTest::addRow("%s, %s", eventName(first), eventName(second)) << first << second;
    }
    // Road and Model start from the same state. After one load, each data row runs first, second
    // and then first again; for the row "undo, redo" this hides the layout, shows it again, and
    // hides it once more.
    void everyCommandThroughEveryEvent() {
        QFETCH(Event, first);
        QFETCH(Event, second);
        Road road;
        Model model;
        // A layout shown and moved first, so undo and redo have steps to go through.
        road.run(Event::Load);
        model.apply(Event::Load);
        for (Event event : {first, second, first}) {
            road.run(event);
            model.apply(event);
            // After every event, all commands are compared against the model, and the failure
            // message names the command and the event.
            for (const CommandEntry& entry : allCommands())
                QVERIFY2(road.enabled(entry.id) == model.expects(entry.id),
                         qPrintable(
                             QString("%1 after %2").arg(entry.id.objectName(), eventName(event))));
            // The panel and the document must both agree with the model's picture-and-shown state
            // after every event.
            QCOMPARE(road.panelEnabled(), model.picture && model.shown);
            QCOMPARE(road.document().layoutShown() && road.document().hasPicture(),
                     model.picture && model.shown);
        }
        // No prompt may appear that the test did not script.
        QVERIFY(road.app.prompts.unexpected.isEmpty());
    }

    // Undoing a load leaves nothing to patch: neither the toolbar button nor
    // the menu item writes a byte, whatever came before the load.
    void undoneLoadsPatchNothing_data() {
        // Each row is a list of commands run after Road's SVGA open; every row ends by undoing the
        // last load.
        QTest::addColumn<CommandSteps>("steps");
        QTest::newRow("SVGA cockpit, mask, undo")
            << CommandSteps{{C::OpenGameSvgaCockpit}, {C::LoadLayoutFromGame}, {C::Undo}};
        QTest::newRow("SVGA mask, VGA cockpit and mask, undo")
            << CommandSteps{{C::LoadLayoutFromGame},
                            {C::OpenGameVgaCockpit},
                            {C::LoadLayoutFromGame},
                            {C::Undo}};
        QTest::newRow("mask from a layout file, undo")
            << CommandSteps{{C::LoadLayoutFromFile}, {C::Undo}};
    }
    void undoneLoadsPatchNothing() {
        QFETCH(CommandSteps, steps);
        Road road;
        for (const CommandColumn& step : steps) {
            // Loading from a file needs its dialog answered first, with the ZLT file that matches
            // the open picture's resolution.
            if (step.id == C::LoadLayoutFromFile)
                road.app.prompts.answerFileDialog(road.zlt(road.document().resolution()));
            road.app.trigger(step.id);
        }
        // With the load undone, neither route may write, and no message or question may be shown.
        QVERIFY(!road.patched(false));
        QVERIFY(road.app.prompts.shown.isEmpty());
        // Redo shows the layout again, and then the patch writes it.
        road.app.trigger(Commands::Redo);
        // Redo restores the shown layout, so the same presses now write, after the two
        // confirmations that patched queues.
        QVERIFY(road.patched(true));
    }
};

PITWRIGHT_GUI_TEST(CommandStatesTest)
#include "command_states_test.moc"
