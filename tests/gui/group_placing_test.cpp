// SPDX-License-Identifier: GPL-3.0-or-later
// Placing many displays at once, on the document alone: the selection of
// several, moving it as one, align, distribute and locks. Every expected
// position is worked out by hand from the displays' sizes (SVGA: LEDs 11x11,
// gear gauge 21x28, pit stop LED 26x15, damage gauge 20x41; VGA: LEDs 4x4,
// gear gauge 14x11, pit stop LED 12x8) and the pictures (640x480, 320x200).
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>
#include <initializer_list>
#include <vector>

#include "gui/document/cockpit_document.h"
#include "gui/support/gui_test.h"

using namespace Pitwright;

namespace {

// Looks up an instrument by its shape name. The result is dereferenced, so every name these tests
// use has to exist.
const Instrument& named(const char* name) {
    return *instrumentByShapeName(name);
}

// A display named by shape name, with the top-left position it starts at or is expected at.
struct Spot {
    const char* name;
    QPoint at;
};

// A document with a picture of the resolution open and a layout shown in
// which every display not placed stands at (300, 100) (the LCD unit at
// SVGA 230, 300 and VGA 112, 150); `selected` is picked in that order, so the
// last is the primary.
struct GroupCockpit {
    GroupCockpit(bool svga, std::initializer_list<Spot> spots,
                 std::initializer_list<const char*> selected = {}) {
        const CockpitResolution resolution =
            svga ? CockpitResolution::SVGA : CockpitResolution::VGA;
        // Opening a null image still sets the resolution, and with it the picture size that limits
        // moves: 640x480 or 320x200.
        document.openPicture(QImage(), "cockpit.pcx", resolution);
        CockpitLayout layout;
        // From slot 1 on, odd slots get 300 (SVGA) or 150 (VGA) and even slots 100. Slot 0 is set
        // to the odd value separately.
        for (int index = 1; index < LayoutValueCount; ++index)
            layout[index] = index % 2 ? (svga ? 300 : 150) : 100;
        layout[0] = svga ? 300 : 150;
        // The LCD unit's X is kept outside the layout array and handed to showLayout on its own. A
        // spot for the display unit replaces it, while its Y still goes into the layout.
        int lcdX = svga ? 230 : 112;
        for (const Spot& spot : spots) {
            const Instrument& instrument = named(spot.name);
            if (instrument.isDisplayUnit())
                lcdX = spot.at.x();
            else
                layout[instrument.xIndex] = spot.at.x();
            layout[instrument.yIndex] = spot.at.y();
        }
        document.showLayout(layout, lcdX, "Load");
        // Names are picked in the order given, and a null primary is passed, which makes the last
        // name picked the primary.
        std::vector<const Instrument*> picked;
        for (const char* name : selected) picked.push_back(&named(name));
        document.setSelection(picked, nullptr);
    }
    QPoint at(const char* name) const { return document.position(named(name)); }
    void lock(std::initializer_list<const char*> names) {
        std::vector<const Instrument*> displays;
        for (const char* name : names) displays.push_back(&named(name));
        document.setLocked(displays, true);
    }
    // Fails with the display's name when one stands elsewhere.
    bool standAt(std::initializer_list<Spot> spots, QString& wrong) const {
        for (const Spot& spot : spots)
            if (at(spot.name) != spot.at) {
                wrong = QString("%1 at %2,%3, expected %4,%5")
                            .arg(spot.name)
                            .arg(at(spot.name).x())
                            .arg(at(spot.name).y())
                            .arg(spot.at.x())
                            .arg(spot.at.y());
                return false;
            }
        return true;
    }
    // Counts the commands on the undo stack. Tests compare the count before and after an action to
    // see whether it pushed a step.
    int steps() const { return document.undoStack().count(); }

    CockpitDocument document;
};

// Labels failures with a QString named what, which must be declared in the calling scope.
// __VA_ARGS__ lets a braced list with commas pass as one argument, and do/while makes the macro a
// single statement.
#define VERIFY_STANDING(cockpit, ...)                                                     \
    do {                                                                                  \
        QString wrong;                                                                    \
        QVERIFY2((cockpit).standAt(__VA_ARGS__, wrong), qPrintable(what + ": " + wrong)); \
    } while (false)

}  // namespace

