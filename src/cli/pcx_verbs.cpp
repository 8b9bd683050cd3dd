// decode-pcx: a PCX picture as a binary PPM, the colours the program shows.
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "cli/verbs.h"
#include "core/atomic_file.h"
#include "core/pcx.h"

namespace Pitwright::Cli {

namespace {

// A PPM this large is no cockpit picture; refusing it keeps a tiny monochrome
// file from asking for gigabytes.
constexpr std::uint64_t maxPpmBytes = 1024ull * 1024 * 1024;

// Writes one top-down line of RGB triples.
void convertLine(const DecodedBitmap& bitmap, const std::uint8_t (*rgb)[3], int y, std::uint8_t* out) {
    const std::uint8_t* row = bitmap.topDownRow(y);
    const int width = bitmap.width;
    switch (bitmap.bitCount) {
    case 24:
        for (int x = 0; x < width; ++x, out += 3, row += 3) {
            out[0] = row[2];
            out[1] = row[1];
            out[2] = row[0];
        }
        break;
    case 8:
        for (int x = 0; x < width; ++x, out += 3) std::memcpy(out, rgb[row[x]], 3);
        break;
    case 4:
        for (int x = 0; x < width; ++x, out += 3) {
            const int index = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
            std::memcpy(out, rgb[index], 3);
        }
        break;
    default:
        for (int x = 0; x < width; ++x, out += 3) std::memcpy(out, rgb[(row[x / 8] >> (7 - x % 8)) & 1], 3);
        break;
    }
}

}  // namespace

int runDecodePcx(const std::vector<std::string>& args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: pitwright-cli decode-pcx IN.pcx OUT.ppm\n");
        return UsageError;
    }
    TPCX decoder;
    const std::optional<DecodedBitmap> bitmap = decoder.LoadFromFile(args[0]);
    if (!bitmap) {
        std::fprintf(stderr, "pitwright-cli: cannot decode %s: PcxError %d (%s)\n", args[0].c_str(),
                     decoder.PcxError, pcxErrorMeaning(decoder.PcxError));
        return Failure;
    }

    std::uint8_t rgb[256][3] = {};
    for (int i = 0; i < bitmap->colourCount(); ++i) {
        rgb[i][0] = bitmap->colourTable[4 * i + 2];
        rgb[i][1] = bitmap->colourTable[4 * i + 1];
        rgb[i][2] = bitmap->colourTable[4 * i];
    }
    const std::string header = "P6\n" + std::to_string(bitmap->width) + " " + std::to_string(bitmap->height) + "\n255\n";
    const std::uint64_t lineBytes = 3ull * static_cast<std::uint64_t>(bitmap->width);
    const std::uint64_t total = header.size() + lineBytes * static_cast<std::uint64_t>(bitmap->height);
    if (total > maxPpmBytes) {
        std::fprintf(stderr, "pitwright-cli: %s is too large to write as a PPM (%dx%d)\n", args[0].c_str(),
                     bitmap->width, bitmap->height);
        return Failure;
    }
    std::unique_ptr<std::uint8_t[]> ppm(new (std::nothrow) std::uint8_t[total]);
    if (!ppm) {
        std::fprintf(stderr, "pitwright-cli: not enough memory to convert %s\n", args[0].c_str());
        return Failure;
    }
    std::memcpy(ppm.get(), header.data(), header.size());
    for (int y = 0; y < bitmap->height; ++y) {
        convertLine(*bitmap, rgb, y, ppm.get() + header.size() + lineBytes * static_cast<std::uint64_t>(y));
    }
    try {
        writeFileAtomically(args[1], {ppm.get(), static_cast<std::size_t>(total)});
    } catch (const FileWriteError& error) {
        std::fprintf(stderr, "pitwright-cli: %s\n", error.what());
        return Failure;
    }
    return Success;
}

}  // namespace Pitwright::Cli
