// SPDX-License-Identifier: GPL-3.0-or-later
#include "painting/openraster.h"

#include <expat.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>

namespace Pitwright {

namespace {

// The exact content the mimetype entry must hold. encodeOpenRaster writes it stored as the first
// entry, which lets isOpenRaster find it at a fixed place.
constexpr std::string_view MimeType = "image/openraster";
// These caps bound what one file can make the reader do: stack.xml up to 1 MiB, each layer PNG up
// to 256 MiB, all entries read together up to 1 GiB, and at most 1000 stacks and layers nested at
// most 32 deep.
constexpr std::uint64_t StackXmlLimit = 1u << 20;
constexpr std::uint64_t LayerPngLimit = 256u << 20;
constexpr std::uint64_t TotalLimit = 1u << 30;
constexpr int MaxNodes = 1000;
constexpr int MaxDepth = 32;
// Pixels decoded from all layers together, and canvases of half-opaque
// stacks: a small zip must not keep the reader busy for minutes.
constexpr std::uint64_t MaxLayerPixels = 500'000'000;
// Bytes of the extra canvases held at once by nested half-opaque stacks, as counted in
// Compositor::drawStack.
constexpr std::uint64_t MaxStackCanvasBytes = 1u << 30;
// Far outside any picture the import takes, still safe to add to a size.
constexpr int MaxOffset = 1 << 20;

// --- reading -------------------------------------------------------------

// The zip's bytes as minizip's file: read-only, or a growing buffer to write.
struct MemoryFile {
    std::span<const std::uint8_t> input;
    // This is set only when writing. Then length, reads and writes all go to this vector and
    // `input` is unused.
    std::vector<std::uint8_t>* output = nullptr;
    // The current position, shared by the read, write, tell and seek callbacks.
    std::uint64_t at = 0;
};

std::uint64_t memoryLength(const MemoryFile& file) {
    return file.output ? file.output->size() : file.input.size();
}

// The MemoryFile passed as opaque becomes the stream handed to every other callback, so the file
// name and mode are ignored.
voidpf ZCALLBACK memoryOpen(voidpf opaque, const void*, int) {
    return opaque;
}

uLong ZCALLBACK memoryRead(voidpf, voidpf stream, void* buffer, uLong size) {
    auto& file = *static_cast<MemoryFile*>(stream);
    const std::uint64_t length = memoryLength(file);
    // At or past the end nothing is read. Otherwise the count is cut to what remains, so asking
    // for 100 bytes with 30 left returns 30.
    if (file.at >= length) return 0;
    const auto count = static_cast<uLong>(std::min<std::uint64_t>(size, length - file.at));
    const std::uint8_t* from = file.output ? file.output->data() : file.input.data();
    std::copy_n(from + file.at, count, static_cast<std::uint8_t*>(buffer));
    file.at += count;
    return count;
}

uLong ZCALLBACK memoryWrite(voidpf, voidpf stream, const void* buffer, uLong size) {
    auto& file = *static_cast<MemoryFile*>(stream);
    // A read-only file takes no bytes. A write past the end first grows the buffer with zeros up
    // to the new end.
    if (!file.output) return 0;
    if (file.output->size() < file.at + size) file.output->resize(file.at + size);
    std::copy_n(static_cast<const std::uint8_t*>(buffer), size, file.output->data() + file.at);
    file.at += size;
    return size;
}

ZPOS64_T ZCALLBACK memoryTell(voidpf, voidpf stream) {
    return static_cast<MemoryFile*>(stream)->at;
}

long ZCALLBACK memorySeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto& file = *static_cast<MemoryFile*>(stream);
    const std::uint64_t base = origin == ZLIB_FILEFUNC_SEEK_SET   ? 0
                               : origin == ZLIB_FILEFUNC_SEEK_CUR ? file.at
                                                                  : memoryLength(file);
    // The offset is tested on its own first so that base + offset cannot wrap around. Any target
    // past the end is refused, which keeps the position within the bytes.
    if (offset > memoryLength(file) || base + offset > memoryLength(file)) return -1;
    file.at = base + offset;
    return 0;
}

int ZCALLBACK memoryClose(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK memoryError(voidpf, voidpf) {
    return 0;
}

// The table ties minizip to one MemoryFile, so `file` must outlive the zip handle opened with it.
zlib_filefunc64_def memoryFunctions(MemoryFile& file) {
    zlib_filefunc64_def functions{};
    functions.zopen64_file = memoryOpen;
    functions.zread_file = memoryRead;
    functions.zwrite_file = memoryWrite;
    functions.ztell64_file = memoryTell;
    functions.zseek64_file = memorySeek;
    functions.zclose_file = memoryClose;
    functions.zerror_file = memoryError;
    functions.opaque = &file;
    return functions;
}

class ZipReader {
public:
    // file_ keeps its own copy of the span, and minizip holds its address. That is why copying the
    // reader is deleted.
    explicit ZipReader(std::span<const std::uint8_t> file) : file_{file} {
        zlib_filefunc64_def functions = memoryFunctions(file_);
        archive_ = unzOpen2_64("", &functions);
        if (!archive_) throw OpenRasterError("it is no readable zip");
    }
    ~ZipReader() { unzClose(archive_); }
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // The lookup uses the exact, case-sensitive name.
    bool has(const std::string& name) { return unzLocateFile(archive_, name.c_str(), 1) == UNZ_OK; }

    // The entry's bytes, refused past `limit` whatever its header claims.
    std::vector<std::uint8_t> read(const std::string& name, std::uint64_t limit) {
        if (unzLocateFile(archive_, name.c_str(), 1) != UNZ_OK)
            throw OpenRasterError("it has no " + name);
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(archive_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw OpenRasterError(name + " is damaged");
        // The header's size is checked first. The loop below also counts the bytes actually
        // inflated, since a header can claim less than the entry holds.
        if (info.uncompressed_size > limit)
            throw OpenRasterError(name + " is larger than " + std::to_string(limit) + " bytes");
        if (unzOpenCurrentFile(archive_) != UNZ_OK)
            throw OpenRasterError("cannot open " + name + ": it is damaged or encrypted");
        std::vector<std::uint8_t> bytes;
        // Bytes are read in 64 KiB chunks. Reading stops as soon as the entry passes `limit` or
        // the reader's running total passes TotalLimit.
        std::uint8_t chunk[65536];
        for (;;) {
            const int got = unzReadCurrentFile(archive_, chunk, sizeof chunk);
            if (got < 0) {
                unzCloseCurrentFile(archive_);
                throw OpenRasterError("cannot read " + name + ": it is damaged");
            }
            if (got == 0) break;
            bytes.insert(bytes.end(), chunk, chunk + got);
            // read_ sums every entry this reader has read. So many entries, each under its own
            // limit, still cannot together exceed TotalLimit.
            read_ += static_cast<std::uint64_t>(got);
            if (bytes.size() > limit || read_ > TotalLimit) {
                unzCloseCurrentFile(archive_);
                throw OpenRasterError(bytes.size() > limit
                                          ? name + " is larger than " + std::to_string(limit) +
                                                " bytes"
                                          : "its entries hold more than " +
                                                std::to_string(TotalLimit) + " bytes together");
            }
        }
        // Also where a wrong check sum shows.
        if (unzCloseCurrentFile(archive_) != UNZ_OK) throw OpenRasterError(name + " is damaged");
        return bytes;
    }

private:
    MemoryFile file_;
    unzFile archive_ = nullptr;
    // Bytes inflated so far across all read calls on this reader.
    std::uint64_t read_ = 0;
};

// One element of stack.xml: a stack (with children) or a layer (with src).
struct StackNode {
    bool isStack = false;
    std::string name;
    std::string src;
    int x = 0;
    int y = 0;
    // Clamped to 0..1 while parsing. At 0, drawStack skips the node.
    double opacity = 1;
    bool visible = true;
    // Empty when the attribute is absent, which sourceOverOnly treats as source over.
    std::string compositeOp;
    std::vector<StackNode> children;
};

struct StackXml {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
    bool sawImage = false;
    StackNode root;                // the image's stack
    // These are pointers into root and its children. The vector only ever holds ancestors of the
    // next element, so a push_back on a parent's children (which moves only finished siblings)
    // leaves them valid.
    std::vector<StackNode*> open;  // the elements being read, innermost last
    // Stacks and layers seen so far, counted against MaxNodes.
    int nodes = 0;
    // The handlers set this at the first problem. Once it is set, later elements are ignored and
    // parseStackXml throws it.
    std::string problem;
};

std::optional<long long> integerValue(std::string_view text) {
    long long value = 0;
    // The whole text must be a number: "12px" and " 12" fail, as does a value outside long long.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> realValue(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Besides text that is not wholly a number, infinities and NaN are refused.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// A layer's picture is an entry of the zip named plainly: relative, no
// parent folders, no backslashes or control characters.
bool isPlainEntryName(std::string_view name) {
    // Empty names, absolute names and names over 1024 characters are refused.
    if (name.empty() || name.front() == '/' || name.size() > 1024) return false;
    for (const char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':') return false;
    std::size_t start = 0;
    // The name is split at each slash. "data/layer1.png" passes, while "a//b", "a/" and
    // "data/../x" each yield an empty, "." or ".." part and fail; the loop ends once start moves
    // past the end.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

void XMLCALL startElement(void* data, const XML_Char* element, const XML_Char** attributes) {
    auto& xml = *static_cast<StackXml*>(data);
    if (!xml.problem.empty()) return;
    const std::string_view name = element;
    const auto fail = [&](std::string problem) {
        xml.problem = std::move(problem);
        // Stopped by the caller once the parse returns.
    };
    // The image element may appear only once, at the top. Only w and h are read from it, each an
    // integer of at least 1; its other attributes are ignored.
    if (name == "image") {
        if (xml.sawImage || !xml.open.empty()) return fail("stack.xml has an image inside another");
        xml.sawImage = true;
        for (int i = 0; attributes[i]; i += 2) {
            const std::string_view key = attributes[i];
            const auto value = integerValue(attributes[i + 1]);
            if ((key == "w" || key == "h") && (!value || *value < 1))
                return fail("stack.xml gives the picture no size");
            if (key == "w") xml.width = static_cast<std::uint64_t>(*value);
            if (key == "h") xml.height = static_cast<std::uint64_t>(*value);
        }
        return;
    }
    if (name != "stack" && name != "layer") return;  // text, filters: not drawn
    if (!xml.sawImage) return fail("stack.xml holds layers outside its image");
    // The count and depth are checked before the node is built, so a large or deep stack.xml is
    // stopped at the first element over a cap.
    if (++xml.nodes > MaxNodes)
        return fail("stack.xml holds more than " + std::to_string(MaxNodes) + " layers and stacks");
    if (static_cast<int>(xml.open.size()) >= MaxDepth)
        return fail("stack.xml nests stacks more than " + std::to_string(MaxDepth) + " deep");
    StackNode node;
    node.isStack = name == "stack";
    for (int i = 0; attributes[i]; i += 2) {
        const std::string_view key = attributes[i];
        const std::string_view value = attributes[i + 1];
        if (key == "name") node.name = value;
        if (key == "src") node.src = value;
        if (key == "composite-op") node.compositeOp = value;
        if (key == "visibility") node.visible = value != "hidden";
        if (key == "x" || key == "y") {
            const auto number = integerValue(value);
            // An offset must be an integer within ±MaxOffset: x="-5" is kept, while x="2000000" or
            // x="1.5" fails.
            if (!number || *number < -MaxOffset || *number > MaxOffset)
                return fail("stack.xml places a layer at " + std::string(value));
            (key == "x" ? node.x : node.y) = static_cast<int>(*number);
        }
        if (key == "opacity") {
            const auto number = realValue(value);
            if (!number) return fail("stack.xml gives a layer the opacity " + std::string(value));
            node.opacity = std::clamp(*number, 0.0, 1.0);
        }
    }
    // A layer needs a src naming a plain entry. An absent src stays empty and is refused.
    if (!node.isStack && !isPlainEntryName(node.src))
        return fail("stack.xml names a layer picture \"" + node.src.substr(0, 80) +
                    "\" that is no plain entry of the file");
    // The first stack becomes the root. Once the root has closed, any further top-level stack or
    // layer is refused.
    if (xml.open.empty()) {
        if (!node.isStack) return fail("stack.xml has a layer outside any stack");
        if (xml.root.isStack) return fail("stack.xml has two stacks at the top");
        xml.root = std::move(node);
        xml.open.push_back(&xml.root);
        return;
    }
    StackNode* parent = xml.open.back();
    if (!parent->isStack) return fail("stack.xml has something inside a layer");
    parent->children.push_back(std::move(node));
    // Each stack and layer is pushed here and popped by endElement, so open mirrors the element
    // nesting.
    xml.open.push_back(&parent->children.back());
}

void XMLCALL endElement(void* data, const XML_Char* element) {
    auto& xml = *static_cast<StackXml*>(data);
    const std::string_view name = element;
    // Once a problem is set nothing is popped, because startElement has stopped pushing as well.
    if ((name == "stack" || name == "layer") && !xml.open.empty() && xml.problem.empty())
        xml.open.pop_back();
}

// Any document type declaration makes the whole stack.xml be refused.
void XMLCALL refuseDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    static_cast<StackXml*>(data)->problem = "stack.xml declares a document type";
}

StackXml parseStackXml(const std::vector<std::uint8_t>& text) {
    StackXml xml;
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreate(nullptr), &XML_ParserFree);
    if (!parser) throw OpenRasterError("cannot read stack.xml: out of memory");
    XML_SetUserData(parser.get(), &xml);
    XML_SetElementHandler(parser.get(), startElement, endElement);
    XML_SetStartDoctypeDeclHandler(parser.get(), refuseDoctype);
    // The whole entry is parsed in one call. A problem found by a handler is reported before
    // Expat's own error code.
    const auto status = XML_Parse(parser.get(), reinterpret_cast<const char*>(text.data()),
                                  static_cast<int>(text.size()), XML_TRUE);
    if (!xml.problem.empty()) throw OpenRasterError(xml.problem);
    if (status != XML_STATUS_OK)
        throw OpenRasterError(std::string("stack.xml is no well-formed XML (") +
                              XML_ErrorString(XML_GetErrorCode(parser.get())) + ")");
    if (!xml.sawImage || xml.width == 0 || xml.height == 0)
        throw OpenRasterError("stack.xml gives the picture no size");
    if (!xml.root.isStack) throw OpenRasterError("stack.xml has no stack of layers");
    return xml;
}

// Whether every visible layer blends as "source over", the one way this
// reader composites.
bool sourceOverOnly(const StackNode& node) {
    // A hidden node is passed with all its children, whatever they blend with.
    if (!node.visible) return true;
    if (!node.compositeOp.empty() && node.compositeOp != "svg:src-over") return false;
    return std::all_of(node.children.begin(), node.children.end(), sourceOverOnly);
}

struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // not premultiplied, transparent at first
};

// Source over: the layer at (left, top) with its own opacity times `opacity`.
void drawOver(Canvas& canvas, const RgbaPicture& layer, int left, int top, double opacity) {
    // Only the overlap of layer and canvas is drawn. For example, a 10x10 layer at (-3, 5) on a
    // 100x100 canvas covers x 0..6 and y 5..14.
    const int x0 = std::max(0, left), y0 = std::max(0, top);
    const int x1 = std::min(canvas.width, left + layer.width);
    const int y1 = std::min(canvas.height, top + layer.height);
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* from =
            layer.rgba.data() + 4 * (static_cast<std::size_t>(y - top) * layer.width + (x0 - left));
        std::uint8_t* to =
            canvas.rgba.data() + 4 * (static_cast<std::size_t>(y) * canvas.width + x0);
        for (int x = x0; x < x1; ++x, from += 4, to += 4) {
            // Worked example: a source at 0.5 over an opaque pixel gives below = 0.5 and alpha =
            // 1, so each channel is the plain average. Over a transparent pixel, below is 0 and
            // the source colour is kept unchanged.
            const double source = from[3] / 255.0 * opacity;
            // After this skip, source is above zero, so alpha is never zero in the division below.
            if (source <= 0) continue;
            const double below = to[3] / 255.0 * (1 - source);
            const double alpha = source + below;
            for (int c = 0; c < 3; ++c)
                to[c] = static_cast<std::uint8_t>(
                    std::lround((from[c] * source + to[c] * below) / alpha));
            to[3] = static_cast<std::uint8_t>(std::lround(alpha * 255));
        }
    }
}

class Compositor {
public:
    Compositor(ZipReader& zip, const std::function<void(std::uint64_t, std::uint64_t)>& checkSize)
        : zip_(zip), checkSize_(checkSize) {}