class GroupPlacingTest : public QObject {
    Q_OBJECT
private slots:
    void selectionOfSeveral() {
        GroupCockpit cockpit(true, {});
        CockpitDocument& document = cockpit.document;
        QSignalSpy changed(&document, &CockpitDocument::selectionChanged);
        // Three toggles give three selectionChanged signals, and the last display toggled in
        // becomes the primary.
        document.toggleSelected(named("rev3led"));
        document.toggleSelected(named("gear1"));
        document.toggleSelected(named("rev1led"));
        QCOMPARE(changed.size(), 3);
        QCOMPARE(document.selected(), &named("rev1led"));
        QCOMPARE(document.selectionCount(), 3);
        // In the Displays On/Off list's order: Gear Gauge is line 0.
        QCOMPARE(document.selection(), (std::vector<const Instrument*>{
                                           &named("gear1"), &named("rev1led"), &named("rev3led")}));
        // Taking out the primary makes the one picked before it the primary.
        document.toggleSelected(named("rev1led"));
        QCOMPARE(document.selected(), &named("gear1"));
        QVERIFY(!document.isSelected(named("rev1led")));
        QVERIFY(document.isSelected(named("rev3led")));
        // select() replaces the whole selection.
        document.select(&named("warn1led"));
        QCOMPARE(document.selection(), std::vector<const Instrument*>{&named("warn1led")});
        document.select(nullptr);
        QCOMPARE(document.selectionCount(), 0);
        QCOMPARE(document.selected(), nullptr);

        // setSelection: the primary joins, repeats count once.
        document.setSelection({&named("rev2led"), &named("rev2led"), &named("gear1")},
                              &named("rev4led"));
        QCOMPARE(document.selectionCount(), 3);
        QCOMPARE(document.selected(), &named("rev4led"));

        // Select All takes the visible displays and keeps a visible primary.
        document.setVisible(named("rev1led"), false);
        document.selectAllVisible();
        QCOMPARE(document.selectionCount(), InstrumentCount - 1);
        QVERIFY(!document.isSelected(named("rev1led")));
        QCOMPARE(document.selected(), &named("rev4led"));
        // Once the primary is hidden, Select All makes the first visible display in list order the
        // primary.
        document.setVisible(named("rev4led"), false);
        document.selectAllVisible();
        QCOMPARE(document.selected(), &named("gear1"));  // the first visible line

        // Without a picture nothing can be selected; a new picture clears it.
        document.openPicture(QImage(), "other.pcx", CockpitResolution::SVGA);
        QCOMPARE(document.selectionCount(), 0);
        // With no picture open, neither toggling nor Select All selects anything.
        document.closePicture();
        document.toggleSelected(named("gear1"));
        document.selectAllVisible();
        QCOMPARE(document.selectionCount(), 0);
        QCOMPARE(document.selected(), nullptr);
    }

