// SPDX-License-Identifier: GPL-3.0-or-later
// Many days replaced in one batch: each day old or new and whole whatever step fails, the days
// before the failure replaced and counted, no temporary left, and the flushes in the order that
// lets them share the disk's time.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include "common/atomic_write_calls.h"
#include "storage/day_file_batch.h"
#include "storage/day_files.h"
#include "support/file_contents.h"

using namespace velmora;
using velmora::testing::readFile;

namespace {

constexpr int kDays = 5;

QString entryPath(int day) { return QStringLiteral("DATA\\0005%1.dia").arg(10 + day); }
QByteArray oldContent(int day) { return "old " + QByteArray::number(day); }
QByteArray newContent(int day) { return "new content of day " + QByteArray::number(day); }

// The step that fails, and at which day (from 0); the calls made, in order.
enum class Step { None, Write, Fsync, Rename, FolderSync };
Step failingStep = Step::None;
int failingDay = -1;
int writesSeen = 0, fsyncsSeen = 0, renamesSeen = 0;
QStringList calls;

int failWith(int err) {
    errno = err;
    return -1;
}
ssize_t fakeWrite(int fd, const void* data, size_t size) {
    calls << QStringLiteral("write");
    return failingStep == Step::Write && writesSeen++ == failingDay ? failWith(ENOSPC)
                                                                    : ::write(fd, data, size);
}
int fakeFsync(int fd) {
    calls << QStringLiteral("fsync");
    return failingStep == Step::Fsync && fsyncsSeen++ == failingDay ? failWith(EIO) : ::fsync(fd);
}
int fakeRename(const char* from, const char* to) {
    calls << QStringLiteral("rename");
    return failingStep == Step::Rename && renamesSeen++ == failingDay ? failWith(EIO)
                                                                      : ::rename(from, to);
}
int fakeFsyncFolder(int fd) {
    calls << QStringLiteral("fsync folder");
    return failingStep == Step::FolderSync ? failWith(EIO) : ::fsync(fd);
}

auto withFakeCalls(Step failing, int day) {
    failingStep = failing;
    failingDay = day;
    writesSeen = fsyncsSeen = renamesSeen = 0;
    calls.clear();
    AtomicWriteCalls fake = systemAtomicWriteCalls();
    fake.write = fakeWrite;
    fake.fsync = fakeFsync;
    fake.rename = fakeRename;
    fake.fsyncFolder = fakeFsyncFolder;
    atomicWriteCalls() = fake;
    return qScopeGuard([] { atomicWriteCalls() = systemAtomicWriteCalls(); });
}

QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

}  // namespace

Q_DECLARE_METATYPE(Step)

class TestDayFileBatch final : public QObject {
    Q_OBJECT
private slots:
    void stopsAtTheFirstDayThatFails_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("day");       // the day whose step fails
        QTest::addColumn<int>("replaced");  // how many days count as replaced
        QTest::addColumn<int>("renamed");   // how many days hold their new content
        QTest::newRow("nothing fails") << Step::None << -1 << kDays << kDays;
        QTest::newRow("full disk at the first day") << Step::Write << 0 << 0 << 0;
        QTest::newRow("full disk at the third day") << Step::Write << 2 << 2 << 2;
        QTest::newRow("flush of the third day") << Step::Fsync << 2 << 2 << 2;
        QTest::newRow("flush of the last day")
            << Step::Fsync << kDays - 1 << kDays - 1 << kDays - 1;
        QTest::newRow("rename of the third day") << Step::Rename << 2 << 2 << 2;
        // The new files are in place, but none may survive a power cut.
        QTest::newRow("flush of the folder") << Step::FolderSync << -1 << 0 << kDays;
    }
    void stopsAtTheFirstDayThatFails() {
        QFETCH(Step, step);
        QFETCH(int, day);
        QFETCH(int, replaced);
        QFETCH(int, renamed);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("data"));
        DayFiles files(dir.path());
        for (int d = 0; d < kDays; ++d) QVERIFY(files.write(entryPath(d), oldContent(d)));

        DayFileBatch::Outcome outcome;
        {
            const auto restore = withFakeCalls(step, day);
            DayFileBatch batch(files);
            for (int d = 0; d < kDays; ++d) {
                // Once a day could not be written, no later day is taken.
                const bool taken = batch.add(entryPath(d), newContent(d));
                QCOMPARE(taken, !(step == Step::Write && d >= day));
            }
            outcome = batch.commit();
        }
        QCOMPARE(outcome.replaced, replaced);
        QCOMPARE(outcome.failure.has_value(), step != Step::None);
        if (outcome.failure) QVERIFY(!outcome.failure->isEmpty());
        for (int d = 0; d < kDays; ++d)
            QCOMPARE(readFile(files.resolve(entryPath(d))),
                     d < renamed ? newContent(d) : oldContent(d));
        // Only the day files, each readable by its owner alone: no temporary is left.
        QCOMPARE(namesIn(dir.path() + "/data").size(), kDays);
    }

    // Every day's flush comes before the first rename, and the folder is flushed once, after
    // the last rename: a rename between two flushes makes the second wait for a journal commit
    // of its own, and a day is not on disk for good before its folder is flushed.
    void flushesEveryDayBeforeRenamingAndTheFolderOnce() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("data"));
        DayFiles files(dir.path());
        const auto restore = withFakeCalls(Step::None, -1);
        DayFileBatch batch(files);
        for (int d = 0; d < kDays; ++d) QVERIFY(batch.add(entryPath(d), newContent(d)));
        QVERIFY(!calls.contains("fsync"));
        QVERIFY(!batch.commit().failure);
        QStringList expected;
        for (int d = 0; d < kDays; ++d) expected << "write";
        for (int d = 0; d < kDays; ++d) expected << "fsync";
        for (int d = 0; d < kDays; ++d) expected << "rename";
        expected << "fsync folder";
        QCOMPARE(calls, expected);
    }

    // A day whose file already holds its new content is left as it is, but made private, and
    // counts as replaced; a batch abandoned before its commit leaves every day as it was.
    void unchangedDaysAndAbandonedBatches() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("data"));
        DayFiles files(dir.path());
        QVERIFY(files.write(entryPath(0), newContent(0)));
        QVERIFY(files.write(entryPath(1), oldContent(1)));
        const QByteArray first = QFile::encodeName(files.resolve(entryPath(0)));
        QVERIFY(::chmod(first.constData(), 0644) == 0);
        struct stat before {};
        QVERIFY(::stat(first.constData(), &before) == 0);
        {
            DayFileBatch abandoned(files);
            QVERIFY(abandoned.add(entryPath(1), newContent(1)));
            QVERIFY(abandoned.add(entryPath(2), newContent(2)));
        }
        QCOMPARE(readFile(files.resolve(entryPath(1))), oldContent(1));
        QCOMPARE(namesIn(dir.path() + "/data"), QStringList({"000510.dia", "000511.dia"}));

        DayFileBatch batch(files);
        QVERIFY(batch.add(entryPath(0), newContent(0)));
        QVERIFY(batch.add(entryPath(1), newContent(1)));
        const DayFileBatch::Outcome outcome = batch.commit();
        QVERIFY(!outcome.failure);
        QCOMPARE(outcome.replaced, 2);
        struct stat after {};
        QVERIFY(::stat(first.constData(), &after) == 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_mode & 0777, 0600u);
        QCOMPARE(readFile(files.resolve(entryPath(1))), newContent(1));
    }
};

QTEST_GUILESS_MAIN(TestDayFileBatch)
#include "test_day_file_batch.moc"