    // The stack's visible children, bottom first, onto the canvas; a stack
    // that is not fully opaque is drawn on its own canvas first.
    void drawStack(const StackNode& stack, Canvas& canvas) {
        // stack.xml lists children top first, so they are walked in reverse to draw the bottom one
        // first.
        for (auto child = stack.children.rbegin(); child != stack.children.rend(); ++child) {
            if (!child->visible || child->opacity <= 0) continue;
            if (!child->isStack) {
                drawOver(canvas, layerPicture(child->src), child->x, child->y, child->opacity);
                continue;
            }
            // A fully opaque stack draws straight onto the same canvas and needs no canvas of its
            // own.
            if (child->opacity >= 1) {
                drawStack(*child, canvas);
                continue;
            }
            // The bytes of all half-opaque canvases alive at once are added before allocating and
            // given back afterwards, so deep nesting is what reaches the cap. For example, each
            // level on a 1000x1000 picture adds 4,000,000 bytes.
            canvasBytes_ += canvas.rgba.size();
            if (canvasBytes_ > MaxStackCanvasBytes)
                throw OpenRasterError("its half-opaque stacks need more than " +
                                      std::to_string(MaxStackCanvasBytes) + " bytes");
            Canvas own{canvas.width, canvas.height,
                       std::vector<std::uint8_t>(canvas.rgba.size(), 0)};
            drawStack(*child, own);
            canvasBytes_ -= canvas.rgba.size();
            // The stack's result is drawn once with the stack's opacity, so its layers fade
            // together rather than one by one.
            drawOver(canvas, RgbaPicture{own.width, own.height, std::move(own.rgba)}, 0, 0,
                     child->opacity);
        }
    }

private:
    // Each call reads and decodes the entry again, so a src shared by two layers counts twice
    // toward MaxLayerPixels.
    RgbaPicture layerPicture(const std::string& src) {
        const std::vector<std::uint8_t> png = zip_.read(src, LayerPngLimit);
        try {
            // The size callback runs before pixels are decoded. The caller's checkSize may raise
            // first; after it, the running pixel total is checked.
            return decodePng(png, [&](std::uint32_t width, std::uint32_t height) {
                checkSize_(width, height);
                pixels_ += std::uint64_t{width} * height;
                if (pixels_ > MaxLayerPixels)
                    throw OpenRasterError("its layers hold more than " +
                                          std::to_string(MaxLayerPixels) + " pixels together");
            });
        } catch (const PngError& error) {
            throw OpenRasterError("its layer " + src + " is no readable PNG (" + error.what() +
                                  ")");
        }
    }

