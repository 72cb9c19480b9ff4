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
// disk: the files are written into a hidden staging folder, flushed together, and then moved into
// place. The staging folder lies on the destination's own file system, so that every move is a
// rename there: beside a destination that does not exist yet, inside one that does (a mount
// point's root, which cannot be renamed over, among them). Every name is checked before the
// first file is moved, so a failure of that kind leaves the destination as it was; should a
// move itself fail, what was already moved and replaced is told.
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

    // Waits for every file, then moves them into the destination: the whole staging folder when
    // the destination is missing, file by file (each replacing its namesake) into one that
    // exists. Fails with the system's reason when any file failed.
    Result<void> commit();

    // After a failed commit: the files already moved into the destination, and of them the
    // ones that replaced a file of the same name. Both empty when the destination is unchanged.
    const QStringList& moved() const { return moved_; }
    const QStringList& replaced() const { return replaced_; }
    qsizetype fileCount() const { return names_.size(); }

private:
    struct File {
        QString name;
        QByteArray content;
    };
    void writeFiles();
    // Flushes the file system in the background each time this many files or bytes have been
    // written since the last flush: the disk then takes the files in a few large writes, each
    // of many neighbouring files. Started file by file (sync_file_range), the same files went
    // to the disk as one small write each, some forty times as many, and a disk that others
    // share took seconds longer to finish them.
    void flushWhileWriting();
    static constexpr qsizetype kFilesPerFlush = 4096;
    static constexpr qsizetype kBytesPerFlush = qsizetype{64} << 20;
    void stopWriters();

    QString destination_;
    QString staging_;
    QStringList names_;
    bool intoExisting_ = false;  // the destination exists; the staging folder is inside it
    QStringList moved_;
    QStringList replaced_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<File> queue_;
    bool closed_ = false;
    int firstError_ = 0;
    std::vector<std::thread> writers_;
    std::thread flusher_;
    std::condition_variable flushNeeded_;
    // Files and bytes written since the last flush began.
    qsizetype filesUnflushed_ = 0, bytesUnflushed_ = 0;
    bool writersDone_ = false;
};

}  // namespace velmora::tool