    void groupMoveKeepsTheShapeAtEveryLimit() {
        // A case lists the start positions, the selection (the last name is the primary), the
        // locked displays, the delta asked for, the delta moveSelection reports, and the end
        // positions.
        struct Case {
            const char* what;
            bool svga;
            std::initializer_list<Spot> start;
            std::initializer_list<const char*> selected;
            std::initializer_list<const char*> locked;
            QPoint delta;
            QPoint applied;
            std::initializer_list<Spot> end;
        };
        // Worked example for the right edge: rev1led is 11 wide at X 620, so it may reach 640 - 11
        // = 629, which allows 9 of the 20 asked. gear1 moves the same 9 to 609, and Y moves a free
        // 5. In the VGA LCD case, the unit at 150 stops at 126, so -30 shrinks to -24 for the
        // whole group.
        const Case cases[] = {
            {"free move",
             true,
             {{"rev1led", {50, 50}}, {"gear1", {100, 60}}},
             {"rev1led", "gear1"},
             {},
             {7, -9},
             {7, -9},
             {{"rev1led", {57, 41}}, {"gear1", {107, 51}}}},
            {"the left edge stops both",
             true,
             {{"rev1led", {5, 50}}, {"rev2led", {100, 50}}},
             {"rev1led", "rev2led"},
             {},
             {-10, 0},
             {-5, 0},
             {{"rev1led", {0, 50}}, {"rev2led", {95, 50}}}},
            {"the right edge stops the LED's right side (640 - 11), not Y",
             true,
             {{"rev1led", {620, 50}}, {"gear1", {600, 50}}},
             {"rev1led", "gear1"},
             {},
             {20, 5},
             {9, 5},
             {{"rev1led", {629, 55}}, {"gear1", {609, 55}}}},
            {"VGA: the LED's bottom side stops the group (200 - 4)",
             false,
             {{"rev1led", {10, 190}}, {"gear1", {40, 150}}},
             {"gear1", "rev1led"},
             {},
             {0, 15},
             {0, 6},
             {{"rev1led", {10, 196}}, {"gear1", {40, 156}}}},
            {"stops at 0, what the game stores",
             true,
             {{"rev1led", {3, 10}}, {"gear1", {50, 60}}},
             {"rev1led", "gear1"},
             {},
             {-10, -20},
             {-3, -10},
             {{"rev1led", {0, 0}}, {"gear1", {47, 50}}}},
            {"one display stops at the right edge as a group does",
             false,
             {{"rev1led", {310, 150}}},
             {"rev1led"},
             {},
             {30, 0},
             {6, 0},
             {{"rev1led", {316, 150}}}},
            {"VGA LCD unit: vertical only, stops the group at line 126",
             false,
             {{"displayunit", {112, 150}}, {"rev1led", {50, 140}}},
             {"displayunit", "rev1led"},
             {},
             {-5, -30},
             {-5, -24},
             {{"displayunit", {112, 126}}, {"rev1led", {45, 116}}}},
            // SVGA Y 0 and 1 do not come back from a layout file: 2 is the top.
            {"SVGA LCD unit at the top it can be stored at",
             true,
             {{"displayunit", {230, 20}}, {"gear1", {10, 100}}},
             {"gear1", "displayunit"},
             {},
             {4, -50},
             {4, -18},
             {{"displayunit", {230, 2}}, {"gear1", {14, 82}}}},
            // 310 is no line the coded byte keeps; 309 is.
            {"the LCD unit alone takes no horizontal part, and a storable line",
             true,
             {{"displayunit", {230, 300}}},
             {"displayunit"},
             {},
             {10, 10},
             {0, 9},
             {{"displayunit", {230, 309}}}},
            // 380 is no storable line: a step down from 379 goes on to 381,
            // and the group with it.
            {"one step of the LCD unit in a group goes to its next line",
             true,
             {{"displayunit", {230, 379}}, {"rev1led", {100, 100}}},
             {"displayunit", "rev1led"},
             {},
             {0, 1},
             {0, 2},
             {{"displayunit", {230, 381}}, {"rev1led", {100, 102}}}},
            {"a locked display neither moves nor stops the others",
             true,
             {{"rev1led", {5, 50}}, {"rev2led", {100, 50}}},
             {"rev1led", "rev2led"},
             {"rev1led"},
             {-10, 0},
             {-10, 0},
             {{"rev1led", {5, 50}}, {"rev2led", {90, 50}}}},
            {"beyond the edge: not further out",
             true,
             {{"rev1led", {635, 50}}, {"rev2led", {100, 50}}},
             {"rev1led", "rev2led"},
             {},
             {5, 0},
             {0, 0},
             {{"rev1led", {635, 50}}, {"rev2led", {100, 50}}}},
            {"beyond the edge: back towards the picture",
             true,
             {{"rev1led", {635, 50}}, {"rev2led", {100, 50}}},
             {"rev1led", "rev2led"},
             {},
             {-5, 0},
             {-5, 0},
             {{"rev1led", {630, 50}}, {"rev2led", {95, 50}}}},
        };
        // Each case builds a fresh cockpit, so positions, locks and history do not carry over
        // between cases.
        for (const Case& c : cases) {
            const QString what = c.what;
            GroupCockpit cockpit(c.svga, c.start, c.selected);
            // Locking happens before the step count is taken, so lock steps do not enter the move
            // comparison.
            cockpit.lock(c.locked);
            const int steps = cockpit.steps();
            QCOMPARE(cockpit.document.moveSelection(c.delta), c.applied);
            VERIFY_STANDING(cockpit, c.end);
            // A move whose applied delta is zero pushes no undo step; any other move pushes
            // exactly one.
            QCOMPARE(cockpit.steps(), steps + (c.applied == QPoint() ? 0 : 1));
        }
    }

