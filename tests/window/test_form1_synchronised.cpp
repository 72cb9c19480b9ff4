// SPDX-License-Identifier: GPL-3.0-or-later
// A data folder that a synchroniser shares with another computer: the shown day's file is
// replaced, deleted or created by it between the load and the save, and the window never
// writes over what it did not load.

#include <cstdio>

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "storage/day_keys.h"
#include "storage/entry_codec.h"
#include "window/entry_text_box.h"
#include "window/exit_codes.h"
#include "window_diary.h"

using namespace velmora;
using velmora::testing::WindowDiary;

namespace {

const QDate kToday{2000, 5, 13};
const QDate kNextDay{2000, 5, 14};
const QString kDay = QStringLiteral("000513.dia");
constexpr qint32 kPass = 42;

enum class Elsewhere { Nothing, Replaced, Deleted };
enum class Edit { None, Typed, Emptied };

// The other computer's version arrives as a synchroniser brings it: written to a temporary file
// of its own, then renamed over the day's file.
void bringIn(const WindowDiary& diary, const QString& name, const QString& text, qint32 pass) {
    diary.writeEntry(QStringLiteral(".syncthing.") + name + QStringLiteral(".tmp"), text, pass);
    const QByteArray from = QFile::encodeName(
        diary.path(QStringLiteral("data/.syncthing.") + name + QStringLiteral(".tmp")));
    QCOMPARE(::rename(from.constData(),
                      QFile::encodeName(diary.path(QStringLiteral("data/") + name)).constData()),
             0);
}

// The second versions kept beside the day's files.
QStringList conflictCopies(const WindowDiary& diary) {
    QStringList copies;
    for (const QString& name : QDir(diary.path("data")).entryList(QDir::Files | QDir::Hidden))
        if (day_keys::dateOfConflictCopy(name).isValid()) copies << name;
    return copies;
}

void edit(WindowDiary& diary, Edit how) {
    auto* text1 = diary.control<EntryTextBox>("Text1");
    text1->setFocus();
    if (how == Edit::Typed) {
        QTest::keyClick(text1, Qt::Key_End, Qt::ControlModifier);
        velmora::testing::typeText(text1, QStringLiteral("追記"));
    } else if (how == Edit::Emptied) {
        QTest::keyClick(text1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text1, Qt::Key_Backspace);
    }
}

}  // namespace