    ZipReader& zip_;
    // This is a reference, so the function passed to the constructor must outlive the compositor.
    const std::function<void(std::uint64_t, std::uint64_t)>& checkSize_;
    std::uint64_t pixels_ = 0;
    std::uint64_t canvasBytes_ = 0;
};

// --- writing -------------------------------------------------------------

std::string xmlEscaped(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                // Control characters have no place in an attribute.
                escaped += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return escaped;
}

// The merged picture shrunk to fit 256x256 (the nearest pixel), as the
// format's thumbnail.
RgbaPicture thumbnailOf(const RgbaPicture& merged) {
    // The scale only ever shrinks. For example, 1024x512 gives scale 0.25 and a 256x128 thumbnail
    // whose pixel (10, 3) copies (40, 12), while a 100x50 picture stays 100x50.
    const double scale = std::min(1.0, 256.0 / std::max(merged.width, merged.height));
    RgbaPicture small;
    small.width = std::max(1, static_cast<int>(merged.width * scale));
    small.height = std::max(1, static_cast<int>(merged.height * scale));
    small.rgba.resize(4 * static_cast<std::size_t>(small.width) * small.height);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x) {
            // The min keeps the truncated x / scale inside the source picture.
            const int fromX = std::min(merged.width - 1, static_cast<int>(x / scale));
            const int fromY = std::min(merged.height - 1, static_cast<int>(y / scale));
            std::copy_n(
                merged.rgba.data() + 4 * (static_cast<std::size_t>(fromY) * merged.width + fromX),
                4, small.rgba.data() + 4 * (static_cast<std::size_t>(y) * small.width + x));
        }
    return small;
}

