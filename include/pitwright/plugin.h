// SPDX-License-Identifier: MIT
/*
 * Pitwright plug-in interface.
 *
 * Copyright (c) 2025-2026 The Pitwright developers
 *
 * Permission is hereby granted, free of charge, to any person obtaining a
 * copy of this software and associated documentation files (the "Software"),
 * to deal in the Software without restriction, including without limitation
 * the rights to use, copy, modify, merge, publish, distribute, sublicense,
 * and/or sell copies of the Software, and to permit persons to whom the
 * Software is furnished to do so, subject to the following conditions:
 *
 * The above copyright notice and this permission notice shall be included in
 * all copies or substantial portions of the Software.
 *
 * THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
 * IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
 * FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
 * AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
 * LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING
 * FROM, OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER
 * DEALINGS IN THE SOFTWARE.
 *
 * (The program itself is GPL-3.0-or-later; this header is MIT so that a
 * plug-in built from it may use any licence.)
 *
 * A plug-in is a shared library (".so" on Linux, ".dll" on Windows) placed in
 * the plugins/ folder of the program. It exports four functions with C
 * linkage, looked up by exactly these names:
 *
 *   Initialize      once, right after the plug-in is accepted
 *   GetProcesses    when the menu items are built, and before every ExecuteProcess
 *   ExecuteProcess  when one of the plug-in's menu items is clicked
 *   Finalize        once, when the program ends
 *
 * A library without ExecuteProcess is not a plug-in; one that has it but lacks
 * any of the other three is not loaded either.
 *
 * All calls come from the program's one GUI thread, one at a time, and a host
 * function may only be called from inside one of these four calls.
 *
 * Strings are UTF-8 and zero-terminated in both directions.
 *
 * This header is C99 (and C++); it is the program's only public API.
 */
#ifndef PITWRIGHT_PLUGIN_H
#define PITWRIGHT_PLUGIN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Raised when host functions are added at the end of PitwrightHost. */
#define PITWRIGHT_PLUGIN_INTERFACE_VERSION 1

#if defined(_WIN32)
#define PITWRIGHT_CALL __cdecl
#define PITWRIGHT_EXPORT __declspec(dllexport)
#elif defined(__GNUC__)
#define PITWRIGHT_CALL
#define PITWRIGHT_EXPORT __attribute__((visibility("default")))
#else
#define PITWRIGHT_CALL
#define PITWRIGHT_EXPORT
#endif

/*
 * A list of strings owned by the host. A plug-in only ever holds pointers to
 * lists and works on them through the host functions below; it never frees
 * a list, and every list is freed by the host after the last plug-in has been
 * unloaded.
 */
typedef struct PitwrightStringList PitwrightStringList;

typedef struct PitwrightHost PitwrightHost;

/*
 * The host's functions, handed to Initialize. The pointer stays valid until
 * Finalize has returned, so a plug-in keeps it.
 *
 * Later versions only add members at the end: a plug-in that needs a member
 * added after version 1 checks PITWRIGHT_HOST_HAS(host, member) first.
 */
struct PitwrightHost {
    /* sizeof(PitwrightHost) as the host was built, and its interface version. */
    uint32_t size;
    uint32_t version;

    /* The host's own; a plug-in leaves it alone. */
    void* host_data;

    /* Number of entries, or -1 if list is not a list of this host. */
    int32_t(PITWRIGHT_CALL* list_count)(const PitwrightHost* host, const PitwrightStringList* list);

    /*
     * The entry at index, or NULL if there is none. The text belongs to the list and
     * stays valid until the list is next changed.
     */
    const char*(PITWRIGHT_CALL* list_get)(const PitwrightHost* host,
                                          const PitwrightStringList* list, int32_t index);

    /* Appends a copy of text; returns its index, or -1 on failure. */
    int32_t(PITWRIGHT_CALL* list_append)(const PitwrightHost* host, PitwrightStringList* list,
                                         const char* text);

    /* Removes every entry; returns 0, or -1 on failure. */
    int32_t(PITWRIGHT_CALL* list_clear)(const PitwrightHost* host, PitwrightStringList* list);

    /* A new empty list, owned by the host like every other; NULL on failure. */
    PitwrightStringList*(PITWRIGHT_CALL* list_create)(const PitwrightHost* host);

    /*
     * Stores list into a list handle that GetProcesses was given (one of its
     * three arguments), so that the host reads that list from now on, for
     * every plug-in. list must be a list of this host. Returns 0, or -1 when
     * the handle or the list is not the host's. Assigning to *handle directly
     * is not allowed: the host refuses the result of such a call.
     */
    int32_t(PITWRIGHT_CALL* list_replace)(const PitwrightHost* host, PitwrightStringList** handle,
                                          PitwrightStringList* list);

    /* A plain message box with the program's title and an OK button. */
    void(PITWRIGHT_CALL* show_message)(const PitwrightHost* host, const char* text);

    /*
     * Reports that the running call failed. The host shows text in its error
     * box once the plug-in's function has returned; a process that reports a
     * failure should return soon after. The last report of a call wins.
     */
    void(PITWRIGHT_CALL* report_error)(const PitwrightHost* host, const char* text);
};

/* True when the host provides member, a member of PitwrightHost. */
#define PITWRIGHT_HOST_HAS(host, member)                                      \
    ((host) != 0 && (host)->size >= (uint32_t)((const char*)&(host)->member - \
                                               (const char*)(host) + sizeof((host)->member)))

/* The four exports' types, as the host calls them. */
typedef void(PITWRIGHT_CALL* PitwrightInitializeFunction)(const PitwrightHost* host);
typedef void(PITWRIGHT_CALL* PitwrightGetProcessesFunction)(PitwrightStringList** extra,
                                                            PitwrightStringList** captions,
                                                            PitwrightStringList** names);
typedef void(PITWRIGHT_CALL* PitwrightExecuteProcessFunction)(const char* name);
typedef void(PITWRIGHT_CALL* PitwrightFinalizeFunction)(void);

#ifndef PITWRIGHT_HOST_BUILD
/*
 * The exports a plug-in defines. GetProcesses receives the addresses of the
 * host's three lists: entry i of *names is the name of process i, the one
 * passed to ExecuteProcess; entry i of *captions its menu caption (the name
 * when there are fewer captions than names); the host never reads *extra.
 * The host never empties the lists: a plug-in clears them before it appends,
 * or finds the entries of earlier plug-ins there too.
 */
PITWRIGHT_EXPORT void PITWRIGHT_CALL Initialize(const PitwrightHost* host);
PITWRIGHT_EXPORT void PITWRIGHT_CALL GetProcesses(PitwrightStringList** extra,
                                                  PitwrightStringList** captions,
                                                  PitwrightStringList** names);
PITWRIGHT_EXPORT void PITWRIGHT_CALL ExecuteProcess(const char* name);
PITWRIGHT_EXPORT void PITWRIGHT_CALL Finalize(void);
#endif

#ifdef __cplusplus
}
#endif

#endif /* PITWRIGHT_PLUGIN_H */
