// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "common/result.h"

namespace velmora::tool {

// A folder of new files that appears at its destination only once every file is written and on
// disk: the files are written into a hidden folder beside the destination, flushed together, and
// then moved into place. A failure at any point leaves the destination as it was.
//
// Files are written by helper threads while the caller goes on making the next ones: creating
// tens of thousands of small files costs the file system more than reading them did, and it does
// that work side by side.
class StagedFolder final {
public:
    StagedFolder() = default;
    ~StagedFolder();
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    // Why the folder cannot go to its destination. Taken: the destination is a folder that holds
    // something and `replace` is not set. NotAFolder: something else stands there. Failed: the
    // system refused, for `reason`.
    struct Refusal {
        enum Kind { Taken, NotAFolder, Failed };
        Kind kind = Failed;
        QString reason;
    };
    Result<void, Refusal> open(const QString& destination, bool replace);

    // Queues a new file for the folder; its name must be new in it.
    void add(QString name, QByteArray content);

    // Waits for every file, then moves them into the destination: the whole folder when the
    // destination is missing or empty, file by file (each replacing its namesake) into one that
    // holds other files. Fails with the system's reason when any file failed.
    Result<void> commit();

private:
    struct File {
        QString name;
        QByteArray content;
    };
    void writeFiles();
    void stopWriters();

    QString destination_;
    QString staging_;
    QStringList names_;
    bool destinationHoldsFiles_ = false;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<File> queue_;
    bool closed_ = false;
    int firstError_ = 0;
    std::vector<std::thread> writers_;
};

}  // namespace velmora::tool