class ZipWriter {
public:
    // bytes_ is declared before file_, so it exists when file_ stores its address. memoryWrite
    // then grows it as the zip is written.
    ZipWriter() : file_{{}, &bytes_} {
        zlib_filefunc64_def functions = memoryFunctions(file_);
        archive_ = zipOpen2_64("", APPEND_STATUS_CREATE, nullptr, &functions);
        if (!archive_) throw OpenRasterError("cannot make the zip");
    }
    ~ZipWriter() {
        if (archive_) zipClose(archive_, nullptr);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    // Stored entries are not deflated (the mimetype must not be; PNGs gain
    // nothing). No extra fields: the mimetype's bytes stand at offset 38.
    void add(const std::string& name, const std::vector<std::uint8_t>& bytes, bool store) {
        // One fixed date: the same template twice is the same file.
        zip_fileinfo info{};
        info.tmz_date.tm_mday = 1;
        info.tmz_date.tm_year = 1980;
        // Method and level 0 mean the entry is stored; otherwise it is deflated at the default
        // level. Each entry is opened, written in one call and closed.
        if (zipOpenNewFileInZip64(archive_, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  store ? 0 : Z_DEFLATED, store ? 0 : Z_DEFAULT_COMPRESSION,
                                  0) != ZIP_OK ||
            zipWriteInFileInZip(archive_, bytes.data(), static_cast<unsigned>(bytes.size())) !=
                ZIP_OK ||
            zipCloseFileInZip(archive_) != ZIP_OK)
            throw OpenRasterError("cannot make the zip entry " + name);
    }

    std::vector<std::uint8_t> finish() {
        const int closed = zipClose(archive_, nullptr);
        // archive_ is set to null so the destructor does not close the archive a second time.
        // bytes_ is moved out, so finish is the last call.
        archive_ = nullptr;
        if (closed != ZIP_OK) throw OpenRasterError("cannot make the zip");
        return std::move(bytes_);
    }

private:
    std::vector<std::uint8_t> bytes_;
    MemoryFile file_;
    zipFile archive_ = nullptr;
};

std::vector<std::uint8_t> bytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> pngOf(const RgbaPicture& picture) {
    try {
        return encodePng(picture);
    } catch (const PngError& error) {
        throw OpenRasterError(error.what());
    }
}

}  // namespace

