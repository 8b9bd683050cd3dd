// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace Pitwright {

// Makes the files built into the program (data/pitwright.qrc: help pages,
// desktop entry template, MIME type, icon) readable under ":/". The program
// code sits in a static library, whose resources the linker would otherwise
// leave out, since nothing names them.
void ensureResources();

}  // namespace Pitwright
