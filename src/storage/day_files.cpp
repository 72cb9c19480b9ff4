// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/day_files.h"

#include "common/atomic_file.h"
#include "storage/day_keys.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <optional>
#include <utility>

namespace velmora {

namespace {

// True when `path` is a regular file whose bytes are exactly `content`. Sizes are compared first,
// so a changed entry of another length costs one stat.
bool holdsExactly(const QString& path, QByteArrayView content) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != content.size())
        return false;
    const FileRead old = readRegularFile(path);
    return old.status == ReadStatus::Read && QByteArrayView(old.content) == content;
}

// Every spelling of an ASCII name that differs only in case, in sorted order (capitals sort
// first), or nothing when there would be too many to try one by one.
std::optional<QStringList> caseVariants(const QString& lower) {
    QList<qsizetype> letters;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const char16_t c = lower[i].unicode();
        if (c >= 0x80) return std::nullopt;
        if (c >= u'a' && c <= u'z') letters << i;
    }
    if (letters.size() > 4) return std::nullopt;
    QStringList variants;
    const int count = 1 << letters.size();
    for (int bits = 0; bits < count; ++bits) {
        QString v = lower;
        for (int k = 0; k < letters.size(); ++k)
            if (!(bits & (1 << (letters.size() - 1 - k)))) v[letters[k]] = v[letters[k]].toUpper();
        variants << v;
    }
    return variants;
}

}  // namespace

DayFiles::DayFiles(QString workingDirectory)
    : workingDirectory_(workingDirectory.isEmpty() ? QStringLiteral(".")
                                                   : std::move(workingDirectory)) {}

QString DayFiles::matchName(const QString& directory, const QString& name) const {
    const QString lower = name.toLower();
    // Fast paths: the name as this program creates it, and as the caller spelled it.
    if (existsNoFollow(directory + u'/' + lower)) return lower;
    if (lower != name && existsNoFollow(directory + u'/' + name)) return name;

    // A day file's name has only three letters, so it has only eight spellings: trying each
    // costs a few lookups, where listing a data folder of decades takes milliseconds, and a day
    // without an entry is the most common thing looked for.
    if (const auto variants = caseVariants(lower)) {
        for (const QString& variant : *variants)
            if (existsNoFollow(directory + u'/' + variant)) return variant;
        return lower;
    }

    // Any other name: the first of the folder's names, in sorted order, that matches it.
    const QStringList names = QDir(directory).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& real : names)
        if (real.compare(lower, Qt::CaseInsensitive) == 0) return real;
    return lower;
}

QString DayFiles::resolve(const QString& entryPath) const {
    // The whole path in lower case, as this program creates it, is what the walk below finds
    // first at every step wherever it is there: one lookup instead of one for each part, for
    // each of the four looks that a change of day takes at a day's file.
    QString lower = workingDirectory_;
    for (const QString& part : entryPath.split(u'\\', Qt::SkipEmptyParts)) {
        lower += u'/';
        lower += part.toLower();
    }
    if (existsNoFollow(lower)) return lower;

    QString path = workingDirectory_;
    for (const QString& part : entryPath.split(u'\\', Qt::SkipEmptyParts)) {
        path += u'/';
        path += matchName(path.chopped(1), part);
    }
    return path;
}

QString DayFiles::displayPath(const QString& entryPath) const {
    return pathForDisplay(resolve(entryPath));
}

bool DayFiles::exists(const QString& entryPath) const {
    struct stat st {};
    return ::stat(QFile::encodeName(resolve(entryPath)).constData(), &st) == 0;
}

DayFiles::ReadResult DayFiles::read(const QString& entryPath) const {
    const QString path = resolve(entryPath);
    ReadResult file = readRegularFile(path);
    // A day copied in readable by every local user stays so while it is opened and left
    // unchanged, since such a day is never rewritten; so it is made private when it is read.
    if (file.status == ReadStatus::Read) makeOwnerOnly(path);
    return file;
}

std::unique_ptr<OpenedRegularFile> DayFiles::open(const QString& entryPath) const {
    const QString path = resolve(entryPath);
    auto file = std::make_unique<OpenedRegularFile>(path);
    // Made private as read() makes it: the day is opened to be read.
    file->makeOwnerOnly();
    return file;
}

Result<void> DayFiles::write(const QString& entryPath, QByteArrayView content) {
    const QString path = resolve(entryPath);
    // Every change of day saves the day left behind, mostly unchanged: rewriting and flushing
    // megabytes to disk for that is the slowest part of browsing through the days, and it would
    // hand every backup a "changed" file.
    if (keepsAsItIs(path, content)) return {};
    // Entry files are readable by their owner only, whatever the old file allowed: a diary is
    // private.
    return writeFileAtomically(path, content, 0600);
}

bool DayFiles::keepsAsItIs(const QString& path, QByteArrayView content) {
    if (!holdsExactly(path, content)) return false;
    makeOwnerOnly(path);
    return true;
}

DayFiles::Stamp DayFiles::stampOfPath(const QByteArray& path) {
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) return {};
    return {true, static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino),
            static_cast<qint64>(st.st_size),
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

DayFiles::Stamp DayFiles::stamp(const QString& entryPath) const {
    return stampOfPath(QFile::encodeName(resolve(entryPath)));
}

Result<void, WriteFailure> DayFiles::writeIf(const QString& entryPath, QByteArrayView content,
                                             const MayReplace& mayReplace) {
    const QString path = resolve(entryPath);
    if (holdsExactly(path, content)) return {};
    return writeFileAtomically(path, content, 0600, mayReplace);
}

Result<void> DayFiles::remove(const QString& entryPath) {
    const QString path = resolve(entryPath);
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) return {};
    if (S_ISDIR(st.st_mode)) return Failure{systemReason(EISDIR)};
    if (::unlink(name.constData()) != 0) {
        if (errno == ENOENT) return {};
        return Failure{systemReason(errno)};
    }
    const qsizetype slash = name.lastIndexOf('/');
    return syncFolder(slash < 0 ? QByteArray(".") : name.first(std::max<qsizetype>(slash, 1)));
}

void DayFiles::removeInterruptedSaves() const {
    removeInterruptedWrites(resolve(QStringLiteral("DATA")), [](const QString& name) {
        return day_keys::hasDayFileForm(name) || day_keys::dateOfConflictCopy(name).isValid();
    });
}

}  // namespace velmora
