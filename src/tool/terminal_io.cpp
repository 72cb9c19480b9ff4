// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/terminal_io.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstdio>

#include "tool/command_line_bytes.h"
#include "tool/interruption.h"

namespace velmora::tool {

namespace {

// The terminal's settings before and during the prompt, for the signal handlers.
int gTerminal = -1;
termios gSaved{};
termios gQuiet{};
volatile sig_atomic_t gResumed = 0;

void restoreAndEnd(int signal) {
    if (gTerminal >= 0) ::tcsetattr(gTerminal, TCSANOW, &gSaved);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Ctrl+Z at the prompt: the shell gets its terminal back as it lent it, with echo on, and the
// prompt turns echo off again once it is continued (fg), before anything more is typed.
void stopWithEchoOn(int) {
    const int savedErrno = errno;
    if (gTerminal >= 0) ::tcsetattr(gTerminal, TCSANOW, &gSaved);
    struct sigaction stop {
    }, mine{};
    stop.sa_handler = SIG_DFL;
    ::sigaction(SIGTSTP, &stop, &mine);
    sigset_t tstp;
    ::sigemptyset(&tstp);
    ::sigaddset(&tstp, SIGTSTP);
    ::raise(SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &tstp, nullptr);  // stops here, until continued
    ::sigprocmask(SIG_BLOCK, &tstp, nullptr);
    ::sigaction(SIGTSTP, &mine, nullptr);
    if (gTerminal >= 0) ::tcsetattr(gTerminal, TCSANOW, &gQuiet);
    gResumed = 1;
    errno = savedErrno;
}

// The system's error number when a write fails, or 0.
int writeAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return ENOSPC;
        data += n;
        left -= n;
    }
    return 0;
}

}  // namespace

void TerminalIo::writeOut(QByteArrayView utf8) {
    // After a failure nothing more is written: with SIGPIPE ignored, a reader that went away
    // would otherwise be written to in vain for every line left.
    if (outError_ == 0) outError_ = writeAll(STDOUT_FILENO, withRealNames(utf8));
}

void TerminalIo::writeErr(QByteArrayView utf8) { writeAll(STDERR_FILENO, withRealNames(utf8)); }

std::optional<QString> TerminalIo::askHidden(const QString& prompt) {
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return std::nullopt;
    termios saved{};
    if (::tcgetattr(tty, &saved) != 0) {
        ::close(tty);
        return std::nullopt;
    }
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    gSaved = saved;
    gQuiet = quiet;
    gTerminal = tty;
    gResumed = 0;
    // Whatever ends or stops the tool at the prompt gives the terminal back with echo on.
    struct sigaction ending {
    }, stopping{}, oldInt{}, oldTerm{}, oldHup{}, oldQuit{}, oldTstp{};
    ending.sa_handler = restoreAndEnd;
    stopping.sa_handler = stopWithEchoOn;
    ::sigaction(SIGINT, &ending, &oldInt);
    ::sigaction(SIGTERM, &ending, &oldTerm);
    ::sigaction(SIGHUP, &ending, &oldHup);
    ::sigaction(SIGQUIT, &ending, &oldQuit);
    // Ctrl+Z is taken only while the prompt waits for a key. One that came in between, while
    // the prompt was being written, would stop the tool there, and once continued it would wait
    // for the password without having asked for it again.
    sigset_t tstp, before, waiting;
    ::sigemptyset(&tstp);
    ::sigaddset(&tstp, SIGTSTP);
    ::sigprocmask(SIG_BLOCK, &tstp, &before);
    waiting = before;
    ::sigdelset(&waiting, SIGTSTP);
    ::sigaction(SIGTSTP, &stopping, &oldTstp);
    ::tcsetattr(tty, TCSAFLUSH, &quiet);

    writeAll(tty, prompt.toUtf8());
    QByteArray line;
    bool ended = false;
    for (;;) {
        if (gResumed) {
            // Back from Ctrl+Z: the shell wrote its own lines meanwhile, so the prompt is asked
            // again; what was typed before stays.
            gResumed = 0;
            writeAll(tty, "\n" + prompt.toUtf8());
        }
        pollfd key{tty, POLLIN, 0};
        if (::ppoll(&key, 1, nullptr, &waiting) < 0) {
            if (errno == EINTR) continue;
            ended = line.isEmpty();
            break;
        }
        char c = 0;
        const ssize_t n = ::read(tty, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ended = line.isEmpty();
            break;
        }
        if (c == '\n') break;
        line += c;
    }
    ::tcsetattr(tty, TCSAFLUSH, &saved);
    gTerminal = -1;
    ::sigaction(SIGINT, &oldInt, nullptr);
    ::sigaction(SIGTERM, &oldTerm, nullptr);
    ::sigaction(SIGHUP, &oldHup, nullptr);
    ::sigaction(SIGQUIT, &oldQuit, nullptr);
    ::sigaction(SIGTSTP, &oldTstp, nullptr);
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
    ::close(tty);
    if (ended) return std::nullopt;
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

int TerminalIo::interruption() const { return interruptionSignal(); }

QDate TerminalIo::today() const { return QDate::currentDate(); }

QString TerminalIo::currentFolder() const {
    // Asked once: a name that is not UTF-8 costs a descriptor.
    static const QString folder = nameOfCurrentFolder();
    return folder;
}

}  // namespace velmora::tool
