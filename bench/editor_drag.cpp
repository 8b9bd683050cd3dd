// SPDX-License-Identifier: GPL-3.0-or-later
// How much a drag step of a shape costs on an SVGA cockpit at 400 %, next to
// one full repaint of the picture. A move step should repaint only the
// shape's old and new place, so it stays a small fraction of a full repaint;
// a step of a group of eight selected displays (a row of rev and warning
// LEDs, each with its selection mark) repaints the old and new place of each.

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "core/pcx_writer.h"
#include "gui/app/main_window.h"
#include "gui/document/cockpit_document.h"
#include "gui/document/session.h"
#include "gui/editor/cockpit_picture.h"
#include "gui/editor/cockpit_shape.h"
#include "gui/editor/editor_window.h"
#include "quiet_prompts.h"

using namespace Pitwright;

namespace {

// An SVGA cockpit with every shape shown, at 400 %.
struct Scene {
    Scene() {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        qputenv("XDG_STATE_HOME", dir.filePath("state").toLocal8Bit());
        PcxPicture picture;
        picture.width = 640;
        picture.height = 480;
        picture.pixels.resize(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                picture.pixels[static_cast<std::size_t>(y * 640 + x)] =
                    std::uint8_t((x ^ y) & 0xff);
        PcxPalette palette{};
        for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = std::uint8_t(i * 7);
        picture.palette = palette;
        const QString path = dir.filePath("cpithi.pcx");
        writePcxFile(path.toStdString(), picture);

        main = std::make_unique<MainWindow>(prompts);
        main->resize(2800, 2200);
        main->show();
        main->session().setPendingFileName(path);
        main->command("FromPCXFile1")->trigger();
        CockpitLayout layout;
        for (int index = 0; index < LayoutValueCount; ++index) layout[index] = 20 + 4 * index;
        main->document().showLayout(layout, 230, "Load");
        main->zoomBox()->setCurrentIndex(4);
        settle();
        shape = editor()->shape("gear1");
    }
    EditorWindow* editor() { return main->editorWindow(); }
    static void settle() {
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }

    QTemporaryDir dir;
    QuietPrompts prompts;
    std::unique_ptr<MainWindow> main;
    CockpitShape* shape = nullptr;
};

std::unique_ptr<Scene> sceneInstance;

Scene& scene() {
    if (!sceneInstance) sceneInstance = std::make_unique<Scene>();
    return *sceneInstance;
}

// Counts the picture's paint events and the pixels they cover.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect& rect : static_cast<QPaintEvent*>(event)->region())
                pixels += double(rect.width()) * rect.height();
        }
        return false;
    }
    int paints = 0;
    double pixels = 0;
};

void sendMouse(QWidget* widget, QEvent::Type type, QPoint local, Qt::MouseButton button,
               Qt::MouseButtons held) {
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, {});
    QApplication::sendEvent(widget, &event);
}

// Both are measured the way the program paints: a change asks for an update
// and the next pass of the event loop paints it.
void BM_FullRepaint(benchmark::State& state) {
    CockpitPicture* picture = scene().editor()->Image1();
    for (auto _ : state) {
        picture->update();
        QApplication::processEvents();
    }
}

