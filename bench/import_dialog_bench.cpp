// SPDX-License-Identifier: GPL-3.0-or-later
// Import Picture with a large painting (48 megapixels unless
// PITWRIGHT_BENCH_MEGAPIXELS says otherwise): each choice of scaling starts a
// run on the dialog's thread of its own, and the window's event loop must
// keep turning meanwhile. A timer ticks every millisecond; the longest gap
// between ticks while the run goes on is the stall the player would feel
// (counter stall_ms; the goal is below 50). Two choices in a row measure that
// the newer one stops the older (no longer than one run).
//
// And the re-import of a 640x480 painting as a saved painting is taken up
// again: read, mapped with Floyd-Steinberg and made a PCX, and the whole
// road of a linked painting's save to the editor (goal: below 100 ms).

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/pcx_writer.h"
#include "core/picture_import.h"
#include "gui/app/main_window.h"
#include "gui/document/cockpit_document.h"
#include "gui/files/decoded_image.h"
#include "gui/pictureimport/painting_watch.h"
#include "gui/pictureimport/picture_import_dialog.h"
#include "gui/pictureimport/picture_source.h"
#include "quiet_prompts.h"

using namespace Pitwright;

namespace {

PcxPalette benchPalette() {
    PcxPalette palette{};
    for (int i = 0; i < 256; ++i) {
        palette[static_cast<std::size_t>(3 * i)] = static_cast<std::uint8_t>(i / 32 * 36);
        palette[static_cast<std::size_t>(3 * i + 1)] = static_cast<std::uint8_t>(i / 4 % 8 * 36);
        palette[static_cast<std::size_t>(3 * i + 2)] = static_cast<std::uint8_t>(i % 4 * 85);
    }
    return palette;
}

QImage painting(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb(x * 255 / width, (x ^ y) & 0xFF, y * 255 / height);
    }
    return image;
}

struct Scene {
    Scene() {
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
        qputenv("XDG_STATE_HOME", dir.filePath("state").toLocal8Bit());
        const double megapixels = std::getenv("PITWRIGHT_BENCH_MEGAPIXELS")
                                      ? std::atof(std::getenv("PITWRIGHT_BENCH_MEGAPIXELS"))
                                      : 48.0;
        const int width = static_cast<int>(std::sqrt(megapixels * 1e6 * 4 / 3));
        large = dir.filePath("large.bmp");
        QImageWriter(large, "bmp").write(painting(width, width * 3 / 4));
        small = dir.filePath("small.png");
        QImageWriter(small, "png").write(painting(640, 480));
        palettePath = dir.filePath("palette.pcx");
        writePcxFile(palettePath.toStdString(), [] {
            PcxPicture picture;
            picture.width = 8;
            picture.height = 8;
            picture.pixels.assign(64, 1);
            picture.palette = benchPalette();
            return picture;
        }());
        main = std::make_unique<MainWindow>(prompts);
        main->createStartupWindows({});
        prompts.file = large;
        main->command("ImportPicture1")->trigger();
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<PictureImportDialog*>(widget)) dialog = found;
        dialog->setPaletteFile(palettePath);
        dialog->setResolution(CockpitResolution::SVGA);
        dialog->waitForImport();
        if (!dialog->noteText().isEmpty())
            std::fprintf(stderr, "%s\n", qPrintable(dialog->noteText()));
    }

    QTemporaryDir dir;
    QString large, small, palettePath;
    QuietPrompts prompts;
    std::unique_ptr<MainWindow> main;
    PictureImportDialog* dialog = nullptr;
};

std::unique_ptr<Scene> sceneInstance;

Scene& scene() {
    if (!sceneInstance) sceneInstance = std::make_unique<Scene>();
    return *sceneInstance;
}

// Runs the event loop until the dialog's run ends; the longest gap between
// the millisecond timer's ticks, in ms.
double turnUntilDone(PictureImportDialog& dialog) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, longest = 0;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticks.start();
    while (dialog.importRunning()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    longest = std::max(longest, clock.elapsed() - last);
    return static_cast<double>(longest);
}