std::vector<std::uint8_t> readOpenRasterEntry(std::span<const std::uint8_t> file,
                                              const std::string& name, std::uint64_t limit) {
    ZipReader zip(file);
    return zip.read(name, limit);
}

bool isOpenRaster(std::span<const std::uint8_t> file) {
    // A local file header (30 bytes) naming "mimetype", stored, its content right behind.
    static constexpr std::string_view header = "PK\x03\x04";
    // A file shorter than the header, the eight-byte name and the mimetype text cannot hold them.
    if (file.size() < 30 + 8 + MimeType.size()) return false;
    const auto text = [&](std::size_t at, std::size_t length) {
        return std::string_view(reinterpret_cast<const char*>(file.data()) + at, length);
    };
    // Bytes 8–9 give the compression method (0, stored), 26–27 the name length (8), and 28–29 the
    // extra-field length, which moves where the content starts. With no extra field, the content
    // starts at 38.
    return text(0, 4) == header && file[8] == 0 && file[9] == 0 && file[26] == 8 && file[27] == 0 &&
           text(30, 8) == "mimetype" &&
           text(30 + 8 + (file[28] | file[29] << 8), MimeType.size()) == MimeType;
}

RgbaPicture decodeOpenRaster(std::span<const std::uint8_t> file,
                             const std::function<void(std::uint64_t, std::uint64_t)>& checkSize) {
    ZipReader zip(file);
    // The mimetype is read first and must match exactly, with at most 256 bytes accepted.
    const std::vector<std::uint8_t> mimetype = zip.read("mimetype", 256);
    if (std::string_view(reinterpret_cast<const char*>(mimetype.data()), mimetype.size()) !=
        MimeType)
        throw OpenRasterError("its mimetype is not " + std::string(MimeType));
    const StackXml xml = parseStackXml(zip.read("stack.xml", StackXmlLimit));
    // The size from stack.xml is passed to checkSize before anything is decoded or allocated.
    checkSize(xml.width, xml.height);
    if (!sourceOverOnly(xml.root)) {
        // Blending modes are the paint program's: its own merged picture shows them.
        if (!zip.has("mergedimage.png"))
            throw OpenRasterError(
                "its layers blend in ways other than \"source over\" and it "
                "has no merged picture");
        RgbaPicture merged;
        try {
            merged = decodePng(
                zip.read("mergedimage.png", LayerPngLimit),
                [&](std::uint32_t width, std::uint32_t height) { checkSize(width, height); });
        } catch (const PngError& error) {
            throw OpenRasterError(std::string("its merged picture is no readable PNG (") +
                                  error.what() + ")");
        }
        if (static_cast<std::uint64_t>(merged.width) != xml.width ||
            static_cast<std::uint64_t>(merged.height) != xml.height)
            throw OpenRasterError("its merged picture is not the picture's size");
        return merged;
    }
    // The canvas starts transparent at stack.xml's size. The int casts and the 4 * width * height
    // allocation depend on checkSize having refused larger sizes.
    Canvas canvas{static_cast<int>(xml.width), static_cast<int>(xml.height),
                  std::vector<std::uint8_t>(4 * xml.width * xml.height, 0)};
    Compositor(zip, checkSize).drawStack(xml.root, canvas);
    return {canvas.width, canvas.height, std::move(canvas.rgba)};
}

