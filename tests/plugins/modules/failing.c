// SPDX-License-Identifier: GPL-3.0-or-later
/* "fail" reports a failure through the host; "ok" just runs. */
#define PLUGIN_NAME "F"
#define CUSTOM_EXECUTE_PROCESS
static const char* const processNames[] = {"fail", "ok", 0};
static const char* const processCaptions[] = {"Fail", "OK", 0};
#include <string.h>

#include "test_plugin.h"

PITWRIGHT_EXPORT void PITWRIGHT_CALL ExecuteProcess(const char* name) {
    logCall("ExecuteProcess", name);
    if (strcmp(name, "fail") == 0) host->report_error(host, "Failing on purpose");
}
