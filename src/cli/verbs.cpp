#include "cli/verbs.h"

#include <array>

namespace Pitwright::Cli {

// One line per verb: declare its run function here and list it below.
int runDecodePcx(const std::vector<std::string>& args);
int runShowLayout(const std::vector<std::string>& args);
int runWriteLayout(const std::vector<std::string>& args);
int runZltInfo(const std::vector<std::string>& args);
int runZltExtract(const std::vector<std::string>& args);
int runZltCreate(const std::vector<std::string>& args);
int runMakeDemo(const std::vector<std::string>& args);

std::span<const Verb> verbs() {
    static const std::array<Verb, 7> table{{
        {"decode-pcx", "decode-pcx IN.pcx OUT.ppm", "decode a PCX picture into a binary PPM (RGB, top line first)", runDecodePcx},
        {"show-layout", "show-layout GP2.EXE --res svga|vga [--json]", "print the 59 layout values kept in GP2.EXE", runShowLayout},
        {"write-layout", "write-layout GP2.EXE --res svga|vga LAYOUT.json", "check a layout and write it into GP2.EXE", runWriteLayout},
        {"zlt-info", "zlt-info FILE.zlt [--json]", "print a layout file's author block, picture size and layout", runZltInfo},
        {"zlt-extract", "zlt-extract FILE.zlt OUT.pcx", "write the picture stored in a layout file", runZltExtract},
        {"zlt-create", "zlt-create OUT.zlt --picture P.pcx (--layout LAYOUT.json | --from-exe GP2.EXE --res svga|vga) [--name N] [--email E] [--date D] [--comment C]", "make a layout file", runZltCreate},
        {"make-demo", "make-demo DIR", "make a folder that stands in for a game installation (not the game), for trying the program", runMakeDemo},
    }};
    return table;
}

}  // namespace Pitwright::Cli
