// SPDX-License-Identifier: GPL-3.0-or-later
// Where an export goes and what it leaves: never among the day files, on the target's own file
// system, every name checked before the first move, and no plain text left from a killed one.
#include <sys/stat.h>

#include <QFileInfo>
#include <atomic>

#include "faults/mount_faults.h"
#include "tool/exit_status.h"
#include "tool/staged_folder.h"
#include "tool/staged_folder_calls.h"
#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;
namespace status = velmora::tool::exit_status;

namespace {

// A diary of two days under 1234 and its password file.
void twoDays(const DiaryFixture& d) {
    d.writeDay("000513.dia", 1234, "雨");
    d.writeDay("000514.dia", 1234, "晴れ");
    DiaryFixture::writeBytes(d.path("pw"), "1234\n");
    QFile::setPermissions(d.path("pw"), QFile::ReadOwner | QFile::WriteOwner);
}

void makePrivateFolder(const QString& path) {
    QVERIFY(QDir().mkpath(path));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void makePrivateFile(const QString& path, const QByteArray& content) {
    DiaryFixture::writeBytes(path, content);
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
}

// The calls a staged folder made, in order, by name.
QStringList gCalls;
int gFailingCall = -1;  // the index in gCalls of the call that fails with EIO, or -1
bool recorded(const char* name) {
    gCalls << QString::fromLatin1(name);
    if (gCalls.size() - 1 != gFailingCall) return true;
    errno = EIO;
    return false;
}

}  // namespace

class TestToolExportTarget final : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { tool::stagedFolderCalls() = tool::systemStagedFolderCalls(); }

