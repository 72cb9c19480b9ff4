// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/day_file_batch.h"

#include <QList>

#include "common/file_system.h"
#include "storage/day_files.h"

namespace velmora {

DayFileBatch::DayFileBatch(const DayFiles& files) : files_(files) {}

// Writers that are not committed remove their temporaries.
DayFileBatch::~DayFileBatch() = default;

bool DayFileBatch::add(const QString& entryPath, QByteArrayView content) {
    if (addFailure_) return false;
    const QString path = files_.resolve(entryPath);
    if (DayFiles::keepsAsItIs(path, content)) {
        days_.push_back(nullptr);
        return true;
    }
    auto writer = std::make_unique<AtomicFileWriter>();
    // Entry files are readable by their owner only, as a single write makes them.
    auto written = writer->open(path, 0600);
    if (written) written = writer->append(content);
    if (!written) {
        addFailure_ = written.error();
        return false;
    }
    writer->startWriting();
    days_.push_back(std::move(writer));
    return true;
}

DayFileBatch::Outcome DayFileBatch::commit() {
    Outcome outcome;
    const qsizetype count = size();
    // All flushes first: a rename between two of them would give the second a journal commit
    // of its own to wait for.
    qsizetype flushed = 0;
    for (; flushed < count; ++flushed) {
        if (!days_[flushed]) continue;
        if (const auto done = days_[flushed]->flush(); !done) {
            outcome.failure = done.error();
            break;
        }
    }
    QList<QByteArray> folders;
    qsizetype renamed = 0;
    for (; renamed < flushed; ++renamed) {
        AtomicFileWriter* writer = days_[renamed].get();
        if (!writer) continue;
        if (const auto done = writer->replace(); !done) {
            outcome.failure = done.error();
            break;
        }
        if (!folders.contains(writer->folder())) folders << writer->folder();
    }
    // The days not renamed remove their temporaries.
    days_.clear();
    for (const QByteArray& folder : folders) {
        if (const auto synced = syncFolder(folder); !synced) {
            outcome.failure = synced.error();
            return outcome;
        }
    }
    outcome.replaced = renamed;
    if (!outcome.failure && addFailure_) outcome.failure = addFailure_;
    return outcome;
}

}  // namespace velmora
