// SPDX-License-Identifier: GPL-3.0-or-later
// The end of a desktop session (logout, shutdown, a closed terminal, a lost display) and what an
// interrupted run leaves behind, through the real window.

#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSessionManager>
#include <QTest>

#include "window/entry_text_box.h"
#include "window/exit_codes.h"
#include "window_diary.h"

using namespace velmora;
using velmora::testing::WindowDiary;

namespace {

// Sends the text as separate key clicks to the focused box, so the entry changes as a user's
// typing changes it and not through a setter. An empty text sends no key: the row "entry emptied"
// leaves the box as the start filled it.
void type(WindowDiary& diary, const QString& text) {
    auto* text1 = diary.control<EntryTextBox>("Text1");
    text1->setFocus();
    QTest::keyClicks(text1, text);
}

// Builds the bytes a close is expected to leave in velmora.ini: font size, outer width and outer
// height, each after one blank and ended by CR LF. Sizes include the frame and are 15 to the
// pixel, so 700 by 500 pixels gives 10500 and 7500. The font size is fixed at 9, so this fits only
// tests that leave the font alone.
QByteArray settingsOf(const QWidget& form) {
    const QSize outer = form.frameGeometry().size();
    return " 9\r\n " + QByteArray::number(outer.width() * 15) + "\r\n " +
           QByteArray::number(outer.height() * 15) + "\r\n";
}

// Puts a file where the data folder was, so that no entry can be saved.
void breakDataFolder(const WindowDiary& diary) {
    // The folder has to go first, since the file takes the same name. A failed QVERIFY returns
    // only from this helper; the calling test runs on, already marked as failed.
    QVERIFY(QDir(diary.path("data")).removeRecursively());
    diary.writeFile("data", "");
}

// A session manager's request to save before a logout, answered as scripted and recorded.
struct ScriptedLogout final : Form1::LogoutRequest {
    bool mayAsk = false;
    int asked = 0, released = 0, cancelled = 0;
    // Counts the question even when the answer is no, so that a refused turn (asked 1, released 0)
    // can be told from one never asked for.
    bool allowsErrorInteraction() override {
        ++asked;
        return mayAsk;
    }
    void release() override { ++released; }
    void cancel() override { ++cancelled; }
};

}  // namespace

