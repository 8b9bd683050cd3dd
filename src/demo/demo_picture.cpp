// SPDX-License-Identifier: GPL-3.0-or-later
// The demo cockpit pictures: plain shapes, drawn so that every display of
// demoLayout has a dark rectangle under its outline, in a full 256-colour
// palette of the kind a painted cockpit has (the shapes use a few of them):
// so a painting imported onto it keeps its sun yellow and its sky orange.
#include "demo/demo_picture.h"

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
    LedRed,  // the displays' lit colours
    LedGreen,
    LedYellow,
    SkyFirst = 16,
    SkyCount = 32,
    GreysFirst = 48,     // 32 greys, black to white
    BodyRampFirst = 80,  // 32 shades of the car's skin
    GreensFirst = 112,   // 16 grass and foliage greens
    WarmFirst = 128,     // 32: yellows, oranges and reds, light and deep
    BluesFirst = 160,    // 32 blues, night to pale sky
    BrownsFirst = 192,   // 16 earth and tyre browns
    DisplayFirst = 208,  // 16 colours of displays and markings
    SkinFirst = 224,     // 16 skin tones and pastels
    HuesFirst = 240,     // 16 bright hues around the wheel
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
    set(LedRed, {255, 40, 30});
    set(LedGreen, {60, 230, 60});
    set(LedYellow, {250, 220, 40});
    const auto scaled = [](Rgb c, double f) {
        const auto one = [f](int v) {
            return std::clamp(static_cast<int>(std::lround(v * f)), 0, 255);
        };
        return Rgb{one(c.red), one(c.green), one(c.blue)};
    };
    const auto mixed = [](Rgb a, Rgb b, double t) {
        const auto one = [t](int x, int y) {
            return static_cast<int>(std::lround(x + (y - x) * t));
        };
        return Rgb{one(a.red, b.red), one(a.green, b.green), one(a.blue, b.blue)};
    };
    for (int i = 0; i < 32; ++i) set(GreysFirst + i, {i * 255 / 31, i * 255 / 31, i * 255 / 31});
    // The skin from deep shadow to a highlight towards white.
    for (int i = 0; i < 32; ++i)
        set(BodyRampFirst + i, i < 20 ? scaled(body, 0.15 + 0.95 * i / 19.0)
                                      : mixed(scaled(body, 1.1), {255, 255, 255}, (i - 19) / 13.0));
    for (int i = 0; i < 16; ++i)
        set(GreensFirst + i,
            mixed({20, 50, 15}, i < 8 ? Rgb{70, 170, 50} : Rgb{190, 220, 90}, (i % 8 + 1) / 8.0));
    // Warm hues from yellow (60 degrees) to red, a light and a deep row.
    for (int i = 0; i < 16; ++i) {
        const int green = 240 - i * 15;
        set(WarmFirst + i, {255, green, 20 + (i < 4 ? 40 - 10 * i : 0)});
        set(WarmFirst + 16 + i, scaled({255, green, 10}, 0.7));
    }
    for (int i = 0; i < 32; ++i) set(BluesFirst + i, mixed({8, 12, 40}, {200, 225, 255}, i / 31.0));
    for (int i = 0; i < 16; ++i)
        set(BrownsFirst + i, mixed({30, 20, 12}, {200, 160, 110}, i / 15.0));
    const Rgb displays[16] = {{255, 176, 0},   {255, 128, 0},   {255, 90, 20},   {180, 0, 0},
                              {0, 140, 0},     {120, 255, 120}, {90, 140, 90},   {20, 30, 20},
                              {0, 200, 230},   {0, 90, 200},    {255, 0, 200},   {160, 60, 220},
                              {255, 255, 120}, {250, 250, 250}, {180, 180, 190}, {10, 10, 10}};
    for (int i = 0; i < 16; ++i) set(DisplayFirst + i, displays[i]);
    for (int i = 0; i < 16; ++i)
        set(SkinFirst + i, i < 8 ? mixed({120, 70, 50}, {250, 215, 185}, i / 7.0)
                                 : mixed({255, 190, 210}, {190, 210, 255}, (i - 8) / 7.0));
    // Bright hues every 22.5 degrees.
    for (int i = 0; i < 16; ++i) {
        const double h = i * 6.0 / 16.0;
        const double x = 1 - std::abs(std::fmod(h, 2.0) - 1);
        const double rgb[6][3] = {{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}};
        const double* c = rgb[static_cast<int>(h) % 6];
        set(HuesFirst + i,
            {static_cast<int>(std::lround(c[0] * 230)), static_cast<int>(std::lround(c[1] * 230)),
             static_cast<int>(std::lround(c[2] * 230))});
    }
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

