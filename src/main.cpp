// SPDX-License-Identifier: GPL-3.0-or-later
#include <csignal>

#include "gui/app/startup.h"

int main(int argc, char* argv[]) {
    // At the file size limit a write then fails with EFBIG, which every
    // writer reports, removing its temporary file; the signal would end the
    // program without a word and leave that file behind.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    return Pitwright::runPitwright(argc, argv);
}
