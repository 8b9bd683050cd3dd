// SPDX-License-Identifier: GPL-3.0-or-later
// pitwright-painting.so: the one reader of paintings for pitwright-cli, which
// loads it only for the verbs that read paintings or
// write a template.
#include "painting/painting_module.h"

#include "painting/cockpit_template.h"
#include "painting/painting_reader.h"

extern "C" __attribute__((visibility("default"))) const Pitwright::PaintingReaders* pitwrightPaintingReaders() {
    using Pitwright::RgbPicture;
    static const Pitwright::PaintingReaders readers{
        Pitwright::PaintingReadersVersion,
        &Pitwright::decodePicture,
        static_cast<RgbPicture (*)(const std::filesystem::path&, const std::string&)>(
            &Pitwright::readPictureFile),
        &Pitwright::cockpitTemplate,
    };
    return &readers;
}