std::vector<std::uint8_t> demoPaintingBmp() {
    constexpr int w = 640, h = 480, horizon = 200;
    const auto mix = [](double a, double b, double t) { return a + (b - a) * t; };
    // The BMP's lines run bottom up, blue, green, red, each line whole bytes.
    constexpr std::uint32_t line = 3 * w, pixels = line * h, fileSize = 54 + pixels;
    std::vector<std::uint8_t> bmp(fileSize);
    const auto put16 = [&](std::size_t at, std::uint32_t v) {
        bmp[at] = v & 0xFF, bmp[at + 1] = (v >> 8) & 0xFF;
    };
    const auto put32 = [&](std::size_t at, std::uint32_t v) {
        put16(at, v & 0xFFFF), put16(at + 2, v >> 16);
    };
    bmp[0] = 'B', bmp[1] = 'M';
    put32(2, fileSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    put16(26, 1);
    put16(28, 24);
    put32(34, pixels);
    put32(38, 2835), put32(42, 2835);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double r, g, b;
            if (y < horizon) {
                // Deep blue above, orange and yellow towards the horizon, a sun on it.
                const double t = static_cast<double>(y) / horizon;
                r = t < 0.5 ? mix(40, 230, t * 2) : mix(230, 255, (t - 0.5) * 2);
                g = t < 0.5 ? mix(60, 110, t * 2) : mix(110, 190, (t - 0.5) * 2);
                b = t < 0.5 ? mix(140, 90, t * 2) : mix(90, 40, (t - 0.5) * 2);
                const double sun = std::hypot(x - 440.0, y - 170.0);
                if (sun < 42)
                    r = 255, g = 236, b = 90;
                else if (sun < 70)
                    r = mix(255, r, (sun - 42) / 28), g = mix(220, g, (sun - 42) / 28),
                    b = mix(80, b, (sun - 42) / 28);
            } else {
                // Grass in the evening light; the track a warm grey.
                const double t = static_cast<double>(y - horizon) / (h - horizon);
                r = mix(120, 40, t), g = mix(140, 110, t), b = mix(40, 30, t);
                const double half = w * (0.04 + 0.6 * t);
                if (std::abs(x - w / 2.0) < half)
                    r = mix(150, 95, t), g = mix(130, 90, t), b = mix(120, 95, t);
            }
            // The dashboard: the car's red skin, lit from the left.
            const double fromCentre = (x - w / 2.0) / (w / 2.0);
            if (y > h * 64 / 100 + h * 0.1 * fromCentre * fromCentre) {
                const double light = 0.55 + 0.35 * (1 - (x / static_cast<double>(w)));
                r = 200 * light, g = 35 * light, b = 30 * light;
            }
            const std::size_t at =
                54 + static_cast<std::size_t>(h - 1 - y) * line + 3 * static_cast<std::size_t>(x);
            bmp[at] = static_cast<std::uint8_t>(std::clamp(std::lround(b), 0L, 255L));
            bmp[at + 1] = static_cast<std::uint8_t>(std::clamp(std::lround(g), 0L, 255L));
            bmp[at + 2] = static_cast<std::uint8_t>(std::clamp(std::lround(r), 0L, 255L));
        }
    return bmp;
}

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