    // Without a picture's size only the stored fields limit a move: the
    // damage gauge's ten parts must each fit a word.
    void theStoredFieldsLimitWithoutAPicture() {
        // A zero picture size removes the picture's limits.
        const PlacingBounds noPicture{CockpitResolution::SVGA, {0, 0}};
        const std::vector<PlacedDisplay> group{{&named("reddamageled"), {65510, 10}},
                                               {&named("rev1led"), {100, 10}}};
        // The damage gauge at X 65510 allows only 8 more to the right, and the whole group takes
        // that 8.
        QCOMPARE(groupDelta(group, {20, 0}, noPicture), QPoint(8, 0));
        // Leftward and upward, rev1led at X 100 and both displays at Y 10 stop the group at 0 on
        // each axis.
        QCOMPARE(groupDelta(group, {-200, -20}, noPicture), QPoint(-100, -10));
    }

    // A position asked for lands on the storable line nearest to it; a step
    // asked to move always moves.
    void theLcdUnitsCodedLines() {
        const PlacingBounds svga{CockpitResolution::SVGA, {640, 480}};
        const Instrument& lcd = named("displayunit");
        const QPoint at379(230, 379);
        // 380 cannot be stored. Asked for from 379, the unit lands on 381, the storable line
        // nearest to 380 on the side it was moving.
        QCOMPARE(limitedPosition(lcd, svga, at379, {230, 380}), QPoint(230, 381));
        QCOMPARE(limitedPosition(lcd, svga, at379, {230, 378}), QPoint(230, 377));
        // 300 lies as near 299 as 301 and is not storable itself; in a tie the lower line is
        // taken.
        QCOMPARE(limitedPosition(lcd, svga, at379, {230, 300}), QPoint(230, 299));  // a tie
        // Its bottom edge stays on the picture: 480 - 90 is 390, not storable.
        QCOMPARE(limitedPosition(lcd, svga, at379, {230, 428}), QPoint(230, 389));
        QCOMPARE(limitedPosition(lcd, svga, at379, {230, 0}), QPoint(230, 2));
        // A Step always moves: from 379, +1 goes on to 381 and -1 to 377, never 0.
        QCOMPARE(groupDelta({{&lcd, at379}}, {0, 1}, svga, MoveKind::Step), QPoint(0, 2));
        QCOMPARE(groupDelta({{&lcd, at379}}, {0, -1}, svga, MoveKind::Step), QPoint(0, -2));
        // Every line a byte gives back is one the editor can stand on, and
        // no other: 0..537 in SVGA holds 255 of them (byte 0 reads as 322).
        int storable = 0;
        // Of the 538 lines from 0 to 537, exactly 255 pass storableCoordinate.
        for (int y = 0; y <= 537; ++y)
            storable += storableCoordinate(lcd, Axis::Y, CockpitResolution::SVGA, y);
        QCOMPARE(storable, 255);
        // In VGA, every line from 126 to 381 can be stored.
        for (int y = 126; y <= 381; ++y)
            QVERIFY(storableCoordinate(lcd, Axis::Y, CockpitResolution::VGA, y));
    }

