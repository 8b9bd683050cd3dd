// SPDX-License-Identifier: GPL-3.0-or-later
// The editor as a player meets it: where the window stands after a zoom,
// minimising, the Displays On/Off list in step with the selection, the
// pointer during a drag and a drag that overshoots the picture.
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

#include "gui/app/main_window.h"
#include "gui/commands/command_registry.h"
#include "gui/document/cockpit_document.h"
#include "gui/document/session.h"
#include "gui/editor/cockpit_picture.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/displays_window.h"
#include "gui/editor/editor_window.h"
#include "gui/editor/zoom_level.h"
#include "gui/support/app_fixture.h"
#include "gui/support/drag.h"
#include "support/gp2_exe_standin.h"

using namespace Pitwright;
using namespace Pitwright::Testing;

namespace {

// An SVGA cockpit with a layout shown on it, in a main window smaller than
// the picture at 200 %.
struct PlayerCockpit {
    PlayerCockpit() {
        CockpitLayout layout = layoutFrom(10, 380, 1);  // the LCD unit low on the picture
        layout[1] = 216;                                // gear1 X
        layout[2] = 200;
        app.openPatternCockpit({1100, 800}, layout);
    }
    MainWindow& main() { return *app.main; }
    EditorWindow* editor() { return app.main->editorWindow(); }
    CockpitShape* shape(const char* name) { return editor()->shape(name); }
    QListWidget* list() {
        return main().displaysWindow()->findChild<QListWidget*>("RxCheckListBox1");
    }
    void zoomTo(int index) {
        main().zoomBox()->setCurrentIndex(index);
        QApplication::processEvents();  // the area lays out its scroll bars
    }
    // The area's visible part, in the coordinates the editor window is placed in.
    QRect visibleArea() { return QRect(QPoint(0, 0), main().mdiArea()->viewport()->size()); }
    // A widget's rectangle in those coordinates.
    QRect onArea(QWidget* widget) {
        return QRect(widget->mapTo(main().mdiArea()->viewport(), QPoint(0, 0)), widget->size());
    }

    AppFixture app;
};

Qt::CursorShape overrideShape() {
    const QCursor* cursor = QApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BlankCursor;  // blank: none set
}

// The line the list shows as the selected one: current and highlighted, and
// the only highlighted line.
int highlightedLine(QListWidget* list) {
    const QList<QListWidgetItem*> highlighted = list->selectedItems();
    if (highlighted.size() != 1 || highlighted.front() != list->currentItem()) return -1;
    return list->currentRow();
}

}  // namespace

class EditorPlayerTest : public QObject {
    Q_OBJECT
private slots:
    // A window that fits is centred; a larger one covers the whole area with
    // the picture's middle, or the selected display, in the middle of it.
    void zoomStepsPlaceTheWindow() {
        PlayerCockpit cockpit;
        EditorWindow* editor = cockpit.editor();
        const QRect area = cockpit.visibleArea();
        for (int index : {0, 1, 2, 3, 4, 1}) {
            cockpit.zoomTo(index);
            const QRect window = editor->geometry();
            const QRect picture = cockpit.onArea(editor->Image1());
            const QRect now = cockpit.visibleArea();
            QVERIFY2(picture.width() == 640 * std::max(1, index) || index == 0, "zoomed");
            if (window.width() <= area.width() && window.height() <= area.height()) {
                QVERIFY(now == area);  // no scroll bars for a window that fits
                QVERIFY(qAbs(window.left() - (now.width() - window.right() - 1)) <= 1);
                QVERIFY(qAbs(window.top() - (now.height() - window.bottom() - 1)) <= 1);
            } else {
                QVERIFY2(window.contains(now), qPrintable(QString::number(index)));
                QVERIFY(qAbs(picture.center().x() - now.center().x()) <= 1);
                QVERIFY(qAbs(picture.center().y() - now.center().y()) <= 1);
            }
        }
        // The LCD unit, low on the picture, stays in view at 400 %.
        cockpit.main().document().select(&instrumentByListLine(11));
        cockpit.zoomTo(4);
        const QRect now = cockpit.visibleArea();
        const QRect lcd = cockpit.onArea(cockpit.shape("displayunit"));
        QVERIFY2(now.contains(lcd.center()), "the selected display is shown");
        QVERIFY(editor->geometry().contains(now));
        // Back at 100 % after the player scrolled: centred again, no stale offset.
        QScrollBar* across = cockpit.main().mdiArea()->horizontalScrollBar();
        across->setValue(across->maximum());
        cockpit.zoomTo(1);
        QCOMPARE(cockpit.main().mdiArea()->horizontalScrollBar()->isVisible(), false);
        const QRect window = editor->geometry();
        QVERIFY(qAbs(window.left() - (area.width() - window.right() - 1)) <= 1);
    }

    void minimisedEditorIsATitleBarAndZoomBringsItBack() {
        PlayerCockpit cockpit;
        EditorWindow* editor = cockpit.editor();
        const QSize normal = editor->size();
        editor->showMinimized();
        QVERIFY(editor->isMinimized());
        QVERIFY(!editor->widget()->isVisible());
        QVERIFY2(editor->height() < 100 && editor->width() < normal.width(),
                 "a minimised editor is a small title bar, not a blank panel");
        // Zooming needs the picture: the window comes back at the new size.
        cockpit.zoomTo(2);
        QVERIFY(!editor->isMinimized());
        QVERIFY(editor->widget()->isVisible());
        QCOMPARE(editor->Image1()->size(), QSize(1280, 960));
        QCOMPARE(editor->widget()->geometry().size(), QSize(1280, 960));
        QVERIFY(editor->height() > 960);
        // So does a display picked in the Displays On/Off list.
        editor->showMinimized();
        emit cockpit.list()->itemClicked(cockpit.list()->item(3));
        QVERIFY(!editor->isMinimized());
        QVERIFY(editor->height() > 960);
        editor->showMinimized();
        cockpit.app.trigger(Commands::ZoomPointer);
        QVERIFY(!editor->isMinimized());
    }