    void targetsInsideTheDataFolderAreRefused_data() {
        QTest::addColumn<QStringList>("words");
        QTest::newRow("over a day file")
            << QStringList{"--format", "json", "--to", "data/000513.dia", "--force"};
        QTest::newRow("the data folder itself")
            << QStringList{"--format", "txt", "--to", "data", "--force"};
        QTest::newRow("a new folder in it") << QStringList{"--format", "md", "--to", "data/md"};
        QTest::newRow("by way of a link")
            << QStringList{"--format", "html", "--to", "link/000514.dia", "--force"};
        QTest::newRow("by way of ..")
            << QStringList{"--format", "json", "--to", "in/../data/000513.dia", "--force"};
    }
    void targetsInsideTheDataFolderAreRefused() {
        QFETCH(QStringList, words);
        DiaryFixture d;
        twoDays(d);
        QDir(d.root.path()).mkdir("in");
        QVERIFY(QFile::link(d.path("data"), d.path("link")));
        const auto before = d.snapshot();
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, QStringList{"export", "--password-file", "pw"} + words), status::kUsage);
        QCOMPARE(d.snapshot(), before);
        QVERIFY2(io.errText().contains("データ用フォルダの中"), qPrintable(io.errText()));
        QVERIFY(io.prompts.isEmpty());
    }

    // What a kill left of an earlier export to the same target goes, and is named.
    void leftoversOfAKilledExportAreRemovedAtTheNext_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("leftovers");  // folders end in "/"
        QTest::addColumn<QStringList>("others");     // look alike, but are not this export's
        QTest::newRow("txt, the staging beside the target")
            << QStringList{"--format", "txt", "--to", "out"} << QStringList{".out.export-AbC123/"}
            << QStringList{".other.export-AbC123/", ".out.export-old/", ".out.AbC123"};
        QTest::newRow("txt, the staging inside the target")
            << QStringList{"--format", "txt", "--to", "out", "--force"}
            << QStringList{"out/.out.export-x1Y2z3/"} << QStringList{"out/notes.txt"};
        QTest::newRow("html, the temporary of the page")
            << QStringList{"--format", "html", "--to", "page.html"}
            << QStringList{".page.html.Qw3rT5"}
            << QStringList{".page.html.Qw3rT", ".other.html.Qw3rT5"};
    }
    void leftoversOfAKilledExportAreRemovedAtTheNext() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, leftovers);
        QFETCH(QStringList, others);
        DiaryFixture d;
        twoDays(d);
        for (const QString& name : leftovers + others) {
            if (name.endsWith(u'/')) {
                makePrivateFolder(d.path(name));
                makePrivateFile(d.path(name + "2000-05-13.txt"), "雨\n");
            } else {
                if (name.contains(u'/')) makePrivateFolder(QFileInfo(d.path(name)).path());
                makePrivateFile(d.path(name), "<p>雨</p>");
            }
        }
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, QStringList{"export", "--password-file", "pw"} + words), status::kOk);
        for (const QString& name : leftovers) {
            QVERIFY2(!QFileInfo::exists(d.path(name)), qPrintable(name));
            QVERIFY2(io.errText().contains(QDir::toNativeSeparators(
                         d.path(name).chopped(name.endsWith(u'/') ? 1 : 0))),
                     qPrintable(io.errText()));
        }
        for (const QString& name : others)
            QVERIFY2(QFileInfo::exists(d.path(name)), qPrintable(name));
    }

    void checkReportsLeftoversOfAKilledExportBesideTheDiary() {
        DiaryFixture d;
        twoDays(d);
        makePrivateFolder(d.path(".out.export-AbC123"));
        makePrivateFile(d.path(".out.export-AbC123/2000-05-13.txt"), "雨\n");
        makePrivateFile(d.path(".days.json.Zx9Yw8"), "{}");
        makePrivateFile(d.path(".velmora.ini.Zx9Yw8"), "");  // not an export's
        const auto before = d.snapshot();
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"check"}), status::kIncomplete);
        QCOMPARE(d.snapshot(), before);
        QVERIFY2(io.outText().contains(QDir::toNativeSeparators(d.path(".out.export-AbC123"))),
                 qPrintable(io.outText()));
        QVERIFY2(io.outText().contains(QDir::toNativeSeparators(d.path(".days.json.Zx9Yw8"))),
                 qPrintable(io.outText()));
        QVERIFY(!io.outText().contains(".velmora.ini"));
        QVERIFY(io.outText().contains("問題: 2 件"));
    }

    // A folder of a new file's name used to stop the export after the files before it were
    // replaced, and the tool said nothing had changed.
    void everyNameIsCheckedBeforeTheFirstMove() {
        DiaryFixture d;
        twoDays(d);
        makePrivateFolder(d.path("out"));
        makePrivateFile(d.path("out/2000-05-13.txt"), "old\n");
        makePrivateFolder(d.path("out/2000-05-14.txt"));
        const auto before = d.snapshot();
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"export", "--format", "txt", "--to", "out", "--force",
                            "--password-file", "pw"}),
                 status::kWriteFailed);
        QCOMPARE(d.snapshot(), before);
        QVERIFY2(io.errText().contains("2000-05-14.txt"), qPrintable(io.errText()));
        QVERIFY(io.errText().contains("何も変更していません"));
        QCOMPARE(
            QDir(d.path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            (QStringList{"2000-05-13.txt", "2000-05-14.txt"}));
    }

    // A mount point's root cannot be renamed over (EBUSY), and a staging folder on the parent's
    // file system cannot be moved into it (EXDEV).
    void aMountPointIsExportedInto_data() {
        QTest::addColumn<bool>("holdingFiles");
        QTest::newRow("empty") << false;
        QTest::newRow("holding files, with --force") << true;
    }
    void aMountPointIsExportedInto() {
        QFETCH(bool, holdingFiles);
        DiaryFixture d;
        twoDays(d);
        QVERIFY(QDir(d.root.path()).mkdir("stick"));
        if (const QString why = mounts::mountTmpfs(d.path("stick"), 1 << 20); !why.isEmpty())
            QSKIP(qPrintable(why));
        if (holdingFiles) DiaryFixture::writeBytes(d.path("stick/2000-05-13.txt"), "old\n");
        FakeToolIo io(d.root.path());
        QStringList words{"export", "--format", "txt", "--to", "stick", "--password-file", "pw"};
        if (holdingFiles) words << "--force";
        const int result = d.run(io, words);
        const QStringList names =
            QDir(d.path("stick")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QByteArray day13 = DiaryFixture::readBytes(d.path("stick/2000-05-13.txt"));
        QVERIFY(mounts::unmount(d.path("stick")));
        QCOMPARE(result, status::kOk);
        QCOMPARE(names, (QStringList{"2000-05-13.txt", "2000-05-14.txt"}));
        QCOMPARE(day13, QByteArray("雨\n"));
    }

    // The files are on disk before they appear under the target's name: the flush of the
    // staging's file system comes before every move, and a failed flush moves nothing.
    void theStagingIsFlushedBeforeItIsMoved_data() {
        QTest::addColumn<bool>("targetExists");
        QTest::addColumn<int>("failingCall");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("a new folder")
            << false << -1 << QStringList{"syncfs", "rename", "fsyncFolder"};
        QTest::newRow("into a folder that holds files")
            << true << -1 << QStringList{"syncfs", "rename", "rename", "fsyncFolder"};
        QTest::newRow("a new folder, the flush fails") << false << 0 << QStringList{"syncfs"};
        QTest::newRow("into a folder, the flush fails") << true << 0 << QStringList{"syncfs"};
    }
    void theStagingIsFlushedBeforeItIsMoved() {
        QFETCH(bool, targetExists);
        QFETCH(int, failingCall);
        QFETCH(QStringList, calls);
        DiaryFixture d;
        twoDays(d);
        if (targetExists) {
            makePrivateFolder(d.path("out"));
            makePrivateFile(d.path("out/notes.txt"), "mine\n");
        }
        const auto before = d.snapshot();
        gCalls.clear();
        gFailingCall = failingCall;
        tool::StagedFolderCalls& c = tool::stagedFolderCalls();
        c.syncfs = [](int fd) { return recorded("syncfs") ? ::syncfs(fd) : -1; };
        c.fsyncFolder = [](int fd) { return recorded("fsyncFolder") ? ::fsync(fd) : -1; };
        c.rename = [](const char* a, const char* b) {
            return recorded("rename") ? ::rename(a, b) : -1;
        };
        FakeToolIo io(d.root.path());
        QStringList words{"export", "--format", "txt", "--to", "out", "--password-file", "pw"};
        if (targetExists) words << "--force";
        const int result = d.run(io, words);
        QCOMPARE(gCalls, calls);
        if (failingCall < 0) {
            QCOMPARE(result, status::kOk);
            QCOMPARE(DiaryFixture::readBytes(d.path("out/2000-05-14.txt")), QByteArray("晴れ\n"));
        } else {
            QCOMPARE(result, status::kWriteFailed);
            QCOMPARE(d.snapshot(), before);
            QVERIFY2(io.errText().contains("何も変更していません"), qPrintable(io.errText()));
        }
        // No staging is left either way.
        QCOMPARE(QDir(d.root.path()).entryList({".*export*"}, QDir::Dirs | QDir::Hidden),
                 QStringList());
        QCOMPARE(
            QDir(d.path("out")).entryList({".*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList());
    }

    // An export of decades goes to the disk while it is written, in flushes of many files, and
    // a flush that fails on the way fails the export even when the last one succeeds: the
    // error it saw may not be reported again.
    void theFilesGoToDiskWhileTheyAreWritten_data() {
        QTest::addColumn<bool>("firstFlushFails");
        QTest::newRow("every flush succeeds") << false;
        QTest::newRow("a flush on the way fails") << true;
    }
    void theFilesGoToDiskWhileTheyAreWritten() {
        QFETCH(bool, firstFlushFails);
        static std::atomic<int> flushes;
        static std::atomic<bool> failFirst;
        flushes = 0;
        failFirst = firstFlushFails;
        tool::stagedFolderCalls().syncfs = [](int fd) {
            if (flushes++ == 0 && failFirst) {
                errno = EIO;
                return -1;
            }
            return ::syncfs(fd);
        };
        QTemporaryDir dir;
        const QString target = dir.filePath("out");
        constexpr int kFiles = 5000;  // more than the files of one flush
        bool committed = false;
        {
            tool::StagedFolder folder;
            QVERIFY(folder.open(target, false));
            for (int i = 0; i < kFiles; ++i)
                folder.add(QStringLiteral("%1.txt").arg(i), QByteArray("晴れ\n"));
            committed = bool(folder.commit());
        }
        QCOMPARE(committed, !firstFlushFails);
        // One flush at least on the way, and the last one unless a flush had failed by then.
        QVERIFY2(flushes >= (firstFlushFails ? 1 : 2), qPrintable(QString::number(flushes)));
        QCOMPARE(QDir(target).entryList(QDir::Files).size(), firstFlushFails ? 0 : kFiles);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 firstFlushFails ? QStringList() : QStringList{"out"});
    }

    // A move that fails halfway is told as it is: what was moved, and what it replaced.
    void aMoveThatFailsHalfwayTellsWhatChanged() {
        DiaryFixture d;
        twoDays(d);
        makePrivateFolder(d.path("out"));
        makePrivateFile(d.path("out/2000-05-13.txt"), "old\n");
        gCalls.clear();
        gFailingCall = 2;  // syncfs, the first rename, then the second rename fails
        tool::StagedFolderCalls& c = tool::stagedFolderCalls();
        c.syncfs = [](int fd) { return recorded("syncfs") ? ::syncfs(fd) : -1; };
        c.rename = [](const char* a, const char* b) {
            return recorded("rename") ? ::rename(a, b) : -1;
        };
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"export", "--format", "txt", "--to", "out", "--force",
                            "--password-file", "pw"}),
                 status::kWriteFailed);
        const QString err = io.errText();
        QVERIFY2(!err.contains("何も変更していません"), qPrintable(err));
        QVERIFY2(err.contains("1 個のファイルを移した"), qPrintable(err));
        QVERIFY2(err.contains(QDir::toNativeSeparators(d.path("out/2000-05-13.txt"))),
                 qPrintable(err));
        QVERIFY2(err.contains("残りの 1 個"), qPrintable(err));
        QCOMPARE(DiaryFixture::readBytes(d.path("out/2000-05-13.txt")), QByteArray("雨\n"));
        QCOMPARE(
            QDir(d.path("out")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{"2000-05-13.txt"});
    }
};

QTEST_GUILESS_MAIN(TestToolExportTarget)
#include "test_tool_export_target.moc"