    void aGroupMoveIsOneStepAndMerges() {
        GroupCockpit cockpit(
            true, {{"rev1led", {50, 50}}, {"gear1", {100, 60}}, {"displayunit", {230, 299}}},
            {"rev1led", "gear1", "displayunit"});
        CockpitDocument& document = cockpit.document;
        const CockpitLayout before = document.CurrentLayout();
        const int steps = cockpit.steps();
        // Moves that share one merge key collapse into a single undo step.
        const int key = document.newMergeKey();
        // The first step moves the LCD unit too, the second only the others.
        document.moveSelection({3, 4}, key);
        document.moveSelection({5, 0}, key);
        document.moveSelection({0, 2}, key);
        // Traced: rev1led goes 50,50 to 53,54, then 58,54, then 58,56. The unit goes 299 to 303
        // and then 305; the horizontal step leaves it where it is.
        QCOMPARE(cockpit.steps(), steps + 1);
        // The step name counts the displays moved.
        QCOMPARE(document.undoStack().undoText(), QString("Move 3 displays"));
        const QString what = "merged drag";
        VERIFY_STANDING(cockpit,
                        {{"rev1led", {58, 56}}, {"gear1", {108, 66}}, {"displayunit", {230, 305}}});
        document.undoStack().undo();
        // Undo restores both the layout array and the LCD unit's X, which is kept apart from it.
        QCOMPARE(document.CurrentLayout(), before);
        QCOMPARE(document.LcdUnitX(), 230);
        document.undoStack().redo();
        VERIFY_STANDING(cockpit,
                        {{"rev1led", {58, 56}}, {"gear1", {108, 66}}, {"displayunit", {230, 305}}});
        // Without a key each move is a step of its own; one display keeps its name.
        document.select(&named("gear1"));
        document.moveSelection({1, 0});
        document.moveSelection({1, 0});
        // Without a key, the two moves add two more steps, for three in all.
        QCOMPARE(cockpit.steps(), steps + 3);
        // A single display's move is named after the display.
        QCOMPARE(document.undoStack().undoText(), QString("Move Gear Gauge"));
    }

    void alignToThePrimary() {
        struct Case {
            const char* what;
            bool svga;
            std::initializer_list<Spot> start;
            std::initializer_list<const char*> selected;  // the last is the primary
            std::initializer_list<const char*> locked;
            AlignEdge edge;
            std::initializer_list<Spot> end;
        };
        using enum AlignEdge;
        // Worked examples. Right: the primary gear1 is 21 wide at 120, so the edge is 141; rev1led
        // (11 wide) goes to 130 and pitstopled (26 wide) to 115. VGA bottom: gear1 at 188 plus 11
        // is 199, giving rev1led 195 and pitstopled 191. When the edge would be 206, each stops at
        // 200 minus its height. At the left edge, right-aligning to 11 would put pitstopled at -15
        // and gear1 at -10, and both clamp to 0.
        const Case cases[] = {
            {"left",
             true,
             {{"rev1led", {100, 50}}, {"gear1", {120, 70}}, {"pitstopled", {90, 80}}},
             {"gear1", "pitstopled", "rev1led"},
             {},
             Left,
             {{"rev1led", {100, 50}}, {"gear1", {100, 70}}, {"pitstopled", {100, 80}}}},
            {"right: right edge 120 + 21",
             true,
             {{"rev1led", {100, 50}}, {"gear1", {120, 70}}, {"pitstopled", {90, 80}}},
             {"rev1led", "pitstopled", "gear1"},
             {},
             Right,
             {{"rev1led", {130, 50}}, {"gear1", {120, 70}}, {"pitstopled", {115, 80}}}},
            {"bottom: bottom edge 80 + 15",
             true,
             {{"rev1led", {100, 50}}, {"gear1", {120, 70}}, {"pitstopled", {90, 80}}},
             {"rev1led", "gear1", "pitstopled"},
             {},
             Bottom,
             {{"rev1led", {100, 84}}, {"gear1", {120, 67}}, {"pitstopled", {90, 80}}}},
            {"top with the LCD unit",
             true,
             {{"rev1led", {100, 200}}, {"gear1", {120, 70}}, {"displayunit", {230, 300}}},
             {"gear1", "displayunit", "rev1led"},
             {},
             Top,
             {{"gear1", {120, 200}}, {"displayunit", {230, 200}}}},
            {"left: the LCD unit keeps its X",
             true,
             {{"rev1led", {100, 50}}, {"gear1", {120, 70}}, {"displayunit", {230, 300}}},
             {"displayunit", "gear1", "rev1led"},
             {},
             Left,
             {{"gear1", {100, 70}}, {"displayunit", {230, 300}}}},
            {"a locked display is skipped",
             true,
             {{"rev1led", {100, 50}}, {"rev2led", {120, 60}}, {"rev3led", {140, 70}}},
             {"rev2led", "rev3led", "rev1led"},
             {"rev2led"},
             Top,
             {{"rev2led", {120, 60}}, {"rev3led", {140, 50}}}},
            {"a locked primary still leads",
             true,
             {{"rev1led", {100, 50}}, {"rev2led", {120, 60}}},
             {"rev2led", "rev1led"},
             {"rev1led"},
             Left,
             {{"rev1led", {100, 50}}, {"rev2led", {100, 60}}}},
            {"VGA right: right edge 20 + 14",
             false,
             {{"gear1", {20, 30}}, {"rev1led", {50, 40}}, {"pitstopled", {60, 50}}},
             {"rev1led", "pitstopled", "gear1"},
             {},
             Right,
             {{"rev1led", {30, 40}}, {"pitstopled", {22, 50}}}},
            {"VGA top: the LCD unit stops at line 126",
             false,
             {{"rev1led", {50, 100}}, {"gear1", {20, 30}}, {"displayunit", {112, 150}}},
             {"gear1", "displayunit", "rev1led"},
             {},
             Top,
             {{"gear1", {20, 100}}, {"displayunit", {112, 126}}}},
            {"VGA bottom: no corner below the picture",
             false,
             {{"gear1", {300, 188}}, {"rev1led", {50, 40}}, {"pitstopled", {60, 50}}},
             {"rev1led", "pitstopled", "gear1"},
             {},
             Bottom,
             {{"rev1led", {50, 195}}, {"pitstopled", {60, 191}}}},
            {"VGA bottom line 206 lies beyond the picture: each stays on it",
             false,
             {{"gear1", {300, 195}}, {"rev1led", {50, 40}}, {"pitstopled", {60, 50}}},
             {"rev1led", "pitstopled", "gear1"},
             {},
             Bottom,
             {{"rev1led", {50, 196}}, {"pitstopled", {60, 192}}}},
            {"right of a display at the left edge: not below 0",
             true,
             {{"rev1led", {0, 50}}, {"pitstopled", {90, 80}}, {"gear1", {5, 10}}},
             {"pitstopled", "gear1", "rev1led"},
             {},
             Right,
             {{"pitstopled", {0, 80}}, {"gear1", {0, 10}}}},
        };
        for (const Case& c : cases) {
            const QString what = c.what;
            GroupCockpit cockpit(c.svga, c.start, c.selected);
            cockpit.lock(c.locked);
            const int steps = cockpit.steps();
            // Every case has an unlocked visible display besides the primary, so aligning is
            // allowed and pushes exactly one step.
            QVERIFY2(cockpit.document.canAlign(), c.what);
            cockpit.document.align(c.edge);
            VERIFY_STANDING(cockpit, c.end);
            QCOMPARE(cockpit.steps(), steps + 1);
        }
    }

