// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing a file's content: the mode it ends with, symbolic links, and every step of the write
// failing in turn, over real temporary folders.

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>

#include "common/atomic_file.h"
#include "common/atomic_write_calls.h"
#include "support/file_contents.h"

using namespace velmora;
using velmora::testing::readFile;

namespace {

const QByteArray kOld = "old content\r\n";
const QByteArray kNew = "new content, longer than the old one\r\n";

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFF;
}
bool isLink(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}
// Every name in a folder, hidden ones included.
QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The step a replaced call fails at, and how.
enum class Step { None, Fchmod, ShortWrite, Write, Fsync, Close, Rename, FolderSync };
Step failingStep = Step::None;
int folderSyncError = EIO;  // how the flush of the folder fails
int writes = 0;
QStringList calls;  // in order, with the descriptor where there is one
int tempFd = -1;

int failWith(int err) {
    errno = err;
    return -1;
}
int fakeMkostemp(char* name, int flags) {
    tempFd = ::mkostemp(name, flags);
    calls << QStringLiteral("mkostemp");
    return tempFd;
}
int fakeFchmod(int fd, mode_t mode) {
    calls << QStringLiteral("fchmod %1").arg(fd);
    return failingStep == Step::Fchmod ? failWith(EPERM) : ::fchmod(fd, mode);
}
ssize_t fakeWrite(int fd, const void* data, size_t size) {
    calls << QStringLiteral("write %1").arg(fd);
    ++writes;
    if (failingStep == Step::Write) return failWith(EIO);
    // A disk that fills up: half of it goes, then nothing more.
    if (failingStep == Step::ShortWrite)
        return writes == 1 ? ::write(fd, data, size / 2) : failWith(ENOSPC);
    return ::write(fd, data, size);
}
int fakeFsync(int fd) {
    calls << QStringLiteral("fsync %1").arg(fd);
    return failingStep == Step::Fsync ? failWith(EIO) : ::fsync(fd);
}
int fakeClose(int fd) {
    calls << QStringLiteral("close %1").arg(fd);
    const int result = ::close(fd);
    return failingStep == Step::Close ? failWith(EIO) : result;
}
int fakeRename(const char* from, const char* to) {
    calls << QStringLiteral("rename");
    return failingStep == Step::Rename ? failWith(EXDEV) : ::rename(from, to);
}
int fakeUnlink(const char* name) {
    calls << QStringLiteral("unlink");
    return ::unlink(name);
}
int fakeFsyncFolder(int fd) {
    calls << QStringLiteral("fsync folder");
    return failingStep == Step::FolderSync ? failWith(folderSyncError) : ::fsync(fd);
}

// Puts the fake calls in place for one case, and the system's back after it.
auto withFakeCalls(Step failing) {
    failingStep = failing;
    folderSyncError = EIO;
    writes = 0;
    calls.clear();
    tempFd = -1;
    atomicWriteCalls() = {fakeMkostemp, fakeFchmod, fakeWrite,  fakeFsync,
                          fakeClose,    fakeRename, fakeUnlink, fakeFsyncFolder};
    return qScopeGuard([] { atomicWriteCalls() = systemAtomicWriteCalls(); });
}

}  // namespace

Q_DECLARE_METATYPE(Step)

