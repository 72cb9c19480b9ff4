// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/terminal_io.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <QDir>
#include <cerrno>
#include <cstdio>

namespace velmora::tool {

namespace {

// The terminal's settings while echo is off, for the signal handler to put back.
int gTerminal = -1;
termios gSaved{};

void restoreAndEnd(int signal) {
    if (gTerminal >= 0) ::tcsetattr(gTerminal, TCSAFLUSH, &gSaved);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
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
    if (outError_ == 0) outError_ = writeAll(STDOUT_FILENO, utf8);
}

void TerminalIo::writeErr(QByteArrayView utf8) { writeAll(STDERR_FILENO, utf8); }

std::optional<QString> TerminalIo::askHidden(const QString& prompt) {
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return std::nullopt;
    termios saved{};
    if (::tcgetattr(tty, &saved) != 0) {
        ::close(tty);
        return std::nullopt;
    }
    gSaved = saved;
    gTerminal = tty;
    struct sigaction action {
    }, oldInt{}, oldTerm{}, oldHup{};
    action.sa_handler = restoreAndEnd;
    ::sigaction(SIGINT, &action, &oldInt);
    ::sigaction(SIGTERM, &action, &oldTerm);
    ::sigaction(SIGHUP, &action, &oldHup);
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    ::tcsetattr(tty, TCSAFLUSH, &quiet);

    writeAll(tty, prompt.toUtf8());
    QByteArray line;
    bool ended = false;
    for (;;) {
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
    ::close(tty);
    if (ended) return std::nullopt;
    if (line.endsWith('\r')) line.chop(1);
    return QString::fromUtf8(line);
}

QDate TerminalIo::today() const { return QDate::currentDate(); }

QString TerminalIo::currentFolder() const { return QDir::currentPath(); }

}  // namespace velmora::tool
