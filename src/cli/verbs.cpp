#include "cli/verbs.h"

#include <array>

namespace Pitwright::Cli {

// One line per verb: declare its run function here and list it below.
int runDecodePcx(const std::vector<std::string>& args);

std::span<const Verb> verbs() {
    static const std::array<Verb, 1> table{{
        {"decode-pcx", "decode-pcx IN.pcx OUT.ppm", "decode a PCX picture into a binary PPM (RGB, top line first)", runDecodePcx},
    }};
    return table;
}

}  // namespace Pitwright::Cli