class TestForm1Synchronised final : public QObject {
    Q_OBJECT
private slots:
    // Each row: what the day held at the load (nothing for a day shown empty), what the other
    // computer did meanwhile, what was done in the box, and what the folder holds after the
    // day is left.
    void leavingTheDayKeepsEveryVersion_data() {
        QTest::addColumn<QString>("loaded");  // null: no file
        QTest::addColumn<int>("elsewhere");
        QTest::addColumn<int>("edit");
        QTest::addColumn<QString>("dayAfter");   // null: no file
        QTest::addColumn<QString>("copyAfter");  // null: no second version
        QTest::addColumn<bool>("told");
        const QString here = QStringLiteral("ここの版"), there = QStringLiteral("向こうの版");
        const QString typed = here + QStringLiteral("追記");
        const int replaced = int(Elsewhere::Replaced), deleted = int(Elsewhere::Deleted);
        QTest::newRow("replaced, left as it was")
            << here << replaced << int(Edit::None) << there << QString() << false;
        QTest::newRow("replaced, typed in")
            << here << replaced << int(Edit::Typed) << there << typed << true;
        QTest::newRow("replaced, emptied")
            << here << replaced << int(Edit::Emptied) << there << QString() << true;
        QTest::newRow("deleted, left as it was")
            << here << deleted << int(Edit::None) << QString() << QString() << false;
        QTest::newRow("deleted, typed in")
            << here << deleted << int(Edit::Typed) << typed << QString() << true;
        QTest::newRow("created under a day shown empty, left empty")
            << QString() << replaced << int(Edit::None) << there << QString() << false;
        QTest::newRow("created under a day shown empty, typed in")
            << QString() << replaced << int(Edit::Typed) << there << QStringLiteral("追記") << true;
        QTest::newRow("nothing elsewhere, typed in")
            << here << int(Elsewhere::Nothing) << int(Edit::Typed) << typed << QString() << false;
    }
    void leavingTheDayKeepsEveryVersion() {
        QFETCH(QString, loaded);
        QFETCH(int, elsewhere);
        QFETCH(int, edit);
        QFETCH(QString, dayAfter);
        QFETCH(QString, copyAfter);
        QFETCH(bool, told);
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        if (!loaded.isNull()) diary.writeEntry(kDay, loaded, kPass);
        diary.platform.promptAnswers = {QString::number(kPass)};
        QVERIFY(diary.startShown());
        diary.control<QLineEdit>("Text2")->setText(QString::number(kPass));

        if (Elsewhere(elsewhere) == Elsewhere::Replaced)
            bringIn(diary, kDay, QStringLiteral("向こうの版"), kPass);
        if (Elsewhere(elsewhere) == Elsewhere::Deleted)
            QVERIFY(QFile::remove(diary.path("data/" + kDay)));
        ::edit(diary, Edit(edit));
        diary.clickDate(kNextDay);

        QCOMPARE(diary.form->state().DATA_FILE, QStringLiteral("DATA\\000514.dia"));
        QCOMPARE(diary.exists("data/" + kDay), !dayAfter.isNull());
        if (!dayAfter.isNull()) QCOMPARE(diary.readEntry(kDay, kPass), dayAfter);
        const QStringList copies = conflictCopies(diary);
        QCOMPARE(copies.size(), copyAfter.isNull() ? 0 : 1);
        if (!copyAfter.isNull()) {
            QVERIFY2(copies.first().startsWith(QStringLiteral("000513.sync-conflict-")),
                     qPrintable(copies.first()));
            QCOMPARE(diary.readEntry(copies.first(), kPass), copyAfter);
        }
        // Told without a dialog that waits: the day and, where one was made, the copy.
        QCOMPARE(diary.platform.count("message") + diary.platform.count("question"), 0);
        QCOMPARE(diary.platform.count("notice") > 0, told);
        if (told) {
            const QString notice = diary.platform.shown.last().text;
            QVERIFY2(notice.contains(QStringLiteral("2000/05/13")), qPrintable(notice));
            if (!copies.isEmpty())
                QVERIFY2(notice.contains(QDir::toNativeSeparators(diary.path("data/" + copies[0]))),
                         qPrintable(notice));
        }
        // The day clicked is shown as ever.
        QCOMPARE(diary.control<QLabel>("Label6")->text(), QStringLiteral("2000/05/14"));
    }

