// SPDX-License-Identifier: MIT
/*
 * An example Pitwright plug-in with two processes: one shows a message, the
 * other writes a small text file into the user's home folder.
 *
 * Build it as a shared library (on Linux: cc -shared -fPIC -std=c99
 * -I<pitwright>/include example_plugin.c -o example.so) and copy the result
 * into the program's plugins/ folder.
 */
#include <pitwright/plugin.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* The host's functions; valid from Initialize until Finalize returns. */
static const PitwrightHost* host;

PITWRIGHT_EXPORT void PITWRIGHT_CALL Initialize(const PitwrightHost* given) {
    /* An older host lacks functions this plug-in calls: then offer nothing. */
    if (given->version >= 1 && PITWRIGHT_HOST_HAS(given, report_error)) host = given;
}

PITWRIGHT_EXPORT void PITWRIGHT_CALL GetProcesses(PitwrightStringList** extra,
                                                  PitwrightStringList** captions,
                                                  PitwrightStringList** names) {
    (void)extra;
    if (!host) return;
    /* The lists are shared by every plug-in: clear them, or the processes of
     * the plug-ins before this one show up under this one's name too. */
    host->list_clear(host, *names);
    host->list_clear(host, *captions);
    host->list_append(host, *names, "hello");
    host->list_append(host, *captions, "Example: Say &Hello");
    host->list_append(host, *names, "write");
    host->list_append(host, *captions, "Example: &Write a Note");
}

static void sayHello(void) {
    host->show_message(host, "Hello from the example plug-in.");
}

/* Written beside and renamed into place, so a failure never leaves half a
 * file or loses the note that was there. */
static void writeNote(void) {
    const char* home = getenv("HOME");
#ifdef _WIN32
    if (!home) home = getenv("USERPROFILE");
#endif
    char path[4096];
    char temporary[4096 + 8];
    if (!home || snprintf(path, sizeof path, "%s/pitwright-note.txt", home) >= (int)sizeof path) {
        host->report_error(host, "The example plug-in cannot find your home folder");
        return;
    }
    snprintf(temporary, sizeof temporary, "%s.tmp", path);

    FILE* file = fopen(temporary, "w");
    int written = file && fputs("Written by the Pitwright example plug-in.\n", file) >= 0;
    if (file && fclose(file) != 0) written = 0;
#ifdef _WIN32
    if (written) remove(path); /* rename does not replace a file on Windows */
#endif
    if (!written || rename(temporary, path) != 0) {
        remove(temporary);
        char message[4096 + 64];
        snprintf(message, sizeof message, "The example plug-in could not write %s", path);
        host->report_error(host, message);
        return;
    }
    char message[4096 + 64];
    snprintf(message, sizeof message, "The example plug-in wrote %s", path);
    host->show_message(host, message);
}

PITWRIGHT_EXPORT void PITWRIGHT_CALL ExecuteProcess(const char* name) {
    if (!host) return;
    if (strcmp(name, "hello") == 0)
        sayHello();
    else if (strcmp(name, "write") == 0)
        writeNote();
}

PITWRIGHT_EXPORT void PITWRIGHT_CALL Finalize(void) {
    host = NULL;
}
