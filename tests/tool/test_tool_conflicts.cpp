// SPDX-License-Identifier: GPL-3.0-or-later
// The second versions of a day that a synchroniser keeps: check names them, conflicts shows and
// resolves them.

#include <sys/stat.h>

#include "storage/diary_lock.h"
#include "tool/exit_status.h"
#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;
namespace status = velmora::tool::exit_status;

namespace {

const QString kCopy = QStringLiteral("000513.sync-conflict-20261220-150916-MDMPARD.dia");
const QString kSeparator = QString(20, QChar(0x2500));

// Sets when a file was last changed, to order its version among the others.
void setModified(const QString& path, const QDateTime& when) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// 2000/05/13 written here in the morning, and elsewhere in the evening.
void writeTwoVersions(const DiaryFixture& d, const QString& copyName = kCopy) {
    d.writeDay("000513.dia", 1, "朝に書いた\r\n同じ行");
    d.writeDay(copyName, 1, "夕方に書いた\r\n同じ行");
    setModified(d.dayPath("000513.dia"), QDateTime({2026, 12, 20}, {8, 0}));
    setModified(d.dayPath(copyName), QDateTime({2026, 12, 20}, {18, 0}));
    DiaryFixture::writeBytes(d.path("pw"), "1\n");
}

}  // namespace