    // A day left as it was keeps its file's bytes, whatever form its line breaks had.
    void anUnchangedDayKeepsItsBytes() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        DiaryState codec;
        setUpTables(codec);
        const QByteArray loneCr =
            encipher(passwordField(kPass) + "one\rtwo\r\n", kPass, codec.ENC_TABLE);
        diary.writeFile("data/" + kDay, loneCr);
        diary.platform.promptAnswers = {QString::number(kPass)};
        QVERIFY(diary.startShown());
        QCOMPARE(diary.control<EntryTextBox>("Text1")->crlfText(), QStringLiteral("one\r\ntwo"));
        diary.clickDate(kNextDay);
        QCOMPARE(diary.bytes("data/" + kDay), loneCr);
        QVERIFY(diary.form->close());
        QCOMPARE(diary.bytes("data/" + kDay), loneCr);
    }

    // The session ends with a day changed on both sides: both are kept, and what was done is
    // written out instead of shown.
    void aSessionEndKeepsBothWithoutADialog() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        diary.writeEntry(kDay, QStringLiteral("ここの版"), kPass);
        diary.platform.promptAnswers = {QString::number(kPass)};
        QVERIFY(diary.startShown());
        bringIn(diary, kDay, QStringLiteral("向こうの版"), kPass);
        edit(diary, Edit::Typed);
        diary.platform.shown.clear();

        QCOMPARE(diary.form->endSession(), Form1::SessionEnd::Ending);

        QCOMPARE(diary.form->exitCode(), exit_codes::kClosed);
        QCOMPARE(diary.readEntry(kDay, kPass), QStringLiteral("向こうの版"));
        const QStringList copies = conflictCopies(diary);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(diary.readEntry(copies.first(), kPass), QStringLiteral("ここの版追記"));
        QCOMPARE(diary.platform.count("written"), 1);
        QCOMPARE(diary.platform.shown.size(), 1);
        QVERIFY(diary.platform.shown.first().text.contains(copies.first()));
    }

    // The calendar follows the folder: days brought in or removed are marked at once.
    void boldMarksFollowTheFolder() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        diary.writeEntry("000501.dia", "there from the start", 0);
        QVERIFY(diary.startShown());
        MonthView* calendar = diary.calendar();
        QVERIFY(calendar->hasEntry(QDate(2000, 5, 1)));
        QVERIFY(!calendar->hasEntry(QDate(2000, 5, 20)));

        bringIn(diary, "000520.dia", "brought in", 0);
        QTRY_VERIFY_WITH_TIMEOUT(calendar->hasEntry(QDate(2000, 5, 20)), 1000);
        QVERIFY(QFile::remove(diary.path("data/000501.dia")));
        QTRY_VERIFY_WITH_TIMEOUT(!calendar->hasEntry(QDate(2000, 5, 1)), 1000);
        // A synchroniser's temporary file is no day.
        diary.writeEntry(".syncthing.000521.dia.tmp", "on its way", 0);
        QTest::qWait(400);
        QVERIFY(!calendar->hasEntry(QDate(2000, 5, 21)));
    }

    // The shown day changes on disk. Each row: what the box holds and what arrives.
    void theShownDayFollowsItsFile_data() {
        QTest::addColumn<int>("elsewhere");
        QTest::addColumn<qint32>("theirPass");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("shown");  // what the box shows afterwards
        QTest::addColumn<bool>("told");
        QTest::addColumn<QString>("savedOnLeaving");  // null: the file that arrived stays
        const int replaced = int(Elsewhere::Replaced);
        const QString typed = QStringLiteral("ここの版追記");
        QTest::newRow("replaced, box as loaded")
            << replaced << kPass << false << QStringLiteral("向こうの版") << false << QString();
        QTest::newRow("deleted, box as loaded")
            << int(Elsewhere::Deleted) << kPass << false << QString() << false << QString();
        QTest::newRow("replaced, box typed in")
            << replaced << kPass << true << typed << true << QString();
        QTest::newRow("deleted, box typed in")
            << int(Elsewhere::Deleted) << kPass << true << typed << true << typed;
        QTest::newRow("replaced under another password")
            << replaced << qint32(7) << false << QStringLiteral("ここの版") << true << QString();
    }
    void theShownDayFollowsItsFile() {
        QFETCH(int, elsewhere);
        QFETCH(qint32, theirPass);
        QFETCH(bool, typed);
        QFETCH(QString, shown);
        QFETCH(bool, told);
        QFETCH(QString, savedOnLeaving);
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        diary.writeEntry(kDay, QStringLiteral("ここの版"), kPass);
        diary.platform.promptAnswers = {QString::number(kPass)};
        QVERIFY(diary.startShown());
        if (typed) edit(diary, Edit::Typed);
        const QByteArray before = diary.bytes("data/" + kDay);
        if (Elsewhere(elsewhere) == Elsewhere::Replaced)
            bringIn(diary, kDay, QStringLiteral("向こうの版"), theirPass);
        else
            QVERIFY(QFile::remove(diary.path("data/" + kDay)));
        const QByteArray arrived = diary.bytes("data/" + kDay);
        QVERIFY(arrived != before);

        auto* text1 = diary.control<EntryTextBox>("Text1");
        QTRY_COMPARE_WITH_TIMEOUT(text1->crlfText(), shown.isNull() ? QString() : shown, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(diary.platform.count("notice") > 0, told, 2000);
        // Another day arriving makes the window look again; nothing more comes of it: no
        // prompt, no end, no second notice of the same change.
        bringIn(diary, "000520.dia", QStringLiteral("別の日"), kPass);
        QTRY_VERIFY_WITH_TIMEOUT(diary.calendar()->hasEntry(QDate(2000, 5, 20)), 2000);
        QTest::qWait(400);
        QCOMPARE(text1->crlfText(), shown.isNull() ? QString() : shown);
        QCOMPARE(diary.platform.count("prompt"), 1);  // the one at startup
        QCOMPARE(diary.platform.ends, 0);
        QCOMPARE(diary.platform.count("notice"), told ? 1 : 0);
        QCOMPARE(diary.calendar()->hasEntry(kToday), !arrived.isEmpty());
        if (told) QVERIFY(diary.platform.shown.last().text.contains(QStringLiteral("2000/05/13")));

        // What arrived is still the day's file after the day is left, unless it was a deletion
        // and the box holds text of its own.
        diary.clickDate(kNextDay);
        if (savedOnLeaving.isNull())
            QCOMPARE(diary.bytes("data/" + kDay), arrived);
        else
            QCOMPARE(diary.readEntry(kDay, kPass), savedOnLeaving);
    }
};

QTEST_MAIN(TestForm1Synchronised)
#include "test_form1_synchronised.moc"
