// SPDX-License-Identifier: GPL-3.0-or-later
#include <QJsonDocument>
#include <QJsonObject>
#include <cerrno>
#include <optional>

#include "common/file_system.h"
#include "support/file_size_limit.h"
#include "support/ordinary_user.h"
#include "tool/exit_status.h"
#include "tool_fixture.h"

using namespace velmora;
using namespace velmora::testing;
namespace status = velmora::tool::exit_status;

namespace {

// A diary of six days: under 42 in two spellings and in both centuries, one under 7, one
// without password, and one damaged file.
void writeStandardDiary(const DiaryFixture& d) {
    d.writeDay("991231.dia", 42, "年末。雨が降った。\r\nＡＢＣの店");
    // The katakana are half-width, with the voiced marks as characters of their own, and the line
    // ends in a full-width tilde. The width and wave dash rows of the search depend on exactly
    // this spelling.
    d.writeDay("000513.dia", 42, "雨のち晴れ\r\nｶﾞｲﾄﾞを読んだ～");
    // The upper-case extension checks that a day is found in either spelling. The & and <b> must
    // come out of a search as they are, since its output is plain text.
    d.writeDay("000514.DIA", 42, "雨宿り & <b>");
    d.writeDay("000515.dia", 7, "別のパスワードの雨");
    d.writeDay("000516.dia", 0, "パスワードなしの雨");
    // Written as raw bytes, past writeDay, so that no password can open it: it stays among the
    // days left out even when the passwords of all the others are given.
    DiaryFixture::writeBytes(d.dayPath("000517.dia"), "not hex at all");
}

}  // namespace

// Covers the commands that read a diary: search, on-this-day, export, and stats for one failure.
// Each test builds a diary in its own temporary folder, runs the tool in this process through a
// FakeToolIo, then compares the exit status, the two output texts and the files on disk. Passwords
// come from a file named pw or from the answers given to the fake terminal.
class TestToolReading final : public QObject {
    Q_OBJECT
private slots:
    void search_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QByteArray>("passwords");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("errParts");
        QTest::addColumn<int>("exitStatus");

