// SPDX-License-Identifier: GPL-3.0-or-later
#include "process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QTemporaryFile>
#include <ctime>
#include <vector>

// Runs a child program and reports its time, output and success. runProcess() builds the argument
// array, redirects the child's output through spawn file actions, and reads the clock before
// posix_spawn() and after wait4(). A run that fails early comes back with ok false.
extern char** environ;

namespace velmora::bench {

namespace {

double monotonicSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

}  // namespace

ProcessRun runProcess(const QString& program, const QStringList& arguments) {
    std::vector<QByteArray> storage;
    storage.push_back(QFile::encodeName(program));
    for (const QString& a : arguments) storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    // These pointers lead into storage, which must stay unchanged until the spawn.
    for (QByteArray& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    QTemporaryFile output;
    if (!output.open()) return {};
    const QByteArray outputName = QFile::encodeName(output.fileName());
    // The child opens the file by name and so has its own offset; ours stays at the start for
    // readAll().
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputName.constData(), O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    ProcessRun run;
    const double start = monotonicSeconds();
    pid_t pid = 0;
    // posix_spawn() does not search PATH, so program must be a path.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return run;
    run.seconds = monotonicSeconds() - start;
    run.output = output.readAll();
    // A child killed by a signal has no exit status and counts as failed.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace velmora::bench
