// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "storage/day_files.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"

using namespace velmora;
using velmora::testing::FileSizeLimit;
using velmora::testing::readFile;

namespace {
// Exercises DayFiles on real folders: each test builds a temporary directory, puts files, folders
// or links in it, constructs a DayFiles on that root, and compares what its calls return with what
// Qt or POSIX calls then find on disk. The names asked for have the form DATA, a backslash, six
// digits and .dia, while the real paths use forward slashes and often another case, so the tests
// also pass through name lookup. Tests share no state, so they can run alone or in any order.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The bytes are flushed when f is destroyed at the end of the function, so a caller can read
    // the file straight after.
    f.write(bytes);
}
}  // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which it calls first to
// fill the table that their namesake reads with QFETCH.
class TestDayFiles final : public QObject {
    Q_OBJECT
private slots:
    // Files copied from a system that ignores case must be found whatever their spelling.
    void findsNamesWithoutRegardToCase_data() {
        // Both columns give the spelling on disk; the name asked for stays the same in every row.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("file");
        QTest::newRow("as created") << "data"
                                    << "000513.dia";
        QTest::newRow("upper folder") << "DATA"
                                      << "000513.dia";
        QTest::newRow("mixed folder, upper file") << "Data"
                                                  << "000513.DIA";
        QTest::newRow("mixed file") << "data"
                                    << "000513.Dia";
    }
    void findsNamesWithoutRegardToCase() {
        QFETCH(QString, folder);
        QFETCH(QString, file);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(folder));
        const QString real = dir.path() + "/" + folder + "/" + file;
        writeFile(real, "CONTENT");
        DayFiles files(dir.path());
        // The answer carries the spelling found on disk, not the one asked for: in the third row
        // DATA\000513.dia resolves to Data/000513.DIA under the root.
        QCOMPARE(files.resolve("DATA\\000513.dia"), real);
        QVERIFY(files.exists("DATA\\000513.dia"));
        QCOMPARE(files.read("DATA\\000513.dia").content, QByteArray("CONTENT"));

