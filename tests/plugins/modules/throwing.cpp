// SPDX-License-Identifier: GPL-3.0-or-later
// A C++ plug-in whose process throws.
#include <pitwright/plugin.h>

#include <stdexcept>

namespace {
// Set by Initialize and cleared by Finalize; GetProcesses calls through it, so it needs Initialize
// to have run first.
const PitwrightHost* host;
}

extern "C" {

PITWRIGHT_EXPORT void PITWRIGHT_CALL Initialize(const PitwrightHost* given) {
    host = given;
}

PITWRIGHT_EXPORT void PITWRIGHT_CALL GetProcesses(PitwrightStringList** extra,
                                                  PitwrightStringList** captions,
                                                  PitwrightStringList** names) {
    static_cast<void>(extra);
    host->list_clear(host, *captions);
    host->list_clear(host, *names);
    // Captions are cleared and none is added, so the one name "throw" has no caption; the host
    // test sees it captioned with its name.
    host->list_append(host, *names, "throw");
}

PITWRIGHT_EXPORT void PITWRIGHT_CALL ExecuteProcess(const char*) {
    // plugin_host_test expects this message in the host's errors after its item is clicked.
    throw std::runtime_error("Thrown on purpose");
}

PITWRIGHT_EXPORT void PITWRIGHT_CALL Finalize(void) {
    host = nullptr;
}
}