std::vector<std::uint8_t> encodeOpenRaster(int width, int height,
                                           const std::vector<OpenRasterStack>& stacks,
                                           const RgbaPicture& merged) {
    ZipWriter zip;
    // The mimetype is written first and stored, matching the layout isOpenRaster checks.
    zip.add("mimetype", bytesOf(MimeType), true);
    std::string xml = "<?xml version='1.0' encoding='UTF-8'?>\n<image version=\"0.0.5\" w=\"" +
                      std::to_string(width) + "\" h=\"" + std::to_string(height) + "\">\n<stack>\n";
    // Layers are numbered across all stacks. Their PNGs are kept aside so that stack.xml is added
    // to the zip before them.
    int number = 0;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> pictures;
    for (const OpenRasterStack& stack : stacks) {
        // An unnamed stack adds no stack element; its layers go straight into the root stack.
        if (!stack.name.empty()) xml += "<stack name=\"" + xmlEscaped(stack.name) + "\">\n";
        for (const OpenRasterLayer& layer : stack.layers) {
            const std::string src = "data/layer" + std::to_string(++number) + ".png";
            xml += "<layer name=\"" + xmlEscaped(layer.name) + "\" src=\"" + src + "\" x=\"" +
                   std::to_string(layer.x) + "\" y=\"" + std::to_string(layer.y) +
                   "\" opacity=\"1.0\" visibility=\"" + (layer.visible ? "visible" : "hidden") +
                   "\" composite-op=\"svg:src-over\"/>\n";
            pictures.emplace_back(src, pngOf(layer.pixels));
        }
        if (!stack.name.empty()) xml += "</stack>\n";
    }
    xml += "</stack>\n</image>\n";
    // stack.xml is deflated, while the layer, merged and thumbnail PNGs are stored.
    zip.add("stack.xml", bytesOf(xml), false);
    for (const auto& [name, png] : pictures) zip.add(name, png, true);
    zip.add("mergedimage.png", pngOf(merged), true);
    zip.add("Thumbnails/thumbnail.png", pngOf(thumbnailOf(merged)), true);
    return zip.finish();
}

}  // namespace Pitwright
