// SPDX-License-Identifier: GPL-3.0-or-later
// Saves large entries for 13 May 2000 through DayEntries, one after the other, until it is
// killed: the program in the middle of a save, for the interrupted-save test.
//
// Usage: fault_save_worker <working directory> <number of the first save>
// Prints "saved <n>" once DATA_SAVE has returned for save n.

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>

#include "large_entry.h"
#include "storage/day_entries.h"
#include "storage/entry_codec.h"
#include "support/windowless_diary.h"

using namespace velmora;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <working directory> <number of the first save>\n", argv[0]);
        return 2;
    }
    // Never outlive the test that kills it.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);

    testing::WindowlessDiary diary(QString::fromLocal8Bit(argv[1]));
    diary.state.PASS_NO = testing::kLargeEntryPassword;
    auto& [state, controls, platform, files, entries] = diary;

    // Bounded, in case nobody comes to kill it.
    const int first = std::atoi(argv[2]);
    for (int n = first; n < first + 1000; ++n) {
        controls.text1 = testing::largeEntryText(n);
        if (!entries.DATA_SAVE()) {
            const QString why = platform.shown.isEmpty() ? QString() : platform.shown.last().text;
            std::fprintf(stderr, "save %d failed: %s\n", n, qPrintable(why));
            return 1;
        }
        std::printf("saved %d\n", n);
        std::fflush(stdout);
    }
    return 0;
}
