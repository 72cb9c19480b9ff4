// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/interruption.h"

#include <signal.h>

#include <initializer_list>

namespace velmora::tool {

namespace {

volatile sig_atomic_t gSignal = 0;

void noteSignal(int signal) {
    if (gSignal != 0) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    gSignal = signal;
}

}  // namespace

void watchForInterruptions() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    // Every call goes on where it was: the command itself looks at the signal between days.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(signal, &action, nullptr);
}

int interruptionSignal() { return gSignal; }

}  // namespace velmora::tool