// Each test starts a form of its own through WindowDiary, where the day is 13 May 2000 and today's
// file 000513.dia. A termination comes in through endSession(), a logout through commitData(),
// commitSession() or Qt's signal, a lost display through saveBeforeExit(). The outcome is read
// from the files on disk, the exit code and the platform's record of dialogs and ends. Qt Test
// runs a slot once for each row of the slot of the same name with _data added.
class TestForm1SessionEnd final : public QObject {
    Q_OBJECT
private slots:
    void terminationRunsTheCloseWithoutDialogs_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("entry typed") << "typed before logout" << true;
        QTest::newRow("entry emptied") << "" << true;
        QTest::newRow("nothing can be saved") << "keep me" << false;
    }
    void terminationRunsTheCloseWithoutDialogs() {
        QFETCH(QString, typed);
        QFETCH(bool, canSave);
        WindowDiary diary;
        diary.makeDataFolder();
        diary.writeEntry("000513.dia", "", 0);
        diary.platform.promptAnswers = {""};
        QVERIFY(diary.startShown());
        // Drops the start's password prompt from the record, so that shown[0] and the isEmpty()
        // check below speak only of the termination.
        diary.platform.shown.clear();
        type(diary, typed);
        if (!canSave) breakDataFolder(diary);

        QCOMPARE(diary.form->endSession(), Form1::SessionEnd::Ending);

        QCOMPARE(diary.platform.ends, 1);
        QCOMPARE(diary.platform.count("message") + diary.platform.count("question"), 0);
        if (canSave) {
            QCOMPARE(diary.form->exitCode(), exit_codes::kClosed);
            // An emptied day is expected to have no entry at all, not an entry of no characters:
            // with nothing typed readEntry() must give nullopt, though the file was there at the
            // start.
            QCOMPARE(diary.readEntry("000513.dia", 0),
                     typed.isEmpty() ? std::nullopt : std::optional(typed));
            QCOMPARE(diary.bytes("velmora.ini"), settingsOf(*diary.form));
            QVERIFY(diary.platform.shown.isEmpty());
        } else {
            QCOMPARE(diary.form->exitCode(), exit_codes::kLostAtSessionEnd);
            // The reason, then what it means, both on standard error; no settings after it.
            QCOMPARE(diary.platform.count("written"), 2);
            QVERIFY(diary.platform.shown[0].text.contains(diary.path("data")));
            QVERIFY(!diary.exists("velmora.ini"));
        }
        // The close has run: a second termination, or the window closing, writes nothing more.
        QFile::remove(diary.path("velmora.ini"));
        // With the settings file just removed, its absence after both calls shows that neither ran
        // the save again. In the failing row there was none to remove, and the result of remove()
        // is ignored.
        QCOMPARE(diary.form->endSession(), Form1::SessionEnd::Ending);
        QVERIFY(diary.form->close());
        QVERIFY(!diary.exists("velmora.ini"));
        QCOMPARE(diary.platform.ends, 1);
    }

    // Today's entry, and the password prompt or the load's progress before the window shows.
    void terminationAtStartupEndsAtOnceWritingNothing() {
        WindowDiary diary;
        diary.makeDataFolder();
        diary.writeEntry("000513.dia", "kept whole", 8);
        diary.writeFile("velmora.ini", " 12\r\n 10500\r\n 7800\r\n");
        const QByteArray entry = diary.bytes("data/000513.dia");
        // Made here and not by diary.start(), so that endSession() can be called between the
        // constructor and Form_Load().
        diary.form = std::make_unique<Form1>(diary.platform, diary.dir.path());
        QCOMPARE(diary.form->endSession(), Form1::SessionEnd::AtOnce);
        std::optional<Form1::SessionEnd> duringLoad;
        // The hook runs inside the load's event pump. The optional starts empty, so the comparison
        // below also fails if the load never pumps.
        diary.platform.onPump = [&] { duringLoad = diary.form->endSession(); };
        diary.platform.promptAnswers = {"8"};

        QVERIFY(diary.form->Form_Load());

        QCOMPARE(duringLoad, Form1::SessionEnd::AtOnce);
        // AtOnce is only an answer to the caller: the form has asked the platform for no end, and
        // the load still ran through to true.
        QCOMPARE(diary.platform.ends, 0);
        QCOMPARE(diary.bytes("data/000513.dia"), entry);
        QCOMPARE(diary.bytes("velmora.ini"), QByteArray(" 12\r\n 10500\r\n 7800\r\n"));
    }

    void terminationAfterAWrongPasswordWritesNothing() {
        WindowDiary diary;
        diary.makeDataFolder();
        diary.writeEntry("000514.dia", "another password", 5);
        QVERIFY(diary.startShown());
        type(diary, "saved by the click");
        diary.platform.promptAnswers = {"6"};
        diary.clickDate({2000, 5, 14});
        QVERIFY(diary.form->hasEnded());
        // Taken after the click and not before it, since the day change itself saved the typed
        // text. From here on the file must stay as it is.
        const QByteArray left = diary.bytes("data/000513.dia");
        QCOMPARE(diary.platform.ends, 1);

        QCOMPARE(diary.form->endSession(), Form1::SessionEnd::Ending);

        QCOMPARE(diary.platform.ends, 1);
        // The first reason for ending is kept: the termination is answered with Ending, but adds
        // no second end and does not replace the exit code.
        QCOMPARE(diary.form->exitCode(), exit_codes::kWrongPassword);
        QCOMPARE(diary.bytes("data/000513.dia"), left);
        QVERIFY(!diary.exists("velmora.ini"));
    }

    // The event pump holds back the user's input, not a termination: one that arrives while a
    // day change saves or loads waits until the new day is on screen.
    void terminationDuringADayChangeWaitsForIt_data() {
        // The number says in which run of the event pump the termination arrives: a day change
        // pumps first while it saves the day left, then while it loads the day clicked.
        QTest::addColumn<int>("pump");
        QTest::newRow("while saving the day left") << 1;
        QTest::newRow("while loading the day clicked") << 2;
    }
    void terminationDuringADayChangeWaitsForIt() {
        QFETCH(int, pump);
        WindowDiary diary;
        diary.makeDataFolder();
        diary.writeEntry("000514.dia", "the day clicked", 3);
        QVERIFY(diary.startShown());
        type(diary, "the day left");
        diary.control<QLineEdit>("Text2")->setText("3");
        int pumps = 0;
        // Starts as true, so the test fails if the chosen pump is never reached, or if the
        // comparison in the hook fails and returns from the hook early.
        bool savedMeanwhile = true;
        diary.platform.onPump = [&] {
            if (++pumps != pump) return;
            QCOMPARE(diary.form->endSession(), Form1::SessionEnd::Ending);
            // Looked at while still inside the pump: a settings file or a requested end would mean
            // that the close ran in the middle of the day change.
            savedMeanwhile = diary.exists("velmora.ini") || diary.platform.ends != 0;
        };

        diary.clickDate({2000, 5, 14});

        QVERIFY(!savedMeanwhile);
        // By the time the click has returned, the held-back close has run, exactly once. Both
        // entries are whole, so neither day's text was saved under the other day's name.
        QCOMPARE(diary.platform.ends, 1);
        QCOMPARE(diary.form->exitCode(), exit_codes::kClosed);
        QCOMPARE(diary.readEntry("000513.dia", 3), QStringLiteral("the day left"));
        QCOMPARE(diary.readEntry("000514.dia", 3), QStringLiteral("the day clicked"));
        QCOMPARE(diary.bytes("velmora.ini"), settingsOf(*diary.form));
    }

    // Qt's own session manager object raises the request; on this platform it allows no
    // interaction, as a manager in the middle of a shutdown may not.
    void sessionManagerRequestSavesAsTheCloseDoes_data() {
        QTest::addColumn<bool>("canSave");
        QTest::newRow("saved") << true;
        QTest::newRow("nothing can be saved") << false;
    }
    void sessionManagerRequestSavesAsTheCloseDoes() {
        QFETCH(bool, canSave);
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        type(diary, "before logout");
        diary.control<QLineEdit>("Text2")->setText("31");
        if (!canSave) breakDataFolder(diary);
        // The application object has the session manager as a child, so it can be reached without
        // a real logout. The check on allowsErrorInteraction() secures the premise of the test
        // before the request goes out.
        auto* manager = qApp->findChild<QSessionManager*>();
        QVERIFY(manager);
        QVERIFY(!manager->allowsErrorInteraction());

        // Raised on the application and not on the form, so the form's connection to the signal is
        // tested too. No event loop runs before the checks, so the save has to be done when emit
        // returns.
        emit qApp->commitDataRequest(*manager);

        QCOMPARE(diary.platform.count("message") + diary.platform.count("question"), 0);
        if (canSave) {
            QCOMPARE(diary.readEntry("000513.dia", 31), QStringLiteral("before logout"));
            QCOMPARE(diary.bytes("velmora.ini"), settingsOf(*diary.form));
            QVERIFY(diary.platform.shown.isEmpty());
            // The logout may yet be cancelled by another program: the diary goes on, dialogs
            // and all.
            QCOMPARE(diary.platform.ends, 0);
            QVERIFY(diary.form->isVisible());
            QVERIFY(!diary.platform.sessionEnding);
        } else {
            // Nobody can be asked: as for a termination.
            QCOMPARE(diary.platform.count("written"), 2);
            QCOMPARE(diary.platform.ends, 1);
            QCOMPARE(diary.form->exitCode(), exit_codes::kLostAtSessionEnd);
            QVERIFY(!diary.exists("velmora.ini"));
        }
    }

    void sessionManagerThatMayAskIsToldOfAFailedSave() {
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        type(diary, "keep me on screen");
        breakDataFolder(diary);

        int asked = 0;
        const auto mayAsk = [&] {
            ++asked;
            return true;
        };

        QVERIFY(!diary.form->commitSession(mayAsk));  // the logout is to be cancelled

        QCOMPARE(asked, 1);
        QCOMPARE(diary.platform.count("message"), 1);
        QCOMPARE(diary.platform.shown.last().kind, QStringLiteral("message"));
        QCOMPARE(diary.platform.shown.last().title, QStringLiteral("保存エラー"));
        QCOMPARE(diary.platform.ends, 0);
        QVERIFY(diary.form->isVisible());
        QCOMPARE(diary.control<EntryTextBox>("Text1")->crlfText(),
                 QStringLiteral("keep me on screen"));
        QVERIFY(!diary.exists("velmora.ini"));

        // Once the folder is back, the next request saves.
        QFile::remove(diary.path("data"));
        diary.makeDataFolder();
        QVERIFY(diary.form->commitSession(mayAsk));
        QCOMPARE(diary.readEntry("000513.dia", 0), QStringLiteral("keep me on screen"));
        QCOMPARE(asked, 1);  // nothing to tell, so nothing asked
        QVERIFY(!diary.platform.sessionEnding);
    }

    // The logout goes on when the entry is saved, and is cancelled only when the entry stays on
    // screen unsaved, which needs a turn to tell the user; the turn is given back.
    void failedSaveCancelsTheLogout_data() {
        // The last three columns are expected counts. A failed save asks for a turn once. If
        // granted, the logout is cancelled and the diary goes on (1, 1, 0); if refused, the logout
        // is not held up and the diary ends (1, 0, 1).
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<bool>("mayAsk");
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("cancelled");
        QTest::addColumn<int>("ends");
        QTest::newRow("saved") << true << true << 0 << 0 << 0;
        QTest::newRow("not saved, the user told") << false << true << 1 << 1 << 0;
        QTest::newRow("not saved, nobody to tell") << false << false << 1 << 0 << 1;
    }
    void failedSaveCancelsTheLogout() {
        QFETCH(bool, canSave);
        QFETCH(bool, mayAsk);
        QFETCH(int, asked);
        QFETCH(int, cancelled);
        QFETCH(int, ends);
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        type(diary, "before logout");
        if (!canSave) breakDataFolder(diary);
        ScriptedLogout logout;
        logout.mayAsk = mayAsk;

        diary.form->commitData(logout);

        QCOMPARE(logout.asked, asked);
        // A turn is given back only if it was granted. && binds before ?:, so the three rows give
        // 0, 1 and 0; the last has asked 1 but mayAsk false.
        QCOMPARE(logout.released, asked == 1 && mayAsk ? 1 : 0);
        QCOMPARE(logout.cancelled, cancelled);
        QCOMPARE(diary.platform.ends, ends);
        if (canSave) QCOMPARE(diary.readEntry("000513.dia", 0), QStringLiteral("before logout"));
        if (cancelled) {
            QCOMPARE(diary.platform.count("message"), 1);
            QCOMPARE(diary.control<EntryTextBox>("Text1")->crlfText(),
                     QStringLiteral("before logout"));
        }
        if (ends) QCOMPARE(diary.form->exitCode(), exit_codes::kLostAtSessionEnd);
    }

    // The diary keeps no session state: a restart at the next login would run it in the
    // manager's folder, not the diary's.
    void diaryAsksNotToBeRestarted_data() {
        QTest::addColumn<bool>("commit");
        QTest::newRow("asked to save before a logout") << true;
        QTest::newRow("asked to save its state") << false;
    }
    void diaryAsksNotToBeRestarted() {
        QFETCH(bool, commit);
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* manager = qApp->findChild<QSessionManager*>();
        QVERIFY(manager);
        // The manager belongs to the application and outlives this diary, so the hint from the row
        // before would still be set. Changing it to another value first means that RestartNever
        // can only come from the handling of this row's signal.
        manager->setRestartHint(QSessionManager::RestartIfRunning);  // Qt's own choice
        if (commit)
            emit qApp->commitDataRequest(*manager);
        else
            emit qApp->saveStateRequest(*manager);
        QCOMPARE(manager->restartHint(), QSessionManager::RestartNever);
    }

    // The display going away: what the close would save is saved, where the close could run.
    void lostDisplaySavesWhatTheCloseWould_data() {
        // Where saves is true, velmora.ini and the entry must both be on disk. During a load,
        // after the close and before the window shows, nothing is written and the code is still
        // kClosed; only an entry that could not be saved gives kLostAtSessionEnd.
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("saves");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("window up") << "shown" << true << exit_codes::kClosed;
        QTest::newRow("in a save's event pump") << "saving" << true << exit_codes::kClosed;
        QTest::newRow("in a load's event pump") << "loading" << false << exit_codes::kClosed;
        QTest::newRow("after the close") << "closed" << false << exit_codes::kClosed;
        QTest::newRow("before the window shows") << "startup" << false << exit_codes::kClosed;
        QTest::newRow("nothing can be saved")
            << "unsaved" << false << exit_codes::kLostAtSessionEnd;
    }
    void lostDisplaySavesWhatTheCloseWould() {
        QFETCH(QString, when);
        QFETCH(bool, saves);
        QFETCH(int, exitCode);
        WindowDiary diary;
        diary.makeDataFolder();
        diary.writeEntry("000514.dia", "the day clicked", 0);
        std::optional<int> code;
        if (when == "startup") {
            diary.writeEntry("000513.dia", "today", 0);
            diary.platform.onPump = [&] { code = diary.form->saveBeforeExit(); };
            QVERIFY(diary.start());
            QCOMPARE(code, exitCode);
            QCOMPARE(diary.readEntry("000513.dia", 0), QStringLiteral("today"));
            QVERIFY(!diary.exists("velmora.ini"));
            return;
        }
        QVERIFY(diary.startShown());
        type(diary, "on screen");
        if (when == "shown" || when == "unsaved") {
            if (when == "unsaved") breakDataFolder(diary);
            code = diary.form->saveBeforeExit();
        } else if (when == "closed") {
            // The close writes both files, so they are removed before saveBeforeExit() is called:
            // velmora.ini coming back would show a second save.
            QVERIFY(diary.form->close());
            QFile::remove(diary.path("data/000513.dia"));
            QFile::remove(diary.path("velmora.ini"));
            code = diary.form->saveBeforeExit();
        } else {
            int pumps = 0;
            const int at = when == "saving" ? 1 : 2;
            diary.platform.onPump = [&] {
                if (++pumps != at) return;
                code = diary.form->saveBeforeExit();
                // The process ends in the hook; what the test sees is what was on disk then.
                QFile::rename(diary.path("velmora.ini"), diary.path("velmora.ini.at-exit"));
            };
            diary.clickDate({2000, 5, 14});
            // The hook moved its settings file aside, so one found here would come from the day
            // change going on afterwards. It is then moved back for the common checks. In the
            // loading row there is nothing to move, both renames fail, and the file stays missing
            // as expected.
            QVERIFY(!diary.exists("velmora.ini"));
            QFile::rename(diary.path("velmora.ini.at-exit"), diary.path("velmora.ini"));
        }
        QCOMPARE(code, exitCode);
        QCOMPARE(diary.exists("velmora.ini"), saves);
        if (saves) QCOMPARE(diary.readEntry("000513.dia", 0), QStringLiteral("on screen"));
        if (when != "unsaved")
            QCOMPARE(diary.readEntry("000514.dia", 0), QStringLiteral("the day clicked"));
        QCOMPARE(diary.platform.count("message") + diary.platform.count("question"), 0);
    }

    void interruptedSavesAreRemovedAtStartup_data() {
        // A leftover is known by its whole name: a dot, the name of the file being saved, a dot
        // and six characters. So .000512.dia.Ab3xYz goes, while .000512.dia.Ab3xY, with five,
        // stays. The place counts too: a day's name is matched only in the data folder, the
        // settings name only beside velmora.ini.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("removed");
        QTest::newRow("entry") << "data/.000512.dia.Ab3xYz" << true;
        QTest::newRow("entry spelt in capitals") << "data/.000512.DIA.q1W2e3" << true;
        QTest::newRow("settings") << ".velmora.ini.Zz9Zz9" << true;
        QTest::newRow("second version of a day")
            << "data/.000512.sync-conflict-20261220-150916-MDMPARD.dia.Ab3xYz" << true;
        QTest::newRow("a synchroniser's own temporary")
            << "data/.syncthing.000512.dia.tmp" << false;
        QTest::newRow("not hidden") << "data/000512.dia.Ab3xYz" << false;
        QTest::newRow("other suffix") << "data/.000512.dia.Ab3xY" << false;
        QTest::newRow("no day file's name") << "data/.notes.txt.Ab3xYz" << false;
        QTest::newRow("settings name in data") << "data/.velmora.ini.Ab3xYz" << false;
        QTest::newRow("entry name beside settings") << ".000512.dia.Ab3xYz" << false;
        QTest::newRow("unrelated") << "data/notes.txt" << false;
    }
    void interruptedSavesAreRemovedAtStartup() {
        QFETCH(QString, name);
        QFETCH(bool, removed);
        WindowDiary diary;
        diary.makeDataFolder();
        diary.writeFile(name, "half a save");
        QVERIFY(diary.start());
        // Not before the window is on screen: the start does not read the whole data folder.
        QVERIFY(diary.exists(name));
        diary.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(diary.form.get()));
        // The sweep runs some time after the window is exposed, so the check is repeated until it
        // holds or times out. For a file that is to be kept it holds at once and proves nothing,
        // hence the further 50 ms and the second look.
        QTRY_COMPARE(diary.exists(name), !removed);
        if (!removed) {
            QTest::qWait(50);
            QVERIFY(diary.exists(name));
        }
    }

    void folderNamedLikeAnInterruptedSaveIsKept() {
        WindowDiary diary;
        diary.makeDataFolder();
        // A file of this name would be removed. The real leftover beside it is the marker: until
        // that has gone, the folder still being there would prove nothing.
        QVERIFY(QDir(diary.path("data")).mkdir(".000512.dia.Ab3xYz"));
        diary.writeFile("data/.000511.dia.Ab3xYz", "half a save");
        QVERIFY(diary.startShown());
        QTRY_VERIFY(!diary.exists("data/.000511.dia.Ab3xYz"));  // the sweep has run
        QVERIFY(QFileInfo(diary.path("data/.000512.dia.Ab3xYz")).isDir());
    }
};

QTEST_MAIN(TestForm1SessionEnd)
#include "test_form1_session_end.moc"
