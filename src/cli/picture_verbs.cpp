// SPDX-License-Identifier: GPL-3.0-or-later
// import-picture: a painting (PNG, JPEG, BMP, GIF, TIFF or PCX) made into the game's
// 8-bit PCX in the colours of another PCX; and decode-pcx's PNG output.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/painting_readers.h"
#include "cli/verbs.h"
#include "core/ascii_case.h"
#include "core/atomic_file.h"
#include "core/catalogue.h"
#include "core/game_picture.h"
#include "core/palette_files.h"
#include "core/picture_import.h"
#include "core/whole_file_read.h"
#include "core/zlt_file.h"
#include "painting/painting_reader.h"
#include "painting/palette_png.h"
#include "painting/png_codec.h"

namespace Pitwright::Cli {

namespace {

namespace fs = std::filesystem;

// Takes a copy, so option words stay as the user typed them for error messages.
std::string lowered(std::string word) {
    return asciiLowerCase(word);
}

// The game's cockpit pictures change only through the commands that keep a
// backup of them, and GP2.EXE only through its patcher: an import never
// writes over one of them, by its own name or through a link.
void refuseGameFiles(const std::string& output) {
    if (isGameFileTarget(output, {}))
        throw Failed(output +
                     " is one of the game's files: write the picture elsewhere; the game's cockpit "
                     "pictures are replaced through Arrange Cockpits or Direct Patch");
}

// Both import-picture and export-palette take their colours from here. The file is read whole,
// with a 64 MiB limit passed to the reader. Only a 256-colour palette found at its end counts; a
// read error or a file without one ends the command with Failed.
PcxPalette paletteFrom(const std::string& path) {
    std::vector<std::uint8_t> file;
    try {
        file = readFileBytes(path, 64u * 1024 * 1024);
    } catch (const FileReadError& error) {
        throw Failed("cannot read " + path + ": " + error.what());
    }
    const auto palette = pcxTrailingPalette(file);
    if (!palette)
        throw Failed(
            path +
            " has no 256-colour palette: the colours must come from an 8-bit PCX that carries "
            "them at its end, as the game's cockpit pictures do");
    return *palette;
}

// --res takes precedence and is case-insensitive, so "SVGA" works. Without it, the picture must
// already be exactly one of the two cockpit sizes; any other size fails even with --resize, since
// nothing then says which size to scale to.
CockpitResolution resolutionFor(const Arguments& args, const RgbPicture& picture,
                                const std::string& input) {
    if (const std::string* word = args.option("--res")) {
        const std::string res = lowered(*word);
        if (res == "svga") return CockpitResolution::SVGA;
        if (res == "vga") return CockpitResolution::VGA;
        throw BadUsage("--res must be svga or vga, not '" + *word + "'");
    }
    for (const CockpitResolution res : {CockpitResolution::SVGA, CockpitResolution::VGA}) {
        const PixelSize size = resolutionInfo(res).pictureSize;
        if (picture.width == size.width && picture.height == size.height) return res;
    }
    throw Failed(input + " is " + std::to_string(picture.width) + "x" +
                 std::to_string(picture.height) +
                 "; the game's cockpit pictures are 640x480 (svga) and 320x200 (vga): give --res "
                 "and --resize "
                 "sharp|smooth to scale it");
}

// --dither is Floyd-Steinberg; --dither-method chooses; strength and
// serpentine scanning only mean something with a method.
Dithering ditheringFor(const Arguments& args) {
    // The method is settled first because the strength and --serpentine checks below depend on it.
    // --dither-method overrides --dither, so --dither --dither-method ordered gives ordered
    // dithering, and --serpentine is then refused.
    Dithering dithering;
    if (args.flag("--dither")) dithering.method = DitherMethod::FloydSteinberg;
    if (const std::string* word = args.option("--dither-method")) {
        const std::string method = lowered(*word);
        if (method == "fs")
            dithering.method = DitherMethod::FloydSteinberg;
        else if (method == "ordered")
            dithering.method = DitherMethod::Ordered;
        else
            throw BadUsage("--dither-method must be fs or ordered, not '" + *word + "'");
    }
    if (const std::string* word = args.option("--dither-strength")) {
        if (dithering.method == DitherMethod::None)
            throw BadUsage("--dither-strength needs --dither or --dither-method");
        // The text is checked before std::stoi sees it, so stoi can neither throw nor overflow: at
        // most three digits, then at most 100. "150" is refused, and "007" gives 7.
        if (word->empty() || word->size() > 3 ||
            word->find_first_not_of("0123456789") != std::string::npos || std::stoi(*word) > 100)
            throw BadUsage("--dither-strength must be a whole number from 0 to 100, not '" + *word +
                           "'");
        dithering.strength = std::stoi(*word);
    }
    if (args.flag("--serpentine")) {
        if (dithering.method != DitherMethod::FloydSteinberg)
            throw BadUsage(
                "--serpentine is for error diffusion: give --dither or --dither-method fs");
        dithering.serpentine = true;
    }
    return dithering;
}

PaletteEntries keptOutFor(const Arguments& args) {
    const std::string* word = args.option("--keep-out");
    if (!word) return {};
    try {
        const PaletteEntries entries = parsePaletteEntries(*word);
        // Thrown inside the try, so it is reported like a parse error, as a --keep-out usage
        // error.
        if (entries.all()) throw std::invalid_argument("it keeps out every colour of the palette");
        return entries;
    } catch (const std::invalid_argument& error) {
        throw BadUsage("--keep-out: " + std::string(error.what()));
    }
}

}  // namespace

int runImportPicture(const Arguments& args) {
    const std::string& input = args.positional[0];
    const std::string& output = args.positional[1];
    const std::string& paletteFile = *args.option("--palette-from");
    std::optional<ResizeFilter> resize;
    if (const std::string* word = args.option("--resize")) {
        const std::string filter = lowered(*word);
        if (filter == "sharp")
            resize = ResizeFilter::Sharp;
        else if (filter == "smooth")
            resize = ResizeFilter::Smooth;
        else
            throw BadUsage("--resize must be sharp or smooth, not '" + *word + "'");
    }
    const Dithering dithering = ditheringFor(args);
    const PaletteEntries keptOut = keptOutFor(args);
    // Used only for the size hint at the end; a method with strength 0 counts as undithered.
    const bool dithered = dithering.method != DitherMethod::None && dithering.strength > 0;
    // Refused before the palette or the picture is read.
    refuseGameFiles(output);

    const PcxPalette palette = paletteFrom(paletteFile);
    RgbPicture picture;
    try {
        // A read failure becomes Failed with the reader's message unchanged.
        picture = paintingReaders().readPictureFile(input, input);
    } catch (const PictureReadError& error) {
        throw Failed(error.what());
    }
    const CockpitResolution resolution = resolutionFor(args, picture, input);
    const PixelSize size = resolutionInfo(resolution).pictureSize;
    // Without --res, resolutionFor returns only a resolution matching the picture's size, so this
    // can fail only when --res names the other size and no --resize is given.
    if ((picture.width != size.width || picture.height != size.height) && !resize)
        throw Failed(input + " is " + std::to_string(picture.width) + "x" +
                     std::to_string(picture.height) + ", not " + std::to_string(size.width) + "x" +
                     std::to_string(size.height) + " as the game's " +
                     (resolution == CockpitResolution::SVGA ? "svga" : "vga") +
                     " cockpit picture is (640x480 svga, 320x200 vga): give --resize sharp|smooth "
                     "to scale it");

    // When --resize was absent the picture already has the target size, and Sharp is passed as the
    // filter value.
    const std::vector<std::uint8_t> pcx = importPicture(
        picture, palette,
        {size.width, size.height, dithering, resize.value_or(ResizeFilter::Sharp), keptOut});
    const fs::path inputs[] = {input, paletteFile};
    writeFileAtomically(output, pcx, inputs);

    // The PCX is already written whatever the answer; its size is only reported on standard error,
    // compared with what a layout file can hold.
    const bool fits = pcx.size() <= Zlt::PictureCapacity;
    std::fprintf(stderr, "%s: %zu bytes, %s a layout file (at most %zu bytes)%s\n",
                 escapedForTerminal(output).c_str(), pcx.size(), fits ? "fits in" : "too large for",
                 Zlt::PictureCapacity,
                 fits       ? ""
                 : dithered ? "; without --dither, or with fewer fine details, it packs smaller"
                            : "; fewer fine details (large even areas) make it pack smaller");
    return Success;
}

// export-palette P.pcx OUT: the picture's 256 colours as a paint program's
// palette file, the format chosen by OUT's extension.
int runExportPalette(const Arguments& args) {
    const std::string& input = args.positional[0];
    const std::string& output = args.positional[1];
    // The output's extension is checked before anything is read, so a bad name is a usage error.
    const std::optional<PaletteFileFormat> format = paletteFileFormat(output);
    if (!format)
        throw BadUsage(
            "OUT must end in .gpl (GIMP), .act (Adobe colour table), .pal (JASC) or .png "
            "(swatches): " +
            escapedForTerminal(output));
    refuseGameFiles(output);
    const PcxPalette palette = paletteFrom(input);
    std::vector<std::uint8_t> file;
    try {
        // The input's stem names the palette inside the file: cockpit.pcx gives "cockpit". Only a
        // PngError is caught here.
        file = paletteFile(palette, *format, fs::path(input).stem().string());
    } catch (const PngError& error) {
        throw Failed(error.what());
    }
    const fs::path inputs[] = {input};
    writeFileAtomically(output, file, inputs);
    return Success;
}

// decode-pcx OUT.png: the whole picture is decoded, then written as a PNG.
int runDecodePcxToPng(const Arguments& args) {
    const std::string& input = args.positional[0];
    const std::string& output = args.positional[1];
    std::vector<std::uint8_t> file;
    try {
        file = readFileBytes(input, maxPictureFileBytes);
    } catch (const FileReadError& error) {
        throw Failed("cannot read " + input + ": " + error.what());
    }
    // A PCX file starts with the byte 10, so an empty file or any other first byte is refused
    // before the bytes reach the painting reader.
    if (file.empty() || file[0] != 10) {
        // Said the way the streaming decode says it.
        throw Failed("cannot decode " + input + ": PcxError 1 (" + pcxErrorMeaning(1) + ")");
    }
    RgbPicture picture;
    try {
        picture = paintingReaders().decodePicture(file, input);
    } catch (const PictureReadError& error) {
        throw Failed(error.what());
    }
    const fs::path inputs[] = {input};
    // Unlike runDecodePcx, this path holds the whole picture and its PNG bytes in memory before
    // the atomic write.
    writeFileAtomically(output, encodePng(picture), inputs);
    return Success;
}

// The extension is compared without regard to case: out.PNG counts, while out.png.bak, whose
// extension is .bak, and a name with no extension do not.
bool namesPng(const std::string& output) {
    return lowered(fs::path(output).extension().string()) == ".png";
}

}  // namespace Pitwright::Cli
