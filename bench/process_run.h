// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace velmora::bench {

struct ProcessRun {
    bool ok = false;     // started and exited with status 0
    double seconds = 0;  // from the start to the exit, on the monotonic clock
    QByteArray output;   // what it wrote to its standard output
};

// Runs a program to its end and times it alone, from the spawn to wait4() for that one child.
// Its standard output goes to a file that is read once it has ended, so that no pipe has to be
// drained while it runs; its standard error is discarded.
ProcessRun runProcess(const QString& program, const QStringList& arguments);

}  // namespace velmora::bench
