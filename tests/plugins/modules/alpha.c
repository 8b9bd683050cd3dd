// SPDX-License-Identifier: GPL-3.0-or-later
#define PLUGIN_NAME "A"
// Both lists end with a null pointer; captions pair with names by position.
static const char* const processNames[] = {"a1", "a2", 0};
static const char* const processCaptions[] = {"Alpha One", "Alpha Two", 0};
#include "test_plugin.h"