    void distributeEqualGaps() {
        struct Case {
            const char* what;
            bool svga;
            std::initializer_list<Spot> start;
            std::initializer_list<const char*> selected;
            std::initializer_list<const char*> locked;
            SpreadAxis axis;
            std::initializer_list<Spot> end;
        };
        using enum SpreadAxis;
        // The first and last displays by position stay. The free span is split into gaps, and the
        // remainder goes to the earlier gaps: 67 over three gaps gives 23, 22 and 22. So rev3led
        // goes to 100 + 11 + 23 = 134 and rev2led to 134 + 11 + 22 = 167.
        const Case cases[] = {
            // Gap 200 - 100 - 33 = 67: 23, 22, 22.
            {"four LEDs out of order",
             true,
             {{"rev1led", {100, 50}},
              {"rev2led", {130, 50}},
              {"rev3led", {120, 50}},
              {"rev4led", {200, 50}}},
             {"rev1led", "rev2led", "rev3led", "rev4led"},
             {},
             Horizontal,
             {{"rev1led", {100, 50}},
              {"rev3led", {134, 50}},
              {"rev2led", {167, 50}},
              {"rev4led", {200, 50}}}},
            // Gap 300 - 100 - (28 + 15 + 11) = 146: 49, 49, 48.
            {"sizes differ",
             true,
             {{"gear1", {50, 100}},
              {"pitstopled", {60, 140}},
              {"reddamageled", {70, 300}},
              {"rev1led", {80, 200}}},
             {"gear1", "pitstopled", "reddamageled", "rev1led"},
             {},
             Vertical,
             {{"gear1", {50, 100}},
              {"pitstopled", {60, 177}},
              {"rev1led", {80, 241}},
              {"reddamageled", {70, 300}}}},
            // Gap 60 - 20 - 8 = 32: 16, 16.
            {"VGA vertical",
             false,
             {{"warn1led", {10, 20}}, {"warn2led", {10, 60}}, {"warn3led", {10, 30}}},
             {"warn1led", "warn2led", "warn3led"},
             {},
             Vertical,
             {{"warn3led", {10, 40}}}},
            // The LCD unit stays; the others: gap 100 - 0 - 22 = 78: 39, 39.
            {"horizontally the LCD unit stays",
             true,
             {{"displayunit", {230, 300}},
              {"rev1led", {0, 10}},
              {"rev2led", {10, 10}},
              {"rev3led", {100, 10}}},
             {"displayunit", "rev1led", "rev2led", "rev3led"},
             {},
             Horizontal,
             {{"displayunit", {230, 300}}, {"rev2led", {50, 10}}}},
            // rev2 locked: rev1, rev3, rev4 spread, gap 200 - 100 - 22 = 78: 39, 39.
            {"a locked display is left out",
             true,
             {{"rev1led", {100, 50}},
              {"rev2led", {130, 50}},
              {"rev3led", {120, 50}},
              {"rev4led", {200, 50}}},
             {"rev1led", "rev2led", "rev3led", "rev4led"},
             {"rev2led"},
             Horizontal,
             {{"rev2led", {130, 50}}, {"rev3led", {150, 50}}}},
            // Equal corners: list order (warn1 line 6, warn2 line 7) decides;
            // gap 40 - 0 - 22 = 18: 9, 9.
            {"displays on one spot keep their list order",
             true,
             {{"warn2led", {0, 5}}, {"warn1led", {0, 5}}, {"warn3led", {40, 5}}},
             {"warn3led", "warn2led", "warn1led"},
             {},
             Horizontal,
             {{"warn1led", {0, 5}}, {"warn2led", {20, 5}}, {"warn3led", {40, 5}}}},
        };
        for (const Case& c : cases) {
            const QString what = c.what;
            GroupCockpit cockpit(c.svga, c.start, c.selected);
            cockpit.lock(c.locked);
            const int steps = cockpit.steps();
            // Each case leaves at least three unlocked visible displays, so distributing is
            // allowed and pushes one step.
            QVERIFY2(cockpit.document.canDistribute(), c.what);
            cockpit.document.distribute(c.axis);
            VERIFY_STANDING(cockpit, c.end);
            QCOMPARE(cockpit.steps(), steps + 1);
        }
    }

