// SPDX-License-Identifier: GPL-3.0-or-later
#include "gui/resources/resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE names a function at global scope.
static void initPitwrightResources() {
    Q_INIT_RESOURCE(pitwright);
    // The screenshots the help pages show, gathered at build time.
    Q_INIT_RESOURCE(help_images);
}

namespace Pitwright {

void ensureResources() {
    static const bool done = (initPitwrightResources(), true);
    (void)done;
}

}  // namespace Pitwright