    void displaysListShowsTheSelectedDisplay() {
        PlayerCockpit cockpit;
        CockpitDocument& document = cockpit.main().document();
        QListWidget* list = cockpit.list();
        cockpit.app.trigger(Commands::ShowDisplaySelection);
        QApplication::processEvents();

        emit list->itemClicked(list->item(6));  // a line: warn1led
        QCOMPARE(highlightedLine(list), 6);

        // The tick box of another line: unticked, nothing is selected and no
        // line highlighted; ticked again, that line is the selected one.
        clickTickBox(list, 20);
        QVERIFY(!document.selected());
        QVERIFY(list->selectedItems().isEmpty());
        clickTickBox(list, 20);
        QCOMPARE(document.selected(), &instrumentByListLine(20));
        QCOMPARE(highlightedLine(list), 20);

        // Keys move the line, and the selection with it.
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(document.selected(), &instrumentByListLine(21));
        QCOMPARE(highlightedLine(list), 21);
        QCOMPARE(cockpit.main().statusText(1), QString("Ideal Line LED"));
        QTest::keyClick(list, Qt::Key_Home);
        QCOMPARE(document.selected(), &instrumentByListLine(0));
        QCOMPARE(highlightedLine(list), 0);

        // Picked on the picture.
        QTest::mousePress(cockpit.shape("opp1led"), Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseRelease(cockpit.shape("opp1led"), Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(highlightedLine(list), 12);

        // The navigator, like every other view, selects through the document.
        document.select(&instrumentByListLine(29));
        QCOMPARE(highlightedLine(list), 29);
        QCOMPARE(cockpit.main().statusText(1), QString("Opposition strength"));
    }

    void dragPointerSaysWhereADropGoes() {
        PlayerCockpit cockpit;
        CockpitShape* gear = cockpit.shape("gear1");
        CockpitPicture* picture = cockpit.editor()->Image1();
        QCOMPARE(overrideShape(), Qt::BlankCursor);
        QTest::mousePress(gear, Qt::LeftButton, {}, QPoint(2, 2));
        QCOMPARE(overrideShape(), Qt::DragMoveCursor);
        moveHeld(gear, gear->mapFromParent(QPoint(300, 300)));
        QCOMPARE(overrideShape(), Qt::DragMoveCursor);
        moveHeld(gear, gear->mapFromParent(QPoint(300, picture->height() + 30)));
        QCOMPARE(overrideShape(), Qt::ForbiddenCursor);
        moveHeld(gear, gear->mapFromParent(QPoint(300, 200)));
        QCOMPARE(overrideShape(), Qt::DragMoveCursor);
        QTest::mouseRelease(gear, Qt::LeftButton, {}, gear->mapFromParent(QPoint(300, 200)));
        QCOMPARE(overrideShape(), Qt::BlankCursor);

        // A display hidden in mid-drag gives the pointer back too.
        QTest::mousePress(gear, Qt::LeftButton, {}, QPoint(2, 2));
        cockpit.main().document().setAllVisible(false, "All Off");
        QCOMPARE(overrideShape(), Qt::BlankCursor);

        // Zoom mode: the magnifier over the picture, the arrow over a display.
        cockpit.main().document().setAllVisible(true, "All On");
        cockpit.app.trigger(Commands::ZoomPointer);
        QCOMPARE(picture->cursor().shape(), Qt::BitmapCursor);
        QCOMPARE(gear->cursor().shape(), Qt::ArrowCursor);
    }

    void flickPastTheEdgeEndsAtTheEdge_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<QPoint>("pointer");  // picture pixels, one move
        QTest::addColumn<QPoint>("stored");   // gear1's X, Y afterwards
        QTest::newRow("left") << 1 << QPoint(-60, 201) << QPoint(0, 200);
        QTest::newRow("up") << 1 << QPoint(217, -500) << QPoint(216, 0);
        // The whole gauge (21x28) stays on the picture: 640 - 21, 480 - 28.
        QTest::newRow("right") << 1 << QPoint(2000, 201) << QPoint(619, 200);
        QTest::newRow("down, 200%") << 2 << QPoint(434, 5000) << QPoint(216, 452);
        QTest::newRow("corner, 300%") << 3 << QPoint(-1, -1) << QPoint(0, 0);
    }
    void flickPastTheEdgeEndsAtTheEdge() {
        QFETCH(int, zoom);
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, stored);
        PlayerCockpit cockpit;
        cockpit.zoomTo(zoom);
        CockpitShape* gear = cockpit.shape("gear1");
        const int factor = std::max(1, zoom);
        QCOMPARE(gear->pos(), QPoint(216, 200) * factor);
        const QPoint grab(1, 1);
        QTest::mousePress(gear, Qt::LeftButton, {}, grab);
        moveHeld(gear, gear->mapFromParent(pointer));
        QTest::mouseRelease(gear, Qt::LeftButton, {}, gear->mapFromParent(pointer));
        QCOMPARE(QPoint(cockpit.app.layout()[1], cockpit.app.layout()[2]), stored);
    }
};

PITWRIGHT_GUI_TEST(EditorPlayerTest)
#include "editor_player_test.moc"