// One move step of a drag, back and forth across the picture in 8-pixel
// steps, with the repaint it causes.
void BM_MoveStep(benchmark::State& state) {
    Scene& s = scene();
    CockpitShape* shape = s.shape;
    const QPoint grab(5, 5);
    sendMouse(shape, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    QPoint pointer = shape->pos() + grab;
    int dx = 8;
    const int width = s.editor()->Image1()->width();
    PaintCounter counter;
    s.editor()->Image1()->installEventFilter(&counter);
    for (auto _ : state) {
        if (pointer.x() + dx >= width - 100 || pointer.x() + dx < 8) dx = -dx;
        pointer += QPoint(dx, 3 * (dx > 0 ? 1 : -1));
        sendMouse(shape, QEvent::MouseMove, shape->mapFromParent(pointer), Qt::NoButton,
                  Qt::LeftButton);
        QApplication::processEvents();
    }
    sendMouse(shape, QEvent::MouseButtonRelease, shape->mapFromParent(pointer), Qt::LeftButton,
              Qt::NoButton);
    s.editor()->Image1()->removeEventFilter(&counter);
    const double steps = double(state.iterations());
    state.counters["paints_per_step"] = counter.paints / steps;
    state.counters["painted_pixels_per_step"] = counter.pixels / steps;
}

// One move step of a drag of eight selected displays in a row (the four rev
// LEDs and the four warning LEDs, 16 game pixels apart), dragged by the first.
void BM_GroupMoveStep(benchmark::State& state) {
    Scene& s = scene();
    CockpitDocument& document = s.main->document();
    std::vector<const Instrument*> row;
    for (const char* name : {"rev1led", "rev2led", "rev3led", "rev4led", "warn1led", "warn2led",
                             "warn3led", "warn4led"}) {
        const Instrument* instrument = instrumentByShapeName(name);
        document.moveInstrument(*instrument, QPoint(40 + 16 * int(row.size()), 100));
        row.push_back(instrument);
    }
    document.setSelection(row, row.front());
    Scene::settle();
    CockpitShape* shape = s.editor()->shape("rev1led");
    const QPoint grab(5, 5);
    sendMouse(shape, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    QPoint pointer = shape->pos() + grab;
    int dx = 8;
    // The row is 8 x 16 game pixels wide, 512 window pixels at 400 %.
    const int width = s.editor()->Image1()->width() - 600;
    PaintCounter counter;
    s.editor()->Image1()->installEventFilter(&counter);
    for (auto _ : state) {
        if (pointer.x() + dx >= width || pointer.x() + dx < 8) dx = -dx;
        pointer += QPoint(dx, 3 * (dx > 0 ? 1 : -1));
        sendMouse(shape, QEvent::MouseMove, shape->mapFromParent(pointer), Qt::NoButton,
                  Qt::LeftButton);
        QApplication::processEvents();
    }
    sendMouse(shape, QEvent::MouseButtonRelease, shape->mapFromParent(pointer), Qt::LeftButton,
              Qt::NoButton);
    s.editor()->Image1()->removeEventFilter(&counter);
    const double steps = double(state.iterations());
    state.counters["paints_per_step"] = counter.paints / steps;
    state.counters["painted_pixels_per_step"] = counter.pixels / steps;
    state.counters["selected"] = document.selectionCount();
}

BENCHMARK(BM_FullRepaint)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveStep)->Repetitions(7)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GroupMoveStep)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

// Keeps the median of each benchmark as it is reported, in wall-clock and
// in CPU time: on a machine others share, the wall clock also counts their
// work, and the CPU time is the steadier of the two.
class MedianReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.aggregate_name != "median") continue;
            medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            cpuMedians[run.run_name.function_name] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> medians;
    std::map<std::string, double> cpuMedians;
};

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double full = reporter.medians["BM_FullRepaint"];
    const double move = reporter.medians["BM_MoveStep"];
    const double group = reporter.medians["BM_GroupMoveStep"];
    sceneInstance.reset();  // the windows go before the application object
    std::fflush(stdout);
    for (const auto& [name, median] : reporter.medians)
        std::printf("median %s: %.1f us\n", name.c_str(), median);
    const double fullCpu = reporter.cpuMedians["BM_FullRepaint"];
    const double moveCpu = reporter.cpuMedians["BM_MoveStep"];
    const double groupCpu = reporter.cpuMedians["BM_GroupMoveStep"];
    // One figure a line, as scripts/bench reads them: wall clock first, then CPU time.
    if (full > 0 && move > 0) std::printf("move step / full repaint: %.4f\n", move / full);
    if (full > 0 && group > 0) std::printf("group move step / full repaint: %.4f\n", group / full);
    if (fullCpu > 0 && moveCpu > 0)
        std::printf("move step / full repaint, CPU time: %.4f\n", moveCpu / fullCpu);
    if (fullCpu > 0 && groupCpu > 0)
        std::printf("group move step / full repaint, CPU time: %.4f\n", groupCpu / fullCpu);
    benchmark::Shutdown();
    return 0;
}