// One choice: smooth and sharp by turns, so every run scales the painting.
void BM_ChoiceWhileScaling(benchmark::State& state) {
    Scene& s = scene();
    bool smooth = false;
    double stall = 0;
    for (auto _ : state) {
        smooth = !smooth;
        QElapsedTimer clock;
        clock.start();
        s.dialog->setScaling(smooth ? PictureImportDialog::ScaleSmooth
                                    : PictureImportDialog::ScaleSharp);
        const double call = static_cast<double>(clock.elapsed());
        stall = std::max({stall, call, turnUntilDone(*s.dialog)});
    }
    state.counters["stall_ms"] = stall;
}

// Two choices a few milliseconds apart: the first run is stopped.
void BM_NewerChoiceStopsTheOlder(benchmark::State& state) {
    Scene& s = scene();
    double stall = 0;
    for (auto _ : state) {
        s.dialog->setScaling(PictureImportDialog::ScaleSmooth);
        QApplication::processEvents();
        s.dialog->setDither(!s.dialog->dither());
        s.dialog->setScaling(PictureImportDialog::ScaleSharp);
        s.dialog->setScaling(PictureImportDialog::ScaleSmooth);
        stall = std::max(stall, turnUntilDone(*s.dialog));
    }
    state.counters["stall_ms"] = stall;
}

// A saved 640x480 painting taken up again: read, mapped, made a PCX.
void BM_Reimport640x480(benchmark::State& state) {
    Scene& s = scene();
    const PcxPalette palette = benchPalette();
    for (auto _ : state) {
        const RgbPicture picture = readSourcePicture(s.small);
        auto pcx = importPicture(
            picture, palette, {640, 480, {DitherMethod::FloydSteinberg}, ResizeFilter::Sharp, {}});
        benchmark::DoNotOptimize(pcx.data());
    }
}

// The live link: a linked 640x480 painting saved again, from the check that
// notices it to the picture shown in the editor (read, mapped, the PCX written
// atomically, decoded, shown), the settle wait left out. Goal: below 100 ms.
void BM_LinkedPaintingSaved640x480(benchmark::State& state) {
    Scene& s = scene();
    CockpitDocument& document = s.main->document();
    const QString painted = s.dir.filePath("linked.png");
    const QString picture = s.dir.filePath("linked.pcx");
    QByteArray versions[2];
    for (int i = 0; i < 2; ++i) {
        QBuffer buffer(&versions[i]);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter(&buffer, "png").write(painting(640 + i, 480).copy(i, 0, 640, 480));
    }
    const auto save = [&](const QByteArray& bytes) {
        QFile file(painted);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    };
    save(versions[0]);
    PaintingLink link;
    link.painting = painted;
    link.palette = benchPalette();
    link.how = {640, 480, {DitherMethod::FloydSteinberg}, ResizeFilter::Sharp, {}};
    const std::vector<std::uint8_t> first = reimportPainting(link);
    QFile out(picture);
    if (!out.open(QIODevice::WriteOnly)) std::abort();
    out.write(reinterpret_cast<const char*>(first.data()), static_cast<qint64>(first.size()));
    out.close();
    document.openPicture(decodeCockpitPicture(picture), picture, CockpitResolution::SVGA);
    document.linkPainting(link);
    auto* watch = s.main->findChild<PaintingWatch*>("PaintingWatch");
    int version = 0;
    for (auto _ : state) {
        state.PauseTiming();
        save(versions[++version % 2]);
        const QImage before = document.picture();
        state.ResumeTiming();
        watch->checkFiles();
        if (document.picture() == before) state.SkipWithError("the picture was not shown again");
    }
    document.closePicture();
}

}  // namespace

BENCHMARK(BM_ChoiceWhileScaling)->Iterations(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NewerChoiceStopsTheOlder)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reimport640x480)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinkedPaintingSaved640x480)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    sceneInstance.reset();  // the windows go before the application object
    benchmark::Shutdown();
    return 0;
}
