// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes given to the decoder either make a bitmap whose
// sizes agree with each other or fail with an error code, and never touch
// memory outside the file or the output.
#include <cstdint>
#include <cstdlib>

#include "core/pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Pitwright::PcxPalette table{};
    Pitwright::PcxDecoder decoder(table);
    const auto bitmap = decoder.LoadFromMemory({data, size});
    if (!bitmap) {
        if (decoder.PcxError < 1 || decoder.PcxError > 3) std::abort();
        return 0;
    }
    const std::size_t colours = bitmap->bitCount <= 8 ? std::size_t{1} << bitmap->bitCount : 0;
    const bool consistent = decoder.PcxError == 0 && bitmap->width > 0 && bitmap->height > 0 &&
                            bitmap->stride % 4 == 0 &&
                            static_cast<std::uint64_t>(bitmap->stride) * 8 >=
                                static_cast<std::uint64_t>(bitmap->width) *
                                    static_cast<std::uint64_t>(bitmap->bitCount) &&
                            bitmap->pixels.size() == static_cast<std::size_t>(bitmap->stride) *
                                                         static_cast<std::size_t>(bitmap->height) &&
                            bitmap->colourTable.size() == 4 * colours;
    if (!consistent) std::abort();
    // Reading every pixel lets the sanitizers see memory that was never written.
    unsigned sum = 0;
    for (std::uint8_t byte : bitmap->pixels) sum += byte;
    if (sum == 0xFFFFFFFFu) std::abort();
    return 0;
}
