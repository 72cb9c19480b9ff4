// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "common/atomic_file.h"

namespace velmora {

class DayFiles;

// Many days' files replaced one after the other, each as DayFiles::write() replaces it, with the
// disk's time shared among them. Flushing a day's file to disk and then its folder costs the
// disk two commits of its journal, and a command that changes every day of a diary spends
// nearly all of its time waiting for them. Here each day's new content goes to its temporary
// file as it is added; commit() then flushes all of them, renames them into place in the order
// added, and flushes each folder once.
//
// A crash, a kill or a full disk still leaves each day's file old or new, whole: no temporary
// is renamed before it is on disk. Until commit() has returned, a power cut can take back any
// of the batch's renames, so a day counts as replaced only once its folder is flushed.
class DayFileBatch final {
public:
    explicit DayFileBatch(const DayFiles& files);
    ~DayFileBatch();
    DayFileBatch(const DayFileBatch&) = delete;
    DayFileBatch& operator=(const DayFileBatch&) = delete;

    // Writes a day's new content to its temporary file. False once a day could not be written:
    // the failure is kept for commit() to report, and no day after it is taken.
    bool add(const QString& entryPath, QByteArrayView content);

    struct Outcome {
        // How many of the days added, from the first, are replaced for good.
        qsizetype replaced = 0;
        // Why the day after them is not; nothing when every day added was replaced.
        std::optional<QString> failure;
    };
    // Flushes the days added, renames them into place and flushes their folders. The days
    // after the first that fails keep their old files. Should only a folder's flush fail, the
    // new files are in place but none counts as replaced, since none may survive a power cut.
    Outcome commit();

    qsizetype size() const { return static_cast<qsizetype>(days_.size()); }

private:
    const DayFiles& files_;
    // One per day added: its writer, or none where the file already held exactly this content.
    std::vector<std::unique_ptr<AtomicFileWriter>> days_;
    std::optional<QString> addFailure_;
};

}  // namespace velmora