class TestAtomicFile final : public QObject {
    Q_OBJECT
private slots:
    // A replaced file does not hand its mode on: one of 000 would keep its owner out for good.
    void modeIsTheOneAskedForWhateverTheOldFileHad_data() {
        QTest::addColumn<int>("oldMode");  // -1: no old file
        QTest::addColumn<int>("mode");
        QTest::newRow("new entry file") << -1 << 0600;
        QTest::newRow("entry file readable by all") << 0644 << 0600;
        QTest::newRow("entry file of mode 000") << 0000 << 0600;
        QTest::newRow("settings file of mode 000") << 0000 << 0644;
        QTest::newRow("settings file writable by all") << 0666 << 0644;
    }
    void modeIsTheOneAskedForWhateverTheOldFileHad() {
        QFETCH(int, oldMode);
        QFETCH(int, mode);
        QTemporaryDir dir;
        const QString path = dir.filePath("file");
        if (oldMode >= 0) {
            writeFile(path, kOld);
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), oldMode), 0);
        }
        const auto written = writeFileAtomically(path, kNew, mode);
        QVERIFY2(written, qPrintable(written ? QString() : written.error()));
        QCOMPARE(readFile(path), kNew);
        QCOMPARE(modeOf(path), unsigned(mode));
    }

    // A link the user made (to a synced or backed-up folder) stays a link, and only a regular
    // file at its end is ever written.
    void linksAreKeptAndNeverWrittenThrough_data() {
        QTest::addColumn<QString>("target");  // what the link names, relative to its folder
        QTest::addColumn<QString>("made");    // what is there: "file", "fifo", "folder" or ""
        QTest::addColumn<bool>("written");
        QTest::newRow("link to a file in another folder") << "../elsewhere/real"
                                                          << "file" << true;
        QTest::newRow("link to a link to a file") << "chain"
                                                  << "file" << true;
        QTest::newRow("link that leads nowhere") << "../elsewhere/real"
                                                 << "" << false;
        QTest::newRow("link to a FIFO") << "../elsewhere/real"
                                        << "fifo" << false;
        QTest::newRow("link to a folder") << "../elsewhere/real"
                                          << "folder" << false;
    }
    void linksAreKeptAndNeverWrittenThrough() {
        QFETCH(QString, target);
        QFETCH(QString, made);
        QFETCH(bool, written);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("here") && QDir(dir.path()).mkdir("elsewhere"));
        const QString real = dir.filePath("elsewhere/real");
        const QByteArray realName = QFile::encodeName(real);
        if (made == "file") writeFile(real, kOld);
        if (made == "fifo") QCOMPARE(::mkfifo(realName.constData(), 0600), 0);
        if (made == "folder") QVERIFY(QDir().mkdir(real));
        const QString link = dir.filePath("here/velmora.ini");
        if (target == "chain") {
            QCOMPARE(::symlink("../elsewhere/real", QFile::encodeName(dir.filePath("here/chain"))),
                     0);
        }
        QCOMPARE(
            ::symlink(QFile::encodeName(target).constData(), QFile::encodeName(link).constData()),
            0);
        const QStringList hereBefore = namesIn(dir.filePath("here"));
        const QStringList elsewhereBefore = namesIn(dir.filePath("elsewhere"));

        const auto result = writeFileAtomically(link, kNew, 0644);
        QCOMPARE(result.ok(), written);
        QVERIFY(isLink(link));
        QCOMPARE(QFile::symLinkTarget(link),
                 QFileInfo(dir.filePath("here/" + target)).absoluteFilePath());
        QCOMPARE(namesIn(dir.filePath("here")), hereBefore);
        QCOMPARE(namesIn(dir.filePath("elsewhere")), elsewhereBefore);
        if (written) {
            QCOMPARE(readFile(real), kNew);
        } else {
            QVERIFY(!result.error().isEmpty());
            struct stat st {};
            if (made == "fifo")
                QVERIFY(::lstat(realName.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
        }
    }

    // Whatever step fails, the write says so with a reason and leaves no temporary file; up to
    // the rename the old content stays whole. A failed flush of the folder after the rename is
    // reported too, since the new content may not survive a power cut.
    void failsAtEachStep_data() {
        QTest::addColumn<Step>("step");
        QTest::newRow("fchmod") << Step::Fchmod;
        QTest::newRow("short write, then a full disk") << Step::ShortWrite;
        QTest::newRow("write") << Step::Write;
        QTest::newRow("fsync") << Step::Fsync;
        QTest::newRow("close") << Step::Close;
        QTest::newRow("rename") << Step::Rename;
        QTest::newRow("folder sync") << Step::FolderSync;
    }
    void failsAtEachStep() {
        QFETCH(Step, step);
        QTemporaryDir dir;
        const QString path = dir.filePath("000513.dia");
        writeFile(path, kOld);
        const auto restore = withFakeCalls(step);

        const auto written = writeFileAtomically(path, kNew, 0600);
        QVERIFY(!written);
        const QString error = written.error();
        QVERIFY(!error.isEmpty());
        if (step == Step::ShortWrite)
            QVERIFY2(error.startsWith("ディスクの空き"), qPrintable(error));
        QCOMPARE(readFile(path), step == Step::FolderSync ? kNew : kOld);
        QCOMPARE(namesIn(dir.path()), QStringList{"000513.dia"});
    }

    // A file system that has no way to flush a folder says so with one of these; the file itself
    // is flushed and renamed, so the write succeeded.
    void folderThatCannotBeFlushedIsNoFailure_data() {
        QTest::addColumn<int>("err");
        QTest::newRow("not supported for folders (EINVAL)") << EINVAL;
        QTest::newRow("read-only file system (EROFS)") << EROFS;
        QTest::newRow("not supported (ENOTSUP)") << ENOTSUP;
    }
    void folderThatCannotBeFlushedIsNoFailure() {
        QFETCH(int, err);
        QTemporaryDir dir;
        const QString path = dir.filePath("000513.dia");
        writeFile(path, kOld);
        const auto restore = withFakeCalls(Step::FolderSync);
        folderSyncError = err;

        const auto written = writeFileAtomically(path, kNew, 0600);
        QVERIFY2(written, qPrintable(written ? QString() : written.error()));
        QVERIFY(calls.contains(QStringLiteral("fsync folder")));
        QCOMPARE(readFile(path), kNew);
        QCOMPARE(namesIn(dir.path()), QStringList{"000513.dia"});
    }

    // A file written piece by piece is replaced only by its commit, with all the pieces: given
    // up or failed before that, it keeps its old content and leaves no temporary file.
    void fileWrittenInPieces_data() {
        QTest::addColumn<QString>("end");
        QTest::newRow("committed") << "commit";
        QTest::newRow("given up") << "none";
        QTest::newRow("a write fails") << "write fails";
    }
    void fileWrittenInPieces() {
        QFETCH(QString, end);
        QTemporaryDir dir;
        const QString path = dir.filePath("export.json");
        writeFile(path, kOld);
        const auto restore = withFakeCalls(end == "write fails" ? Step::Write : Step::None);
        {
            AtomicFileWriter writer;
            const auto opened = writer.open(path, 0600);
            QVERIFY2(opened, qPrintable(opened ? QString() : opened.error()));
            bool appended = true;
            for (int i = 0; i < 3; ++i) appended = writer.append(kNew).ok() && appended;
            QCOMPARE(appended, end != "write fails");
            QCOMPARE(readFile(path), kOld);
            if (end != "none") {
                const auto committed = writer.commit();
                QCOMPARE(committed.ok(), end == "commit");
                if (end == "write fails") {
                    QVERIFY(!committed.error().refused);
                    QVERIFY(!committed.error().reason.isEmpty());
                }
            }
        }
        QCOMPARE(readFile(path), end == "commit" ? kNew + kNew + kNew : kOld);
        QCOMPARE(namesIn(dir.path()), QStringList{"export.json"});
        if (end == "commit") QCOMPARE(modeOf(path), 0600u);
    }

    // A write that asks before replacing tells the caller apart a declined write (nothing went
    // wrong: a conflict copy tries the next name) from a failed one, which has a reason to show.
    // Either way the old content stays whole and no temporary is left behind.
    void writeThatAsksTellsARefusalFromAFailure_data() {
        QTest::addColumn<Step>("step");
        QTest::addColumn<bool>("answer");     // what mayReplace says
        QTest::addColumn<bool>("asked");      // whether it is asked at all
        QTest::addColumn<QString>("result");  // "written", "refused" or "failed"
        QTest::newRow("allowed") << Step::None << true << true << "written";
        QTest::newRow("declined") << Step::None << false << true << "refused";
        QTest::newRow("fsync fails before the question")
            << Step::Fsync << false << false << "failed";
        QTest::newRow("rename fails after the question")
            << Step::Rename << true << true << "failed";
    }
    void writeThatAsksTellsARefusalFromAFailure() {
        QFETCH(Step, step);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(QString, result);
        QTemporaryDir dir;
        const QString path = dir.filePath("000513.dia");
        writeFile(path, kOld);
        const auto restore = withFakeCalls(step);

        bool wasAsked = false;
        const auto written = writeFileAtomically(path, kNew, 0600, [&](const QByteArray& temp) {
            wasAsked = true;
            return answer && readFile(QFile::decodeName(temp)) == kNew;
        });
        QCOMPARE(wasAsked, asked);
        QCOMPARE(written.ok(), result == "written");
        if (!written) {
            QCOMPARE(written.error().refused, result == "refused");
            QCOMPARE(written.error().reason.isEmpty(), result == "refused");
        }
        QCOMPARE(readFile(path), result == "written" ? kNew : kOld);
        QCOMPARE(namesIn(dir.path()), QStringList{"000513.dia"});
    }

    // The content is on the disk before its name is: a power cut after the rename must not
    // bring back an empty entry.
    void contentIsFlushedBeforeTheRename() {
        QTemporaryDir dir;
        const QString path = dir.filePath("000513.dia");
        writeFile(path, kOld);
        const auto restore = withFakeCalls(Step::None);

        const auto written = writeFileAtomically(path, kNew, 0600);
        QVERIFY2(written, qPrintable(written ? QString() : written.error()));
        const qsizetype lastWrite = calls.lastIndexOf(QStringLiteral("write %1").arg(tempFd));
        const qsizetype fsync = calls.indexOf(QStringLiteral("fsync %1").arg(tempFd));
        const qsizetype close = calls.indexOf(QStringLiteral("close %1").arg(tempFd));
        const qsizetype rename = calls.indexOf(QStringLiteral("rename"));
        const qsizetype folder = calls.indexOf(QStringLiteral("fsync folder"));
        QVERIFY2(lastWrite >= 0 && lastWrite < fsync && fsync < close && close < rename &&
                     rename < folder,
                 qPrintable(calls.join(", ")));
        QCOMPARE(readFile(path), kNew);
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "test_atomic_file.moc"