    void whenArrangingIsPossible() {
        GroupCockpit cockpit(true,
                             {{"rev1led", {10, 10}}, {"rev2led", {30, 10}}, {"rev3led", {90, 10}}},
                             {"rev1led"});
        CockpitDocument& document = cockpit.document;
        const int steps = cockpit.steps();
        // With one display, neither align nor distribute is possible, and align pushes nothing.
        QVERIFY(!document.canAlign() && !document.canDistribute());
        document.align(AlignEdge::Top);
        document.toggleSelected(named("rev2led"));
        // Two displays can be aligned but not distributed. Distribute on them pushes no step.
        QVERIFY(document.canAlign() && !document.canDistribute());
        document.distribute(SpreadAxis::Horizontal);
        QCOMPARE(cockpit.steps(), steps);
        document.toggleSelected(named("rev3led"));
        QVERIFY(document.canDistribute());
        // Lines up already: no step.
        document.align(AlignEdge::Top);
        QCOMPARE(cockpit.steps(), steps);
        // Everything but the primary locked: nothing to align.
        cockpit.lock({"rev1led", "rev2led"});
        QVERIFY(!document.canAlign() && !document.canDistribute());
        QCOMPARE(document.lockedSelectionCount(), 2);
        QCOMPARE(document.unlockedSelectionCount(), 1);
    }

