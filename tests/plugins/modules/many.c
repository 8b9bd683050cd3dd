// SPDX-License-Identifier: GPL-3.0-or-later
/* 257 processes p0 .. p256 and one caption: more than a tag can address,
 * fewer captions than names. */
#define PLUGIN_NAME "M"
#define CUSTOM_GET_PROCESSES
static const char* const processNames[] = {0};
static const char* const processCaptions[] = {0};
#include "test_plugin.h"

PITWRIGHT_EXPORT void PITWRIGHT_CALL GetProcesses(PitwrightStringList** extra,
                                                  PitwrightStringList** captions,
                                                  PitwrightStringList** names) {
    (void)extra;
    (void)processNames;
    (void)processCaptions;
    logCall("GetProcesses", NULL);
    host->list_clear(host, *names);
    host->list_clear(host, *captions);
    for (int i = 0; i <= 256; ++i) {
        char name[8];
        snprintf(name, sizeof name, "p%d", i);
        host->list_append(host, *names, name);
    }
    host->list_append(host, *captions, "First");
}