        // The days that password 42 alone cannot open: one under 7, one without password and the
        // damaged one. They must be named in the error text, and they make the result kIncomplete
        // even when the search itself finds matches.
        const QStringList leftOut{"2000/05/15", "2000/05/16", "2000/05/17"};
        // Years 79 to 99 come before 00 to 78: 1999 is printed first.
        QTest::newRow("oldest first, other passwords and damage listed")
            << QStringList{"search", "雨"} << QByteArray("42\n")
            << "1999/12/31: 年末。雨が降った。\n2000/05/13: 雨のち晴れ\n2000/05/14: 雨宿り & <b>\n"
            << leftOut << status::kIncomplete;
        // The three lines give 7, no password and 42, so five of the six days open. The damaged
        // 000517.dia still keeps the status at kIncomplete. The CR before each LF must not count
        // as part of a password.
        QTest::newRow("several passwords tried per day, an empty line is no password")
            << QStringList{"search", "雨"} << QByteArray("7\r\n\r\n42\r\n")
            << "1999/12/31: 年末。雨が降った。\n2000/05/13: 雨のち晴れ\n2000/05/14: 雨宿り & <b>\n"
               "2000/05/15: 別のパスワードの雨\n2000/05/16: パスワードなしの雨\n"
            << QStringList{"2000/05/17"} << status::kIncomplete;
        // With no password given but 0, just 000516.dia opens. 2000/05/13, which is under 42,
        // moves to the days reported as left out.
        QTest::newRow("0 is no password too") << QStringList{"search", "なし"} << QByteArray("0")
                                              << "2000/05/16: パスワードなしの雨\n"
                                              << QStringList{"2000/05/13"} << status::kIncomplete;
        // The stored text has full-width ＡＢＣ, so a plain search for ABC prints nothing. The status
        // is kIncomplete because of the days left out, not because nothing matched.
        QTest::newRow("widths differ without the option")
            << QStringList{"search", "ABC"} << QByteArray("42\n") << QString() << leftOut
            << status::kIncomplete;
        // Widths are ignored for the comparison alone: the line is printed as it is stored, in
        // full-width letters. Just the matching second line of the entry appears, not its first.
        QTest::newRow("full-width letters match with --ignore-width")
            << QStringList{"search", "--ignore-width", "ABC"} << QByteArray("42\n")
            << "1999/12/31: ＡＢＣの店\n"
            << leftOut << status::kIncomplete;
        // One full-width ガ has to match two stored characters, ｶ and its voiced mark, so the match
        // cannot go character by character. The option stands after the text here and before it in
        // the row above; both orders must work.
        QTest::newRow("half-width katakana and voiced marks match full-width")
            << QStringList{"search", "ガイド", "--ignore-width"} << QByteArray("42\n")
            << "2000/05/13: ｶﾞｲﾄﾞを読んだ～\n"
            << leftOut << status::kIncomplete;
        // The typed 〜 is U+301C and the stored ～ is U+FF5E. They must match without
        // --ignore-width, since the row does not give it.
        QTest::newRow("a wave dash finds the tilde the code page stores")
            << QStringList{"search", "だ〜"} << QByteArray("42\n")
            << "2000/05/13: ｶﾞｲﾄﾞを読んだ～\n"
            << leftOut << status::kIncomplete;
        QTest::newRow("no text") << QStringList{"search"} << QByteArray("42\n") << QString()
                                 << QStringList{"TEXT"} << status::kUsage;
    }
    void search() {
        QFETCH(QStringList, words);
        QFETCH(QByteArray, passwords);
        QFETCH(QString, out);
        QFETCH(QStringList, errParts);
        QFETCH(int, exitStatus);
        DiaryFixture d;
        writeStandardDiary(d);
        DiaryFixture::writeBytes(d.path("pw"), passwords);
        FakeToolIo io(d.root.path());
        // The password file is appended to the words of the row, so in the row without a text the
        // tool still has its passwords and can fail on the missing TEXT alone.
        QCOMPARE(d.run(io, words + QStringList{"--password-file", "pw"}), exitStatus);
        QCOMPARE(io.outText(), out);
        for (const QString& part : errParts)
            QVERIFY2(io.errText().contains(part), qPrintable(io.errText()));
        // With a password file given, the terminal must not be asked at all, not even for the days
        // that no password opened.
        QVERIFY(io.prompts.isEmpty());
    }

    // Passwords come from the terminal without echo when no file is given, never from argv.
    void passwordsAreAskedOnTheTerminal() {
        DiaryFixture d;
        d.writeDay("000513.dia", 42, "雨");
        FakeToolIo io(d.root.path());
        // Passwords are compared as numbers: 0042 opens the day written under 42.
        io.answers = {"0042"};
        QCOMPARE(d.run(io, {"search", "雨"}), status::kOk);
        QCOMPARE(io.outText(), QString("2000/05/13: 雨\n"));
        QCOMPARE(io.prompts.size(), 1);

        // No answers are set here, which stands for a run without a terminal. The tool must then
        // give up as a usage error and point to --password-file, without printing any entry.
        FakeToolIo noTerminal(d.root.path());
        QCOMPARE(d.run(noTerminal, {"search", "雨"}), status::kUsage);
        QVERIFY(noTerminal.errText().contains("--password-file"));
        QVERIFY(noTerminal.outText().isEmpty());
    }

    void onThisDay_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("out");
        QTest::addColumn<int>("exitStatus");
        // No date is given, so the expected days rest on the fake's today being 20 May. The
        // entries come oldest first with an empty line between them, and the stored CR LF is
        // printed as LF.
        QTest::newRow("today's month and day in every year")
            << QStringList{"on-this-day"}
            << "== 1999/05/20 ==\n一行目\n二行目\n\n== 2000/05/20 ==\n今日\n"
            << status::kOk;
        QTest::newRow("a given month and day")
            << QStringList{"on-this-day", "12-31"} << "== 1999/12/31 ==\n大晦日\n"
            << status::kOk;
        // 30 February is refused as an error in the command, rather than accepted with an empty
        // result.
        QTest::newRow("a date no year has")
            << QStringList{"on-this-day", "02-30"} << QString() << status::kUsage;
        QTest::newRow("not mm-dd")
            << QStringList{"on-this-day", "5-20"} << QString() << status::kUsage;
    }
    void onThisDay() {
        QFETCH(QStringList, words);
        QFETCH(QString, out);
        QFETCH(int, exitStatus);
        DiaryFixture d;
        d.writeDay("990520.dia", 1, "一行目\r\n二行目");
        d.writeDay("000520.dia", 1, "今日");
        // The day after must not show up in any row; it proves that the day is compared and not
        // just the month.
        d.writeDay("000521.dia", 1, "明日");
        d.writeDay("991231.dia", 1, "大晦日");
        DiaryFixture::writeBytes(d.path("pw"), "1\n");
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, words + QStringList{"--password-file", "pw"}), exitStatus);
        QCOMPARE(io.outText(), out);
    }

    void exportFormats_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("files");  // name, content, name, content...
        // The second day is stored as 雨 and CR LF, and gives two line feeds: its own break, then
        // the final one added to each entry. The markup characters of the first day stay as they
        // are in plain text.
        QTest::newRow("txt: a file per day, LF breaks and a final LF")
            << "txt"
            << QStringList{"out/1999-12-31.txt", "年末\n<i>&\"'\n", "out/2000-05-13.txt", "雨\n\n",
                           "out/2000-05-14.txt", "晴れ\n"};
        // Each line kept by a hard line break, and what would be markup escaped.
        QTest::newRow("md: a file per month, a heading per day")
            << "md"
            << QStringList{"out/1999-12.md",
                           "# 1999年12月\n\n## 1999/12/31\n\n年末\\\n\\<i\\>\\&\"'\n",
                           "out/2000-05.md",
                           "# 2000年05月\n\n## 2000/05/13\n\n雨\n\n\n## 2000/05/14\n\n晴れ\n"};
    }
    void exportFormats() {
        QFETCH(QString, format);
        QFETCH(QStringList, files);
        DiaryFixture d;
        d.writeDay("991231.dia", 5, "年末\r\n<i>&\"'");
        d.writeDay("000513.dia", 5, "雨\r\n");
        d.writeDay("000514.dia", 5, "晴れ");
        DiaryFixture::writeBytes(d.path("pw"), "5");
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"export", "--format", format, "--to", "out", "--password-file", "pw"}),
                 status::kOk);
        QStringList expectedNames;
        // The list holds pairs, so the step is two: files[i] is the path and files[i + 1] its
        // whole content.
        for (qsizetype i = 0; i < files.size(); i += 2) {
            QCOMPARE(QString::fromUtf8(DiaryFixture::readBytes(d.path(files[i]))), files[i + 1]);
            expectedNames << QFileInfo(files[i]).fileName();
        }
        // entryList sorts by name, so the rows must list their files in that order. Comparing the
        // whole list, hidden files included, also catches a file too many.
        QCOMPARE(QDir(d.path("out")).entryList(QDir::Files | QDir::Hidden), expectedNames);
        // Nothing of the staging is left beside it.
        QCOMPARE(
            QDir(d.root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"data", "out", "pw"}));
    }

    void exportHtmlEscapesEveryEntry() {
        DiaryFixture d;
        d.writeDay("000513.dia", 0, "<script>alert('x')</script> & \"引用\"\r\n二行目");
        // A password file holding just a line break means no password, which fits the day written
        // with 0.
        DiaryFixture::writeBytes(d.path("pw"), "\n");
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"export", "--format=html", "--to=page.html", "--password-file", "pw"}),
                 status::kOk);
        const QString html = QString::fromUtf8(DiaryFixture::readBytes(d.path("page.html")));
        QVERIFY(html.startsWith("<!DOCTYPE html>"));
        QVERIFY(html.contains("<meta charset=\"utf-8\">"));
        QVERIFY(html.contains("<h2>2000/05/13</h2>"));
        QVERIFY(html.contains(
            "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;引用&quot;\n二行目"));
        // Checked on the whole page, so the entry's tag must not slip in unescaped anywhere else
        // either.
        QVERIFY(!html.contains("<script>"));
    }

    void exportJsonLinesKeepTheStoredText() {
        DiaryFixture d;
        // The text mixes CR LF, quotes, a tab and a backslash, all of which JSON has to escape.
        // Unlike the txt export, this one must give the CR LF back unchanged.
        d.writeDay("991231.dia", 3, "一\r\n\"二\"\t\\");
        d.writeDay("000101.dia", 3, "新年");
        DiaryFixture::writeBytes(d.path("pw"), "3");
        FakeToolIo io(d.root.path());
        QCOMPARE(d.run(io, {"export", "--format", "json", "--to", "days.jsonl", "--password-file",
                            "pw"}),
                 status::kOk);
        // Splitting at LF is enough to part the records, because a line break inside a JSON string
        // is written as an escape and never as a raw byte.
        const QList<QByteArray> lines = DiaryFixture::readBytes(d.path("days.jsonl")).split('\n');
        QCOMPARE(lines.size(), 3);  // two objects, then the empty text after the last LF
        QCOMPARE(lines[2], QByteArray());
        const QJsonObject first = QJsonDocument::fromJson(lines[0]).object();
        QCOMPARE(first.value("date").toString(), QString("1999-12-31"));
        QCOMPARE(first.value("text").toString(), QString("一\r\n\"二\"\t\\"));
        QCOMPARE(QJsonDocument::fromJson(lines[1]).object().value("date").toString(),
                 QString("2000-01-01"));
    }

    // An export never overwrites without --force, and a refused one changes nothing.
    void exportRefusesATakenTarget_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("exitStatus");
        QTest::newRow("txt into a folder holding an export")
            << "txt"
            << "taken" << false << status::kWriteFailed;
        QTest::newRow("md into a folder holding an export")
            << "md"
            << "taken" << false << status::kWriteFailed;
        // --force replaces earlier files but does not change what kind of thing the target is: a
        // folder export onto a file fails in spite of it, as does a single-file export onto a
        // folder below.
        QTest::newRow("txt onto a file") << "txt"
                                         << "file.json" << true << status::kWriteFailed;
        QTest::newRow("json onto a file") << "json"
                                          << "file.json" << false << status::kWriteFailed;
        QTest::newRow("html onto a folder") << "html"
                                            << "taken" << true << status::kWriteFailed;
        QTest::newRow("txt into an empty folder") << "txt"
                                                  << "empty" << false << status::kOk;
        QTest::newRow("txt with --force") << "txt"
                                          << "taken" << true << status::kOk;
        QTest::newRow("json with --force") << "json"
                                           << "file.json" << true << status::kOk;
    }
    void exportRefusesATakenTarget() {
        QFETCH(QString, format);
        QFETCH(QString, target);
        QFETCH(bool, force);
        QFETCH(int, exitStatus);
        DiaryFixture d;
        d.writeDay("000513.dia", 0, "新しい");
        DiaryFixture::writeBytes(d.path("pw"), "0");
        QDir(d.root.path()).mkdir("taken");
        QDir(d.root.path()).mkdir("empty");
        DiaryFixture::writeBytes(d.path("taken/2000-05-13.txt"), "古い\n");
        DiaryFixture::writeBytes(d.path("taken/2000-05.md"), "古い\n");
        DiaryFixture::writeBytes(d.path("taken/notes"), "残す\n");
        DiaryFixture::writeBytes(d.path("file.json"), "古い\n");
        // Taken after all the files are in place and before the run, so that a refused export can
        // be shown to leave the diary and the targets exactly as they were.
        const auto before = d.snapshot();
        FakeToolIo io(d.root.path());
        QStringList words{"export", "--format", format, "--to", target, "--password-file", "pw"};
        if (force) words << "--force";
        QCOMPARE(d.run(io, words), exitStatus);
        if (exitStatus != status::kOk) {
            QCOMPARE(d.snapshot(), before);
            QVERIFY(!io.errText().isEmpty());
            return;
        }
        // In the rows that succeed, a target that is a folder always belongs to a txt export, so
        // the day is looked for under its txt name; for json the target is the file itself.
        const QString written =
            QFileInfo(d.path(target)).isDir() ? target + "/2000-05-13.txt" : target;
        QVERIFY(DiaryFixture::readBytes(d.path(written)).contains("新しい"));
        // A forced export into a folder replaces the day's file but must keep files that are not
        // its own, such as notes.
        if (target == "taken")
            QCOMPARE(DiaryFixture::readBytes(d.path("taken/notes")), QByteArray("残す\n"));
    }

    // A disk that fills up in the middle of an export leaves no half export behind.
    void exportThatFailsLeavesNothing() {
        DiaryFixture d;
        // In UTF-8 each あ takes three bytes, so the export comes to about 12000 bytes and cannot
        // fit under the limit of 1000. The day itself is written before the limit is set.
        d.writeDay("000513.dia", 0, QString(4000, u'あ'));
        DiaryFixture::writeBytes(d.path("pw"), "0");
        FakeToolIo io(d.root.path());
        {
            // The limit ends with this block, so it covers the run and nothing of the checks after
            // it.
            const FileSizeLimit limit(1000);
            QCOMPARE(
                d.run(io, {"export", "--format", "txt", "--to", "out", "--password-file", "pw"}),
                status::kWriteFailed);
        }
        QCOMPARE(
            QDir(d.root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"data", "pw"}));
    }

    // Every failure names the system's reason in the same words, the Japanese ones first.
    void failuresGiveTheSystemsReason_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("asOrdinaryUser");
        QTest::addColumn<int>("err");
        QTest::addColumn<int>("exitStatus");
        // 250 characters still fit the usual limit of 255 bytes for a file name. The target itself
        // would be allowed, but the longer working name made from it is not, which gives
        // ENAMETOOLONG.
        const QString tooLong(250, u'x');
        // Run as an ordinary user because root may list a folder whatever its permissions say, and
        // the failure would not happen.
        QTest::newRow("a data folder that cannot be listed")
            << QStringList{"stats"} << true << EACCES << status::kNoDiary;
        QTest::newRow("a folder export whose working name is too long")
            << QStringList{"export", "--format", "txt", "--to", tooLong, "--password-file", "pw"}
            << false << ENAMETOOLONG << status::kWriteFailed;
        QTest::newRow("a file export whose working name is too long")
            << QStringList{"export", "--format", "json", "--to", tooLong, "--password-file", "pw"}
            << false << ENAMETOOLONG << status::kWriteFailed;
    }
    void failuresGiveTheSystemsReason() {
        QFETCH(QStringList, words);
        QFETCH(bool, asOrdinaryUser);
        QFETCH(int, err);
        QFETCH(int, exitStatus);
        DiaryFixture d;
        d.writeDay("000513.dia", 0, "日記");
        DiaryFixture::writeBytes(d.path("pw"), "0");
        FakeToolIo io(d.root.path());
        // Optional, so that the change of user can begin after the permissions are set and end
        // before they are put back.
        std::optional<OrdinaryUser> user;
        if (asOrdinaryUser) {
            // The diary folder can be entered, its data folder not listed.
            QFile::setPermissions(d.root.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                     QFile::ExeOwner | QFile::ExeOther);
            QFile::setPermissions(d.path("data"), QFile::ExeOwner | QFile::ExeOther);
            user.emplace();
            QVERIFY(user->ok());
        }
        QCOMPARE(d.run(io, words), exitStatus);
        // Back to the first user before the permissions are restored: the ordinary user does not
        // own the folder and could not change them.
        user.reset();
        QVERIFY2(io.errText().contains(systemReason(err)), qPrintable(io.errText()));
        // The data folder must be listable again, or the temporary diary could not be cleared
        // away.
        QFile::setPermissions(d.path("data"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_GUILESS_MAIN(TestToolReading)
#include "test_tool_reading.moc"
