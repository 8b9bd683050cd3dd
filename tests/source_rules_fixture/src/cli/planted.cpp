// SPDX-License-Identifier: GPL-3.0-or-later
// A fault planted on purpose: source.rules must name it and its home.
#include <cstdio>

void planted(const char* name) {
    std::FILE* file = fopen(name, "rb");
    if (file) std::fclose(file);
}
