// SPDX-License-Identifier: GPL-3.0-or-later
/*
 * The body of the test plug-ins. Each one defines PLUGIN_NAME, its process
 * names and captions (arrays ending in NULL) and then includes this file,
 * which uses the public header only. Every call is logged, one line each
 * ("A ExecuteProcess a2"), to the file named by PITWRIGHT_TEST_PLUGIN_LOG.
 *
 * Switches: APPEND_WITHOUT_CLEARING (leave the shared lists as found),
 * WITHOUT_EXECUTE_PROCESS, WITHOUT_FINALIZE, CUSTOM_GET_PROCESSES and
 * CUSTOM_EXECUTE_PROCESS (the including file defines the export itself).
 */
#include <pitwright/plugin.h>
#include <stdio.h>
#include <stdlib.h>

static const PitwrightHost* host;

static void logCall(const char* call, const char* detail) {
    const char* path = getenv("PITWRIGHT_TEST_PLUGIN_LOG");
    FILE* log = path ? fopen(path, "a") : NULL;
    if (!log) return;
    fprintf(log, "%s %s%s%s\n", PLUGIN_NAME, call, detail ? " " : "", detail ? detail : "");
    fclose(log);
}

PITWRIGHT_EXPORT void PITWRIGHT_CALL Initialize(const PitwrightHost* given) {
    host = given;
    int usable = given->version == PITWRIGHT_PLUGIN_INTERFACE_VERSION &&
                 PITWRIGHT_HOST_HAS(given, report_error);
    logCall("Initialize", usable ? NULL : "with an unknown host");
}

#ifndef CUSTOM_GET_PROCESSES
PITWRIGHT_EXPORT void PITWRIGHT_CALL GetProcesses(PitwrightStringList** extra,
                                                  PitwrightStringList** captions,
                                                  PitwrightStringList** names) {
    logCall("GetProcesses", NULL);
    (void)extra;
#ifndef APPEND_WITHOUT_CLEARING
    host->list_clear(host, *extra);
    host->list_clear(host, *captions);
    host->list_clear(host, *names);
#endif
    for (int i = 0; processNames[i]; ++i) host->list_append(host, *names, processNames[i]);
    for (int i = 0; processCaptions[i]; ++i) host->list_append(host, *captions, processCaptions[i]);
}
#endif

#if !defined(WITHOUT_EXECUTE_PROCESS) && !defined(CUSTOM_EXECUTE_PROCESS)
PITWRIGHT_EXPORT void PITWRIGHT_CALL ExecuteProcess(const char* name) {
    logCall("ExecuteProcess", name);
}
#endif

#ifndef WITHOUT_FINALIZE
PITWRIGHT_EXPORT void PITWRIGHT_CALL Finalize(void) {
    logCall("Finalize", NULL);
    host = NULL;
}
#endif
