// SPDX-License-Identifier: GPL-3.0-or-later
// The demo cockpit pictures: plain shapes in a small palette, drawn so that
// every display of demoLayout has a dark rectangle under its outline.
#include <algorithm>
#include <cmath>

#include "demo/demo_game.h"

namespace Pitwright {

namespace {

enum Colour : std::uint8_t {
    Black = 0,
    Body,       // dashboard
    BodyShade,  // dashboard edge and cockpit sides
    Rim,        // steering wheel
    Grip,
    Frame,   // border of a display
    LedOff,  // rev and warning LEDs, unlit
    AidOff,  // driver-aid and detail LEDs, unlit
    LcdFace,
    Track,
    TrackLine,
    Grass,
    Kerb,
    SkyFirst = 16,
    SkyCount = 32,
};

struct Rgb {
    int red, green, blue;
};

PcxPalette demoPalette(DemoTheme theme) {
    PcxPalette palette{};
    auto set = [&palette](int index, Rgb colour) {
        const auto at = static_cast<std::size_t>(index) * 3;
        palette[at] = static_cast<std::uint8_t>(colour.red);
        palette[at + 1] = static_cast<std::uint8_t>(colour.green);
        palette[at + 2] = static_cast<std::uint8_t>(colour.blue);
    };
    Rgb body{70, 72, 78}, shade{40, 42, 46};
    if (theme == DemoTheme::Red) body = {150, 24, 20}, shade = {90, 12, 10};
    if (theme == DemoTheme::Blue) body = {24, 56, 150}, shade = {12, 30, 90};
    set(Body, body);
    set(BodyShade, shade);
    set(Rim, {22, 22, 24});
    set(Grip, {55, 55, 58});
    set(Frame, {150, 150, 150});
    set(LedOff, {70, 10, 10});
    set(AidOff, {10, 60, 20});
    set(LcdFace, {30, 44, 30});
    set(Track, {96, 96, 100});
    set(TrackLine, {230, 230, 230});
    set(Grass, {40, 120, 40});
    set(Kerb, {200, 30, 30});
    for (int i = 0; i < SkyCount; ++i) set(SkyFirst + i, {90 + i * 3, 140 + i * 2, 230 - i});
    return palette;
}

struct Canvas {
    int width, height;
    std::vector<std::uint8_t> pixels;

    Canvas(int w, int h)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) {}

    void set(int x, int y, std::uint8_t colour) {
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = colour;
    }
    void fill(int left, int top, int w, int h, std::uint8_t colour) {
        for (int y = top; y < top + h; ++y)
            for (int x = left; x < left + w; ++x) set(x, y, colour);
    }
    // A display: dark inside, with a light border where there is room for one.
    void display(int left, int top, PixelSize size, std::uint8_t inside) {
        const bool framed = size.width >= 3 && size.height >= 3;
        fill(left, top, size.width, size.height,
             framed ? static_cast<std::uint8_t>(Frame) : inside);
        if (framed) fill(left + 1, top + 1, size.width - 2, size.height - 2, inside);
    }
};

std::uint8_t displayColour(const Instrument& instrument) {
    if (instrument.isDisplayUnit()) return LcdFace;
    if (instrument.number >= 16 && instrument.number <= 22) return AidOff;  // driver aids
    if (instrument.number >= 26 && instrument.number <= 28) return AidOff;  // detail levels
    if (instrument.number == 1 || instrument.number == 23 || instrument.number == 25) return Black;
    return LedOff;
}

void drawScenery(Canvas& canvas) {
    const int w = canvas.width, h = canvas.height;
    const int horizon = h * 35 / 100;
    for (int y = 0; y < horizon; ++y)
        for (int x = 0; x < w; ++x)
            canvas.set(x, y, static_cast<std::uint8_t>(SkyFirst + y * SkyCount / horizon));
    canvas.fill(0, horizon, w, h - horizon, Grass);
    // The track narrows towards the horizon, with kerbs on both sides.
    for (int y = horizon; y < h; ++y) {
        const double depth = static_cast<double>(y - horizon) / (h - horizon);
        const int half = static_cast<int>(w * (0.04 + 0.6 * depth));
        const int kerb = std::max(1, half / 12);
        const bool stripe = (static_cast<int>(std::sqrt(depth) * 40) % 2) == 0;
        for (int x = w / 2 - half; x < w / 2 + half; ++x) canvas.set(x, y, Track);
        canvas.fill(w / 2 - half - kerb, y, kerb, 1, stripe ? Kerb : TrackLine);
        canvas.fill(w / 2 + half, y, kerb, 1, stripe ? Kerb : TrackLine);
        if (stripe)
            canvas.fill(w / 2 - std::max(1, half / 60), y, std::max(1, half / 30), 1, TrackLine);
    }
}

void drawCockpit(Canvas& canvas, int dashboardTop) {
    const int w = canvas.width, h = canvas.height;
    // Cockpit sides rising towards the picture's edges.
    for (int x = 0; x < w; ++x) {
        const double fromCentre = std::abs(x - w / 2.0) / (w / 2.0);
        const int sideTop = static_cast<int>(h * (0.95 - 0.45 * fromCentre * fromCentre));
        for (int y = sideTop; y < h; ++y) canvas.set(x, y, BodyShade);
    }
    // The dashboard, arched in the middle.
    for (int x = 0; x < w; ++x) {
        const double fromCentre = (x - w / 2.0) / (w / 2.0);
        const int top = dashboardTop + static_cast<int>(h * 0.1 * fromCentre * fromCentre);
        for (int y = top; y < h; ++y)
            canvas.set(x, y, y < top + std::max(2, h / 120) ? BodyShade : Body);
    }
    // A hint of the steering wheel: its rim and two grips.
    const double cx = w * 0.505, cy = h * 0.9, outer = w * 0.21, inner = w * 0.185;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double distance = std::hypot((x - cx) / outer, (y - cy) / outer * (w * 0.75 / h));
            const double ring = inner / outer;
            if (distance <= 1.0 && distance >= ring)
                canvas.set(x, y, std::abs(x - cx) > outer * 0.8 ? Grip : Rim);
        }
}

}  // namespace

PcxPicture demoCockpitPicture(CockpitResolution resolution, DemoTheme theme) {
    const PixelSize size = resolutionInfo(resolution).pictureSize;
    Canvas canvas(size.width, size.height);
    drawScenery(canvas);
    drawCockpit(canvas, size.height * 64 / 100);

    const CockpitLayout layout = demoLayout(resolution);
    for (const Instrument& instrument : instruments()) {
        const int x = instrument.isDisplayUnit() ? resolutionInfo(resolution).lcdUnitXFromGame
                                                 : layout[instrument.xIndex];
        canvas.display(x, layout[instrument.yIndex], instrument.baseSize(resolution),
                       displayColour(instrument));
    }

    PcxPicture picture;
    picture.width = size.width;
    picture.height = size.height;
    picture.bitsPerPixel = 8;
    picture.planes = 1;
    picture.pixels = std::move(canvas.pixels);
    picture.palette = demoPalette(theme);
    std::copy_n(picture.palette->begin(), picture.headerPalette.size(),
                picture.headerPalette.begin());
    return picture;
}

}  // namespace Pitwright
