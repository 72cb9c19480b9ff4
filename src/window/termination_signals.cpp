// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/termination_signals.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

namespace velmora {

namespace {

constexpr std::array kCaught{SIGTERM, SIGHUP, SIGINT};

// Written only by the handler, read only by the window's thread. One program has one set of
// signal handlers, so one pair serves it.
int writeEnd = -1;
int readEnd = -1;

void onSignal(int signalNumber) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    // Non-blocking: when the pair is full, a termination is already waiting to be read.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (writeEnd >= 0) return;  // another object already catches them
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0) return;
    writeEnd = pair[0];
    readEnd = pair[1];

    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // A file write or a dialog interrupted by the signal goes on where it was.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : kCaught) ::sigaction(signalNumber, &action, nullptr);

    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
}

TerminationSignals::~TerminationSignals() {
    if (!notifier_) return;
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (const int signalNumber : kCaught) ::sigaction(signalNumber, &action, nullptr);
    delete notifier_;
    ::close(readEnd);
    ::close(writeEnd);
    readEnd = writeEnd = -1;
}

void TerminationSignals::readSignals() {
    unsigned char byte = 0;
    while (::read(readEnd, &byte, 1) == 1) emit terminationRequested(byte);
}

}  // namespace velmora
