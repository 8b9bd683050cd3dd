// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "painting/painting_module.h"

namespace Pitwright::Cli {

// The reader of paintings, loaded the first time a verb asks for it: from the
// installed library folder, or beside the tool in a build folder. Raises
// Failed when it is missing or from another build.
const PaintingReaders& paintingReaders();

}  // namespace Pitwright::Cli
