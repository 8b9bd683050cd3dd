// SPDX-License-Identifier: GPL-3.0-or-later
/* Puts lists of its own in place of the host's names and captions, through
 * list_replace; built as ROGUE it assigns a pointer of its own instead. */
#ifdef ROGUE
#define PLUGIN_NAME "X"
#else
#define PLUGIN_NAME "R"
#endif
#define CUSTOM_GET_PROCESSES
static const char* const processNames[] = {0};
static const char* const processCaptions[] = {0};
#include "test_plugin.h"

#ifdef ROGUE
static int notAList;
#endif

PITWRIGHT_EXPORT void PITWRIGHT_CALL GetProcesses(PitwrightStringList** extra,
                                                  PitwrightStringList** captions,
                                                  PitwrightStringList** names) {
    (void)extra;
    (void)processNames;
    (void)processCaptions;
    logCall("GetProcesses", NULL);
#ifdef ROGUE
    (void)captions;
    *names = (PitwrightStringList*)&notAList;
#else
    PitwrightStringList* ownNames = host->list_create(host);
    PitwrightStringList* ownCaptions = host->list_create(host);
    host->list_append(host, ownNames, "r1");
    host->list_append(host, ownCaptions, "Replaced");
    /* Only the host's own handles take a list. */
    PitwrightStringList* local = *names;
    logCall("replaces a local handle",
            host->list_replace(host, &local, ownNames) == -1 ? "refused" : "allowed");
    host->list_replace(host, names, ownNames);
    host->list_replace(host, captions, ownCaptions);
#endif
}
