// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <optional>
#include <vector>

namespace velmora::testing {

// A program on a pseudo-terminal of its own, run as a shell runs a foreground job: a session
// leader holds the terminal and waits for the program, which runs in a process group of its own
// that owns the terminal. So Ctrl+Z stops it as it does at a shell (a process group without a
// parent in its session would never be stopped), and its wait status is reported back.
class TerminalJob final {
public:
    TerminalJob() = default;
    ~TerminalJob() {
        if (job_ > 0 && !status_) ::kill(job_, SIGKILL);
        if (leader_ > 0) ::waitpid(leader_, nullptr, 0);
        if (master_ >= 0) ::close(master_);
        if (report_ >= 0) ::close(report_);
    }
    TerminalJob(const TerminalJob&) = delete;
    TerminalJob& operator=(const TerminalJob&) = delete;

    // Starts `program` with `args` in `folder`; with `coreDumps`, its core file size is
    // unlimited, so that only the program itself can keep a crash from writing one.
    bool start(const QByteArray& program, const QList<QByteArray>& args, const QByteArray& folder,
               bool coreDumps = false) {
        std::vector<QByteArray> words{program};
        for (const QByteArray& a : args) words.push_back(a);
        std::vector<char*> argv;
        for (QByteArray& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        int report[2];
        if (::pipe2(report, O_CLOEXEC) != 0) return false;
        leader_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
        if (leader_ < 0) return false;
        if (leader_ == 0) {
            ::signal(SIGTTOU, SIG_IGN);
            const pid_t job = ::fork();
            if (job == 0) {
                ::setpgid(0, 0);
                ::tcsetpgrp(STDIN_FILENO, ::getpid());
                ::signal(SIGTTOU, SIG_DFL);
                const rlimit core{coreDumps ? RLIM_INFINITY : 0, coreDumps ? RLIM_INFINITY : 0};
                ::setrlimit(RLIMIT_CORE, &core);
                if (::chdir(folder.constData()) != 0) ::_exit(126);
                ::execv(argv[0], argv.data());
                ::_exit(127);
            }
            ::setpgid(job, job);
            ::tcsetpgrp(STDIN_FILENO, job);
            [[maybe_unused]] ssize_t n = ::write(report[1], &job, sizeof job);
            int status = 0;
            while (::waitpid(job, &status, 0) < 0 && errno == EINTR) {
            }
            n = ::write(report[1], &status, sizeof status);
            ::_exit(0);
        }
        ::close(report[1]);
        report_ = report[0];
        return ::read(report_, &job_, sizeof job_) == sizeof job_;
    }

    pid_t pid() const { return job_; }

    // The terminal's settings, as the program left them.
    bool echoing() const {
        termios t{};
        return ::tcgetattr(master_, &t) == 0 && (t.c_lflag & ECHO) != 0;
    }

    void type(QByteArrayView keys) {
        [[maybe_unused]] const ssize_t n = ::write(master_, keys.data(), size_t(keys.size()));
    }

    // Everything shown on the terminal so far.
    QByteArray output;

    // Reads the terminal until `text` shows (after `from`), for at most `ms`.
    bool waitForOutput(QByteArrayView text, int ms, qsizetype from = 0) {
        QElapsedTimer timer;
        timer.start();
        while (output.indexOf(text, from) < 0) {
            const int left = ms - int(timer.elapsed());
            if (left <= 0) return false;
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) continue;
            char buffer[4096];
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n <= 0) return false;
            output.append(buffer, n);
        }
        return true;
    }

    // Whether the program is stopped (Ctrl+Z), within `ms`.
    bool waitUntilStopped(int ms) const {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QFile stat(QStringLiteral("/proc/%1/stat").arg(job_));
            if (stat.open(QIODevice::ReadOnly)) {
                const QByteArray line = stat.readAll();
                const qsizetype end = line.lastIndexOf(')');
                if (end > 0 && line.mid(end + 2, 1) == "T") return true;
            }
            ::usleep(10000);
        }
        return false;
    }

    // The program's wait status once it ended, within `ms`.
    std::optional<int> waitForEnd(int ms) {
        if (status_) return status_;
        pollfd p{report_, POLLIN, 0};
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            // The terminal is read meanwhile, so that a program writing much never blocks.
            waitForOutput("\x01\x02\x03", 20);
            if (::poll(&p, 1, 0) == 1) {
                int status = 0;
                if (::read(report_, &status, sizeof status) == sizeof status) status_ = status;
                return status_;
            }
        }
        return std::nullopt;
    }

private:
    pid_t leader_ = -1;
    pid_t job_ = -1;
    int master_ = -1;
    int report_ = -1;
    std::optional<int> status_;
};

}  // namespace velmora::testing
