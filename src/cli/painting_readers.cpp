// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/painting_readers.h"

#include <string>
#include <system_error>
#include <vector>

#include "cli/verbs.h"

#ifndef PITWRIGHT_PAINTING_LINKED
#include <dlfcn.h>
#endif

namespace Pitwright::Cli {

#ifdef PITWRIGHT_PAINTING_LINKED

// A static tool has the reader inside.
const PaintingReaders& paintingReaders() {
    return *pitwrightPaintingReaders();
}

#else

namespace {

const PaintingReaders* loadPaintingReaders() {
    // Only the two places an installation or a build puts it, found from
    // where the tool itself runs; never a search path.
    std::error_code error;
    // /proc/self/exe gives the running binary's real path, so a symbolic link to the tool still
    // leads to the folder it was installed in.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) throw Failed("cannot find the readers of paintings: " + error.message());
    const std::filesystem::path folder = program.parent_path();
    // The installed module folder is tried before the binary's own folder.
    const std::vector<std::filesystem::path> places{
        folder / PITWRIGHT_PAINTING_MODULE_DIR_FROM_BINDIR / PaintingModuleFileName,
        folder / PaintingModuleFileName};
    std::string why;
    for (const std::filesystem::path& place : places) {
        if (!std::filesystem::is_regular_file(place, error)) continue;
        // RTLD_NOW resolves every symbol at load, so a module with unresolved symbols fails here.
        // A failed place records its reason, and the next place is tried.
        void* module = ::dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* message = ::dlerror();
            why = message ? message : place.string();
            continue;
        }
        using Entry = const PaintingReaders* (*)();
        const auto entry = reinterpret_cast<Entry>(::dlsym(module, PaintingModuleEntry));
        const PaintingReaders* readers = entry ? entry() : nullptr;
        // A module whose entry is missing or reports another version is closed, and the next place
        // is tried; `why` keeps the reason from the last place that failed.
        if (readers && readers->version == PaintingReadersVersion) return readers;
        why = place.string() + " is from another build";
        ::dlclose(module);
    }
    if (why.empty())
        why = std::string(PaintingModuleFileName) + " is not installed beside the tool";
    throw Failed("cannot load the readers of paintings: " + why);
}

}  // namespace

const PaintingReaders& paintingReaders() {
    // Initialised once, safely across threads; if loading throws, the next call tries again. A
    // loaded module is never closed, so the table stays valid.
    static const PaintingReaders* readers = loadPaintingReaders();
    return *readers;
}

#endif

}  // namespace Pitwright::Cli
