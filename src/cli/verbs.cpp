#include "cli/verbs.h"

#include <array>

namespace Pitwright::Cli {

// One line per verb: declare its run function here and list it below.

std::span<const Verb> verbs() {
    static const std::array<Verb, 0> table{{
    }};
    return table;
}

}  // namespace Pitwright::Cli
