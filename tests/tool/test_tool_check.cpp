// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/command_registry.h"
#include "tool/day_runs.h"
#include "tool/exit_status.h"
#include "tool/text_width.h"
#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;
namespace status = velmora::tool::exit_status;

// Runs the tool's commands inside the test process, with a fake input and output in place of a
// terminal, and compares exit status, standard output and error text with what a user should see.
// Most cases build a small diary in a temporary folder, run one command on it and look for telling
// fragments of its messages. The run-counting and width-folding functions are called directly,
// without a diary. The class has no fields, so a case depends on nothing an earlier one left
// behind and can run alone. Qt Test feeds a function from the table whose name is the same plus
// "_data".
class TestToolCheck final : public QObject {
    Q_OBJECT
private slots:
    void check_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");  // "<folder>" makes a folder of that name
        QTest::addColumn<QString>("faultPart");   // empty: the diary is whole
        // These 32 digits are 16 bytes, mixing digits and lower-case letters, so a check that took
        // only capitals would fail here.
        QTest::newRow("whole, lower-case pairs too")
            << "000514.dia" << QByteArray("0a1b2c3d4e5f60718293a4b5c6d7e8f9") << QString();
        // No other file for the 14th exists, so the capitals alone must not count as a fault;
        // compare the row with a second spelling.
        QTest::newRow("a name in capitals is a day file")
            << "000514.DIA" << QByteArray(40, 'A') << QString();
        // The first 22 characters are valid hex and the first Z is the 23rd, so the position in
        // the message counts from 1.
        QTest::newRow("not hex") << "000514.dia" << QByteArray("00112233445566778899AAZZ")
                                 << "23 文字目";
        // All 41 characters are hex digits, which leaves the odd count as the only thing to
        // report.
        QTest::newRow("odd length") << "000514.dia" << QByteArray(41, 'A') << "奇数";
        QTest::newRow("empty") << "000514.dia" << QByteArray() << "空";
        // 16 digits make only 8 bytes, while the 32 digits of the first row are enough.
        QTest::newRow("shorter than a password field")
            << "000514.dia" << QByteArray(16, 'A') << "短い";
        // The day can still be read from the front of the name, so the message must give the date
        // and not just call the name foreign.
        QTest::newRow("a sync program's conflict copy")
            << "000513 (conflicted copy).dia" << QByteArray(40, 'A') << "2000/05/13 の別の版";
        QTest::newRow("a copy with a suffix")
            << "000513.dia.bak" << QByteArray(40, 'A') << "日記ファイルではない名前";
        // The four digits would also be too short for an entry, yet one problem is expected: the
        // name settles the matter and the content adds no second fault.
        QTest::newRow("a leftover temporary of a save")
            << ".000513.dia.Ab12Cd" << QByteArray("0011") << "一時ファイル";
        // Six digits and the right extension are not enough, because 30 February does not exist.
        QTest::newRow("a name that is no date")
            << "000230.dia" << QByteArray(40, 'A') << "日記ファイルではない名前";
        // The test itself writes 000513.dia, so this file makes two for one day. The comma and
        // space after the name show that both are listed, the capitals first. It needs a file
        // system that tells case apart.
        QTest::newRow("a second spelling of a day")
            << "000513.DIA" << QByteArray(40, 'A') << "000513.DIA, ";
        QTest::newRow("a folder in a day file's place")
            << "000514.dia" << QByteArray("<folder>") << "日記ファイルの名前のフォルダ";
    }
    void check() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, faultPart);
        DiaryFixture d;
        // A sound entry is there in every row, so a reported fault can only come from the file the
        // row adds.
        d.writeDay("000513.dia", 1, "良い日");
        if (content == "<folder>")
            QVERIFY(QDir(d.path("data")).mkdir(name));
        else
            DiaryFixture::writeBytes(d.dayPath(name), content);
        FakeToolIo io(d.root.path());
        const int result = d.run(io, {"check"});
        if (faultPart.isEmpty()) {
            QCOMPARE(result, status::kOk);
            QVERIFY(io.outText().contains("問題はありません"));
            return;
        }
        QCOMPARE(result, status::kIncomplete);
        QVERIFY2(io.outText().contains(faultPart), qPrintable(io.outText()));
        QVERIFY(io.outText().contains(name));
        // The exact count matters: a row that set off two messages, or made the sound entry look
        // faulty, would fail here.
        QVERIFY(io.outText().contains("問題: 1 件"));
    }

    void checkNamesTheFileTheWindowReads() {
        DiaryFixture d;
        // The mixed-case spelling is written first, so the expected answer is not simply the file
        // made first.
        d.writeDay("000513.Dia", 1, "一つ目");
        d.writeDay("000513.dia", 1, "二つ目");
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"check"}), status::kIncomplete);
        QVERIFY(io.outText().contains("ウィンドウが読むのは " + d.dayPath("000513.dia")));
    }

    void checkWithoutADiary() {
        // There is no data folder here at all. That differs from an empty data folder, which stats
        // accepts with a success status in diaryFolderOption.
        QTemporaryDir empty;
        FakeToolIo io(empty.path());
        QCOMPARE(tool::runTool({"check"}, io), status::kNoDiary);
        QVERIFY(io.errText().contains(empty.path() + "/data"));
        QCOMPARE(tool::runTool({"check", "--diary", empty.path() + "/nothing"}, io),
                 status::kNoDiary);
    }

    void runs_data() {
        QTest::addColumn<QStringList>("days");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("longest");
        QTest::addColumn<QDate>("longestFirst");
        QTest::addColumn<int>("current");
        // With no days the length is 0 and the first day is a null date.
        QTest::newRow("none") << QStringList{} << QDate(2000, 5, 20) << 0 << QDate() << 0;
        // 31 December and 1 January make a run of 2. 28 February, 29 February and 1 March make 3,
        // which holds only if the leap day is counted.
        QTest::newRow("across a year's end and a leap day")
            << QStringList{"1999-12-31", "2000-01-01", "2000-02-28", "2000-02-29", "2000-03-01"}
            << QDate(2000, 5, 20) << 3 << QDate(2000, 2, 28) << 0;
        // Both runs are 2 days long and the earlier one wins as longest, while the later one,
        // ending today, is the current run.
        QTest::newRow("the earliest of two as long")
            << QStringList{"2000-01-01", "2000-01-02", "2000-01-05", "2000-01-06"}
            << QDate(2000, 1, 6) << 2 << QDate(2000, 1, 1) << 2;
        QTest::newRow("a run that ended yesterday still runs")
            << QStringList{"2000-05-17", "2000-05-18", "2000-05-19"} << QDate(2000, 5, 20) << 3
            << QDate(2000, 5, 17) << 3;
        QTest::newRow("a run that ended the day before yesterday does not")
            << QStringList{"2000-05-17", "2000-05-18"} << QDate(2000, 5, 20) << 2
            << QDate(2000, 5, 17) << 0;
        // The whole run is 4 days, but only the 18th, 19th and 20th count as current.
        QTest::newRow("a run that goes on past today counts up to today")
            << QStringList{"2000-05-18", "2000-05-19", "2000-05-20", "2000-05-21"}
            << QDate(2000, 5, 20) << 4 << QDate(2000, 5, 18) << 3;
        QTest::newRow("days after today do not count as now")
            << QStringList{"2000-05-21", "2000-05-22"} << QDate(2000, 5, 20) << 2
            << QDate(2000, 5, 21) << 0;
    }
    void runs() {
        QFETCH(QStringList, days);
        QFETCH(QDate, today);
        QFETCH(int, longest);
        QFETCH(QDate, longestFirst);
        QFETCH(int, current);
        QList<QDate> dates;
        // The rows list their days in ascending order without repeats, so these cases say nothing
        // about unsorted or doubled dates.
        for (const QString& day : days) dates << QDate::fromString(day, Qt::ISODate);
        const tool::DayRun run = tool::longestRun(dates);
        QCOMPARE(run.length(), longest);
        QCOMPARE(run.first, longestFirst);
        QCOMPARE(tool::currentRun(dates, today).length(), current);
    }

    // From the names alone: no password is asked and a damaged file counts as a written day.
    void statsFromNames() {
        DiaryFixture d;
        // The year 99 must become 1999 and 00 must become 2000, or the run of three days over the
        // new year would break.
        for (const QString& name :
             QStringList{"991230.dia", "991231.DIA", "000101.dia", "000519.dia", "000520.dia"})
            DiaryFixture::writeBytes(d.dayPath(name), "damaged");
        DiaryFixture::writeBytes(d.dayPath("notes.txt"), "");
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"stats"}), status::kOk);
        // The text is compared whole, so spacing and order count too. notes.txt is not in the
        // total of 5. For the current run to end on the 20th, the tool's today must be 20 or 21
        // May 2000.
        QCOMPARE(io.outText(),
                 QString("1999年  2日\n  12月  2日\n2000年  3日\n  01月  1日\n  05月  2日\n"
                         "合計  5日\n最長の連続: 3日（1999/12/30〜2000/01/01）\n"
                         "現在の連続: 2日（2000/05/19〜2000/05/20）\n"));
        QVERIFY(io.prompts.isEmpty());
    }

    void widthFolding_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("full-width ASCII") << "ＡＢＣ　１２３！～"
                                          << "ABC 123!~";
        // A half-width kana and its separate voicing mark are two characters that must fold into
        // one, as ｶ and ﾞ into ガ.
        QTest::newRow("half-width katakana, voiced and semi-voiced") << "ｶﾞｲﾄﾞ ﾊﾟﾝ ｰ｡"
                                                                     << "ガイド パン ー。";
        // Full Unicode compatibility folding (NFKC) would turn ① into 1 and ㈱ into (株), so it
        // cannot stand in for this narrower folding.
        QTest::newRow("everything else stays") << "ガイド① ㈱ é 漢字"
                                               << "ガイド① ㈱ é 漢字";
    }
    void widthFolding() {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(tool::foldWidth(text), folded);
    }

    void commandLine_data() {
        // An empty outPart or errPart means that stream's text is not compared, except that a
        // successful run must leave the error text empty.
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("outPart");
        QTest::addColumn<QString>("errPart");
        QTest::newRow("no command") << QStringList{} << status::kUsage << QString() << "--help";
        QTest::newRow("an unknown command")
            << QStringList{"serch", "x"} << status::kUsage << QString() << "serch";
        QTest::newRow("an option another command has")
            << QStringList{"check", "--apply"} << status::kUsage << QString() << "--apply";
        QTest::newRow("a missing value")
            << QStringList{"export", "--format"} << status::kUsage << QString() << "--format";
        QTest::newRow("a value for a flag") << QStringList{"search", "--ignore-width=1", "x"}
                                            << status::kUsage << QString() << "--ignore-width";
        QTest::newRow("an unknown format") << QStringList{"export", "--format", "pdf", "--to", "x"}
                                           << status::kUsage << QString() << "pdf";
        QTest::newRow("the overview")
            << QStringList{"--help"} << status::kOk << "終了コード" << QString();
        QTest::newRow("help for a command") << QStringList{"repassword", "--help"} << status::kOk
                                            << "velmora-tool repassword [--apply]" << QString();
        QTest::newRow("help as a command")
            << QStringList{"help", "search"} << status::kOk << "--ignore-width" << QString();
        QTest::newRow("the version") << QStringList{"--version"} << status::kOk
                                     << QString("velmora-tool ") + VELMORA_VERSION + "\n"
                                     << QString();
        // A request for help wins over the unknown option, which would otherwise be a usage error.
        QTest::newRow("help before the command, other options aside")
            << QStringList{"-h", "export", "--bogus"} << status::kOk << "--format" << QString();
    }
    void commandLine() {
        QFETCH(QStringList, words);
        QFETCH(int, exitStatus);
        QFETCH(QString, outPart);
        QFETCH(QString, errPart);
        DiaryFixture d;
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, words), exitStatus);
        if (!outPart.isEmpty()) QVERIFY2(io.outText().contains(outPart), qPrintable(io.outText()));
        if (!errPart.isEmpty()) QVERIFY2(io.errText().contains(errPart), qPrintable(io.errText()));
        if (exitStatus == status::kOk) QVERIFY(io.errText().isEmpty());
    }

    // Each command's declaration is what the command line, the overview and its help show: a
    // command missing from the overview, or an option its help does not name, is caught here.
    void everyCommandIsShownAsDeclared() {
        DiaryFixture d;
        FakeToolIo overview(d.root.path());
        QCOMPARE(d.run(overview, {"--help"}), status::kOk);
        for (const tool::Command* command : tool::toolCommands()) {
            const QString name = command->name;
            // The line break, two spaces and trailing space tie the match to a row of the command
            // list, so a name that only occurs inside a sentence does not pass.
            QVERIFY2(overview.outText().contains("\n  " + name + ' '), qPrintable(name));
            QVERIFY2(overview.outText().contains(command->summary + '\n'), qPrintable(name));
            FakeToolIo io(d.root.path());
            QCOMPARE(d.run(io, {name, "--help"}), status::kOk);
            QVERIFY2(io.outText().startsWith("使い方: velmora-tool " + name), qPrintable(name));
            for (const tool::CommandOption& option : command->options)
                QVERIFY2(io.outText().contains(option.name), qPrintable(name + ' ' + option.name));
        }
    }

    // --diary names the folder; the current folder is the default.
    void diaryFolderOption() {
        DiaryFixture d;
        QDir(d.root.path()).mkdir("elsewhere");
        // The capitals check that the data folder is found in any case below the folder given with
        // --diary.
        QDir(d.path("elsewhere")).mkdir("DATA");
        DiaryFixture::writeBytes(d.path("elsewhere/DATA/000513.dia"), QByteArray(40, 'A'));
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"stats", "--diary", "elsewhere"}), status::kOk);
        QVERIFY(io.outText().contains("合計  1日"));
        // The same diary without the option must not see the entry under elsewhere; its own data
        // folder is empty, which is a success with its own message.
        FakeToolIo here(d.root.path());
        QCOMPARE(d.run(here, {"stats"}), status::kOk);
        QVERIFY(here.outText().contains("まだありません"));
    }
};

// Runs the tests with a core application only, so no display is needed.
QTEST_GUILESS_MAIN(TestToolCheck)
#include "test_tool_check.moc"
