// SPDX-License-Identifier: GPL-3.0-or-later
// decode-pcx: a PCX picture as a binary PPM, the colours the program shows
// (a PNG when the output's name ends in .png: picture_verbs).
// The picture goes out line by line as it is decoded, through a buffer of a
// few dozen kilobytes, so a big one never sits in memory whole.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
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
constexpr std::size_t chunkBytes = 64 * 1024;

// Writes one line of RGB triples, plus one byte of scratch past them.
void convertLine(const std::uint8_t* row, int bitCount, int width, const std::uint32_t* rgbx,
                 std::uint8_t* out) {
    switch (bitCount) {
        case 24:
            for (int x = 0; x < width; ++x, out += 3, row += 3) {
                out[0] = row[2];
                out[1] = row[1];
                out[2] = row[0];
            }
            break;
        case 8:
            // Four bytes stored, three kept: the next pixel overwrites the fourth.
            for (int x = 0; x < width; ++x, out += 3) std::memcpy(out, &rgbx[row[x]], 4);
            break;
        case 4:
            for (int x = 0; x < width; ++x, out += 3) {
                const int index = (x % 2 == 0) ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
                std::memcpy(out, &rgbx[index], 4);
            }
            break;
        default:
            for (int x = 0; x < width; ++x, out += 3)
                std::memcpy(out, &rgbx[(row[x / 8] >> (7 - x % 8)) & 1], 4);
            break;
    }
}

class PpmWriter : public PcxLineSink {
public:
    PpmWriter(const std::string& input, const std::string& output)
        : input_(input), output_(output) {}

    bool begin(const DecodedBitmap& picture) override {
        width_ = picture.width;
        bitCount_ = picture.bitCount;
        for (int i = 0; i < picture.colourCount(); ++i) {
            const std::uint8_t* entry = picture.colourTable.data() + 4 * i;
            const std::uint8_t bytes[4] = {entry[2], entry[1], entry[0], 0};
            std::memcpy(&rgbx_[i], bytes, 4);
        }
        const std::string header = "P6\n" + std::to_string(picture.width) + " " +
                                   std::to_string(picture.height) + "\n255\n";
        lineBytes_ = 3 * static_cast<std::size_t>(picture.width);
        const std::uint64_t total =
            header.size() + std::uint64_t{lineBytes_} * static_cast<std::uint64_t>(picture.height);
        if (total > maxPpmBytes) {
            error_ = input_ + " is too large to write as a PPM (" + std::to_string(picture.width) +
                     "x" + std::to_string(picture.height) + ")";
            return false;
        }
        try {
            buffer_.resize(std::max(chunkBytes, lineBytes_ + 1));
            if (output_ == "-") {
                writer_.emplace(AtomicFileWriter::StandardOutput{});
            } else {
                const std::filesystem::path input = input_;
                writer_.emplace(output_, std::span(&input, 1));
            }
        } catch (const FileWriteError& error) {
            return fail(error);
        } catch (const std::bad_alloc&) {
            error_ = "not enough memory to convert " + input_;
            return false;
        }
        std::memcpy(buffer_.data(), header.data(), header.size());
        used_ = header.size();
        return true;
    }

    bool line(int, const std::uint8_t* row) override {
        if (buffer_.size() - used_ < lineBytes_ + 1 && !flush()) return false;
        convertLine(row, bitCount_, width_, rgbx_, buffer_.data() + used_);
        used_ += lineBytes_;
        return true;
    }

    // After the last line: the file takes the target's place.
    bool finish() {
        if (!flush()) return false;
        try {
            writer_->commit();
        } catch (const FileWriteError& error) {
            return fail(error);
        }
        return true;
    }

    // Why the writer stopped the decode; empty when it did not.
    const std::string& error() const { return error_; }

private:
    bool flush() {
        try {
            writer_->write({buffer_.data(), used_});
        } catch (const FileWriteError& error) {
            return fail(error);
        }
        used_ = 0;
        return true;
    }
    bool fail(const FileWriteError& error) {
        error_ = error.what();
        return false;
    }

    std::string input_;
    std::string output_;
    std::string error_;
    int width_ = 0;
    int bitCount_ = 0;
    std::size_t lineBytes_ = 0;
    std::uint32_t rgbx_[256] = {};
    std::vector<std::uint8_t> buffer_;
    std::size_t used_ = 0;
    // Removes its temporary file unless committed.
    std::optional<AtomicFileWriter> writer_;
};

}  // namespace

bool namesPng(const std::string& output);
int runDecodePcxToPng(const Arguments& args);

int runDecodePcx(const Arguments& args) {
    if (namesPng(args.positional[1])) return runDecodePcxToPng(args);
    const std::string& input = args.positional[0];
    PcxDecoder decoder;
    PpmWriter ppm(input, args.positional[1]);
    if (!decoder.StreamFromFile(input, ppm)) {
        // PcxError 0: the writer stopped the decode and has said why.
        if (decoder.PcxError == PcxDecoder::None) throw Failed(ppm.error());
        throw Failed("cannot decode " + input + ": PcxError " + std::to_string(decoder.PcxError) +
                     " (" + pcxErrorMeaning(decoder.PcxError) + ")");
    }
    if (!ppm.finish()) throw Failed(ppm.error());
    return Success;
}

}  // namespace Pitwright::Cli