    // A display hidden after it was picked stays selected, but a group moves,
    // aligns and spreads only what can be seen.
    void aHiddenDisplayHoldsInAGroup() {
        GroupCockpit cockpit(true,
                             {{"rev1led", {10, 10}}, {"rev2led", {30, 10}}, {"rev3led", {90, 10}}},
                             {"rev1led", "rev2led", "rev3led"});
        CockpitDocument& document = cockpit.document;
        QVERIFY(document.canDistribute());
        // The hidden display stays selected. Only two visible displays remain, which is too few to
        // distribute.
        document.setVisible(named("rev2led"), false);
        QVERIFY(document.isSelected(named("rev2led")));
        QVERIFY(!document.canDistribute());
        // The hidden rev2led stays at 30,10 while the visible two move by the full 5,7.
        QCOMPARE(document.moveSelection({5, 7}), QPoint(5, 7));
        const QString what = "a group with a hidden display";
        VERIFY_STANDING(cockpit,
                        {{"rev1led", {15, 17}}, {"rev2led", {30, 10}}, {"rev3led", {95, 17}}});
        document.setVisible(named("rev1led"), false);
        QVERIFY(!document.canAlign());  // besides the primary, only hidden ones
    }

    void stepNamesAndUndo() {
        GroupCockpit cockpit(true,
                             {{"rev1led", {10, 10}},
                              {"rev2led", {30, 20}},
                              {"rev3led", {90, 30}},
                              {"rev4led", {95, 40}}},
                             {"rev1led", "rev2led", "rev3led", "rev4led"});
        CockpitDocument& document = cockpit.document;
        QUndoStack& history = document.undoStack();
        const CockpitLayout loaded = document.CurrentLayout();
        // The names count what moved: the primary stays, so do the outer two.
        document.align(AlignEdge::Top);
        QCOMPARE(history.undoText(), QString("Align Top of 3 displays"));
        // With X values 10, 30, 90 and 95, the outer rev1led and rev4led stay and the inner two
        // move.
        document.distribute(SpreadAxis::Horizontal);
        QCOMPARE(history.undoText(), QString("Distribute Horizontally of 2 displays"));
        // Two undos return the layout to what was loaded.
        history.undo();
        history.undo();
        QCOMPARE(document.CurrentLayout(), loaded);

        QSignalSpy lockChanged(&document, &CockpitDocument::lockChanged);
        cockpit.lock({"rev1led"});
        QCOMPARE(history.undoText(), QString("Lock Position of 1st Rev LED"));
        // rev1led is already locked, so only three change. One lockChanged signal per changed
        // display brings the total to 4.
        document.setLocked(document.selection(), true);  // the three not locked yet
        QCOMPARE(history.undoText(), QString("Lock Position of 3 displays"));
        QCOMPARE(lockChanged.size(), 4);
        const int steps = cockpit.steps();
        // Locking displays that are already locked pushes no step.
        document.setLocked(document.selection(), true);  // nothing changes: no step
        QCOMPARE(cockpit.steps(), steps);
        // Undo unlocks the three again and emits three more signals, 7 in all, while rev1led keeps
        // its own lock.
        history.undo();
        QVERIFY(document.isLocked(named("rev1led")));
        QVERIFY(!document.isLocked(named("rev2led")) && !document.isLocked(named("rev4led")));
        QCOMPARE(lockChanged.size(), 7);
        history.undo();
        QVERIFY(!document.isLocked(named("rev1led")));
        // Redo locks rev1led again, so unlocking the selection changes only rev1led and the step
        // takes its name.
        history.redo();
        document.setLocked(document.selection(), false);
        QCOMPARE(history.undoText(), QString("Unlock Position of 1st Rev LED"));

        // A locked display holds on every road, one display's moves included.
        cockpit.lock({"rev3led"});
        const QPoint locked = cockpit.at("rev3led");
        // moveInstrument returns the position the display ends at, which for a locked one is where
        // it already stood.
        QCOMPARE(document.moveInstrument(named("rev3led"), {5, 5}), locked);
        QCOMPARE(cockpit.at("rev3led"), locked);

        // Locks belong to the picture they were made on: another one, of
        // either resolution, starts without them, as its history does.
        cockpit.lock({"gear1"});
        lockChanged.clear();
        // The VGA picture drops both locks with one signal each and clears the undo history.
        document.openPicture(QImage(), "next.pcx", CockpitResolution::VGA);
        QVERIFY(!document.isLocked(named("gear1")) && !document.isLocked(named("rev3led")));
        QCOMPARE(lockChanged.size(), 2);
        QVERIFY(!document.undoStack().canUndo());
    }
};

PITWRIGHT_GUI_TEST(GroupPlacingTest)
#include "group_placing_test.moc"