class TestToolConflicts final : public QObject {
    Q_OBJECT
private slots:
    // check: the synchroniser's own names are no fault; a conflict copy is named with its day.
    void checkKnowsWhatTheSynchroniserKeeps_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("faultPart");  // empty: the diary is whole
        QTest::newRow("marker folder") << ".stfolder" << true << QString();
        QTest::newRow("ignore list") << ".stignore" << false << QString();
        QTest::newRow("old versions") << ".stversions" << true << QString();
        QTest::newRow("a file on its way") << ".syncthing.000514.dia.tmp" << false << QString();
        QTest::newRow("Syncthing's conflict copy")
            << kCopy << false << "2000/05/13 の別の版。velmora-tool conflicts";
        QTest::newRow("Dropbox's conflicted copy")
            << "000513 (Hanako's conflicted copy 2026-12-20).dia" << false
            << "2000/05/13 の別の版。velmora-tool conflicts";
    }
    void checkKnowsWhatTheSynchroniserKeeps() {
        QFETCH(QString, name);
        QFETCH(bool, folder);
        QFETCH(QString, faultPart);
        DiaryFixture d;
        d.writeDay("000513.dia", 1, "良い日");
        if (folder)
            QVERIFY(QDir(d.path("data")).mkdir(name));
        else
            d.writeDay(name, 1, "別の版");
        FakeToolIo io(d.root.path());
        const int result = d.run(io, {"check"});
        if (faultPart.isEmpty()) {
            QCOMPARE(result, status::kOk);
            QVERIFY2(io.outText().contains("問題はありません"), qPrintable(io.outText()));
            return;
        }
        QCOMPARE(result, status::kIncomplete);
        QVERIFY2(io.outText().contains(faultPart), qPrintable(io.outText()));
        QVERIFY(io.outText().contains(QDir::toNativeSeparators(d.dayPath(name))));
    }

    // The list shows both versions of a day, and their difference, changing nothing.
    void listShowsBothTexts_data() {
        QTest::addColumn<QString>("copyName");
        QTest::newRow("Syncthing") << kCopy;
        QTest::newRow("Nextcloud") << "000513 (conflicted copy 2026-12-20 180000).dia";
        QTest::newRow("Dropbox") << "000513 (Hanako's conflicted copy 2026-12-20).dia";
    }
    void listShowsBothTexts() {
        QFETCH(QString, copyName);
        DiaryFixture d;
        writeTwoVersions(d, copyName);
        d.writeDay("000514.dia", 1, "競合のない日");
        const auto before = d.snapshot();
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"conflicts", "--password-file", "pw"}), status::kOk);
        const QString out = io.outText();
        QVERIFY2(out.contains("2000/05/13: 2つの版があります"), qPrintable(out));
        QVERIFY(out.contains(QDir::toNativeSeparators(d.dayPath("000513.dia"))));
        QVERIFY(out.contains(QDir::toNativeSeparators(d.dayPath(copyName))));
        QVERIFY2(out.contains("  - 朝に書いた\n  + 夕方に書いた\n    同じ行\n"), qPrintable(out));
        QVERIFY(!out.contains("2000/05/14"));
        QCOMPARE(d.snapshot(), before);
    }

    // Merging puts both texts in one entry, oldest change first, with a separator between, and
    // removes the copy; without --apply it only shows what it would write.
    void mergeMakesOneEntry() {
        DiaryFixture d;
        writeTwoVersions(d);
        const auto before = d.snapshot();
        const QString merged =
            "朝に書いた\r\n同じ行\r\n" + kSeparator + "\r\n夕方に書いた\r\n同じ行";
        {
            FakeToolIo io(d.root.path());
            QCOMPARE(d.run(io, {"conflicts", "--merge", "--password-file", "pw"}), status::kOk);
            QVERIFY2(io.outText().contains("    " + kSeparator + "\n    夕方に書いた\n"),
                     qPrintable(io.outText()));
            QVERIFY(io.outText().contains("--apply"));
            QCOMPARE(d.snapshot(), before);
        }
        FakeToolIo io(d.root.path());
        QCOMPARE(
            d.run(io, {"conflicts", "--merge", "--apply", "--password-file", "pw", "2000-05-13"}),
            status::kOk);
        QCOMPARE(d.readDay("000513.dia", 1), merged);
        QVERIFY(!QFile::exists(d.dayPath(kCopy)));
        // Only the day's entry file is left, readable by its owner alone.
        QCOMPARE(QDir(d.path("data")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"000513.dia"});
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(d.dayPath("000513.dia")).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        FakeToolIo again(d.root.path());
        QCOMPARE(d.run(again, {"conflicts", "--password-file", "pw"}), status::kOk);
        QVERIFY(again.outText().contains("競合コピーはありません"));
    }

    // Keeping one version: its bytes become the day's file, and every other version goes.
    void keepLeavesOneVersion_data() {
        QTest::addColumn<QString>("kept");
        QTest::newRow("the copy") << kCopy;
        QTest::newRow("the day's file") << "000513.dia";
    }
    void keepLeavesOneVersion() {
        QFETCH(QString, kept);
        DiaryFixture d;
        writeTwoVersions(d);
        const QByteArray keptBytes = DiaryFixture::readBytes(d.dayPath(kept));
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"conflicts", "--keep", kept, "--apply", "--password-file", "pw"}),
                 status::kOk);
        QCOMPARE(DiaryFixture::readBytes(d.dayPath("000513.dia")), keptBytes);
        QVERIFY(!QFile::exists(d.dayPath(kCopy)));
    }

    // Nothing is changed where it cannot be done whole: a version no password opens, a name
    // that is no version, a diary the window holds.
    void refusalsChangeNothing_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("said");
        QTest::newRow("a version under another password")
            << QStringList{"conflicts", "--merge", "--apply", "--password-file", "pw"} << false
            << int(status::kIncomplete) << "開けない版";
        QTest::newRow("a name that is no version")
            << QStringList{"conflicts", "--keep", "000514.dia", "--apply", "--password-file", "pw"}
            << false << int(status::kUsage) << "どの日の版でもありません";
        QTest::newRow("the window holds the diary")
            << QStringList{"conflicts", "--merge", "--apply", "--password-file", "pw"} << true
            << int(status::kDiaryInUse) << "ウィンドウで開かれています";
        QTest::newRow("both ways at once")
            << QStringList{"conflicts", "--merge", "--keep", kCopy, "--password-file", "pw"}
            << false << int(status::kUsage) << "一緒に指定できません";
    }
    void refusalsChangeNothing() {
        QFETCH(QStringList, words);
        QFETCH(bool, locked);
        QFETCH(int, exitStatus);
        QFETCH(QString, said);
        DiaryFixture d;
        writeTwoVersions(d);
        if (!locked) d.writeDay(kCopy, 2, "別のパスワードの版");
        DiaryLock window(d.path("data"));
        if (locked) QCOMPARE(window.acquire(), DiaryLock::Outcome::Acquired);
        const auto before = d.snapshot();
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, words), exitStatus);
        QVERIFY2(io.errText().contains(said), qPrintable(io.errText()));
        QCOMPARE(d.snapshot(), before);
    }
};

QTEST_GUILESS_MAIN(TestToolConflicts)
#include "test_tool_conflicts.moc"