        // A save replaces that very file rather than writing a second one beside it.
        QVERIFY(files.write("DATA\\000513.dia", "NEW"));
        QCOMPARE(readFile(real), QByteArray("NEW"));
        QCOMPARE(QDir(dir.path() + "/" + folder).entryList(QDir::Files).size(), 1);
    }

    void newNamesAreLowerCaseInTheExistingFolder() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("DATA"));
        DayFiles files(dir.path());
        // No file matches yet, so the write has to settle the name itself: the folder keeps its
        // existing spelling, DATA, and the file becomes 991231.dia.
        QVERIFY(files.write("DATA\\991231.dia", "X"));
        QVERIFY(QFileInfo::exists(dir.path() + "/DATA/991231.dia"));
        // On a file system that respects case, data would be a second folder beside DATA, with the
        // days split between them.
        QVERIFY(!QFileInfo::exists(dir.path() + "/data"));
    }

    void seesAFileAddedAfterItLookedOnce() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("data"));
        DayFiles files(dir.path());
        // This miss has to come first, on the same object: if the first listing were remembered
        // for good, the check at the end would still answer false.
        QVERIFY(!files.exists("DATA\\000101.dia"));
        // The capital extension means that trying the exact path again is not enough; the folder
        // has to be searched again.
        writeFile(dir.path() + "/data/000101.DIA", "LATE");
        QVERIFY(files.exists("DATA\\000101.dia"));
    }

    void writeIsPrivateAndLeavesNoTemporaryFile() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("data"));
        DayFiles files(dir.path());
        const auto written = files.write("DATA\\000513.dia", "AB");
        // The message can be evaluated even when the check passes, so it asks for error() only
        // after a failure.
        QVERIFY2(written, qPrintable(written ? QString() : written.error()));
        const QFileInfo info(dir.path() + "/data/000513.dia");
        // Only the read and write bits of group and others are compared: 0600 leaves nothing after
        // the mask, while 0640 would leave ReadGroup.
        QCOMPARE(info.permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(QDir(dir.path() + "/data").entryList(QDir::Files), QStringList{"000513.dia"});
    }

    void failedWriteKeepsTheOldFileWhole() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("data"));
        writeFile(dir.path() + "/data/000513.dia", "OLD");
        DayFiles files(dir.path());
        {
            // A file-size limit makes the disk "full" after 64 bytes, even for root.
            FileSizeLimit limit(64);
            // 4096 bytes cannot fit under a limit of 64, so the write has to fail. The block ends
            // the limit before the last save, which needs it gone.
            const auto written = files.write("DATA\\000513.dia", QByteArray(4096, 'A'));
            QVERIFY(!written);
            QVERIFY(!written.error().isEmpty());
        }
        // A save that emptied the old file before writing the new content would fail here.
        QCOMPARE(readFile(dir.path() + "/data/000513.dia"), QByteArray("OLD"));
        QCOMPARE(QDir(dir.path() + "/data").entryList(QDir::Files), QStringList{"000513.dia"});
        QVERIFY(files.write("DATA\\000513.dia", "NEW"));  // the fault gone, saving works
        QCOMPARE(readFile(dir.path() + "/data/000513.dia"), QByteArray("NEW"));
    }

    // An unchanged entry is not written again; any other content of the same length is.
    void writeLeavesAFileThatAlreadyHoldsTheContent() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("data"));
        DayFiles files(dir.path());
        const QString path = dir.path() + "/data/000513.dia";
        QVERIFY(files.write("DATA\\000513.dia", "ABCD"));
        // Looks the path up afresh on each call, so the number changes once another file has taken
        // the name. A failed stat gives 0.
        const auto inode = [&] {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
        };
        const auto first = inode();

        QVERIFY(files.write("DATA\\000513.dia", "ABCD"));
        QCOMPARE(inode(), first);  // an atomic replacement would have made a new file

        // Four bytes again with only the last one changed, so comparing lengths alone would
        // wrongly skip this save.
        QVERIFY(files.write("DATA\\000513.dia", "ABCE"));
        QCOMPARE(readFile(path), QByteArray("ABCE"));
        // ABC is the beginning of what is stored, so comparing only as many bytes as the new
        // content has would wrongly skip this one.
        QVERIFY(files.write("DATA\\000513.dia", "ABC"));
        QCOMPARE(readFile(path), QByteArray("ABC"));
    }

    // A day file copied in readable by everyone, opened and left unchanged, is never rewritten;
    // reading it (whole, or opened to be read as a load does) or saving it unchanged makes it
    // private all the same.
    void filesReadOrLeftUnchangedBecomePrivate_data() {
        QTest::addColumn<QString>("by");
        QTest::addColumn<int>("mode");
        // In each row this is mode without its group and other bits: 0644 becomes 0600, and 0440
        // becomes 0400, so a read-only file does not gain write permission.
        QTest::addColumn<int>("privateMode");
        QTest::newRow("read, 0644") << "read" << 0644 << 0600;
        QTest::newRow("read, 0666") << "read" << 0666 << 0600;
        QTest::newRow("read, 0440") << "read" << 0440 << 0400;
        QTest::newRow("read, 0600 stays") << "read" << 0600 << 0600;
        QTest::newRow("opened, 0644") << "open" << 0644 << 0600;
        QTest::newRow("opened, 0440") << "open" << 0440 << 0400;
        QTest::newRow("opened, 0600 stays") << "open" << 0600 << 0600;
        QTest::newRow("saved unchanged, 0644") << "write" << 0644 << 0600;
        QTest::newRow("saved unchanged, 0604") << "write" << 0604 << 0600;
    }
    void filesReadOrLeftUnchangedBecomePrivate() {
        QFETCH(QString, by);
        QFETCH(int, mode);
        QFETCH(int, privateMode);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("data"));
        const QString path = dir.path() + "/data/000513.dia";
        writeFile(path, "ABCD");
        // The mode is set after writing because the mode at creation depends on the umask, and a
        // file already at 0440 could not normally be opened for writing.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
        DayFiles files(dir.path());
        if (by == "write") {
            QVERIFY(files.write("DATA\\000513.dia", "ABCD"));
        } else if (by == "open") {
            const auto opened = files.open("DATA\\000513.dia");
            QCOMPARE(opened->read().content, QByteArray("ABCD"));
        } else {
            QCOMPARE(files.read("DATA\\000513.dia").content, QByteArray("ABCD"));
        }
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask drops the file type that st_mode also holds and keeps the permission bits, so
        // the comparison is exact.
        QCOMPARE(int(st.st_mode & 07777), privateMode);
    }

    void writeFailsWhenTheFolderIsAPlainFile() {
        QTemporaryDir dir;
        writeFile(dir.path() + "/data", "a plain file where the folder should be");
        DayFiles files(dir.path());
        const auto written = files.write("DATA\\000513.dia", "NEW");
        QVERIFY(!written);
        QVERIFY(!written.error().isEmpty());
        QCOMPARE(readFile(dir.path() + "/data"),
                 QByteArray("a plain file where the folder should be"));
    }

    void readFailuresAreNotMistakenForMissingFiles() {
        QTemporaryDir dir;
        // A folder under the day file's name is there but cannot be read as a file, which gives a
        // failure that does not depend on permissions or on the user running the test.
        QVERIFY(QDir(dir.path()).mkpath("data/000513.dia"));
        DayFiles files(dir.path());
        const auto result = files.read("DATA\\000513.dia");
        QCOMPARE(result.status, DayFiles::ReadStatus::Failed);
        QVERIFY(!result.error.isEmpty());
        // No entry of this name exists, so the status differs. A caller that took Failed for
        // Missing could treat an existing day as empty.
        QCOMPARE(files.read("DATA\\000514.dia").status, DayFiles::ReadStatus::Missing);
    }

    void removeReportsWhatItCouldNotDelete() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("data/000513.dia"));
        writeFile(dir.path() + "/data/000514.dia", "X");
        DayFiles files(dir.path());
        const auto removed = files.remove("DATA\\000513.dia");
        QVERIFY(!removed);
        QVERIFY(!removed.error().isEmpty());
        // Even an empty folder stays: remove deletes files only.
        QVERIFY(QFileInfo(dir.path() + "/data/000513.dia").isDir());
        QVERIFY(files.remove("DATA\\000514.dia"));
        QVERIFY(!QFileInfo::exists(dir.path() + "/data/000514.dia"));
        QVERIFY(files.remove("DATA\\000515.dia"));  // already gone
    }

    // A user who keeps data/ or a day file as a link (to a synced or backed-up folder) keeps the
    // link: the save goes to the file at its end, and the day reads back through it.
    void linksAreKept_data() {
        QTest::addColumn<bool>("folderLink");
        QTest::newRow("data/ is a link") << true;
        QTest::newRow("the day file is a link") << false;
    }
    void linksAreKept() {
        QFETCH(bool, folderLink);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("synced"));
        const QString target = dir.path() + "/synced/000513.dia";
        writeFile(target, "OLD");
        QString link;
        if (folderLink) {
            link = dir.path() + "/data";
            // A relative link is resolved from the folder that holds it, here the root, so the
            // bare name synced is enough.
            QCOMPARE(::symlink("synced", QFile::encodeName(link).constData()), 0);
        } else {
            QVERIFY(QDir(dir.path()).mkdir("data"));
            link = dir.path() + "/data/000513.dia";
            // This link lies inside data/, so its target has to climb one level first.
            QCOMPARE(::symlink("../synced/000513.dia", QFile::encodeName(link).constData()), 0);
        }
        DayFiles files(dir.path());
        const auto written = files.write("DATA\\000513.dia", "NEW CONTENT");
        QVERIFY2(written, qPrintable(written ? QString() : written.error()));
        // isSymLink looks at the link itself, so it turns false if a save renames a new file over
        // the link.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readFile(target), QByteArray("NEW CONTENT"));
        QCOMPARE(files.read("DATA\\000513.dia").content, QByteArray("NEW CONTENT"));
        // QDir::Hidden brings in names that start with a dot, so a temporary file left beside the
        // target would show.
        QCOMPARE(QDir(dir.path() + "/synced")
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"000513.dia"});
    }
};

// Generates a main() without an application object, so these tests cannot count on an event loop.
QTEST_APPLESS_MAIN(TestDayFiles)
#include "test_day_files.moc"
