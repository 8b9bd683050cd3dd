// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef PLUGIN_NAME
#define PLUGIN_NAME "B"
#endif
// One process, b1, captioned Beta One; each list ends with a null pointer.
static const char* const processNames[] = {"b1", 0};
static const char* const processCaptions[] = {"Beta One", 0};
#include "test_plugin.h"
