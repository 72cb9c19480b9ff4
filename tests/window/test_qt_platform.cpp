// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs, answered as a user would, alone and from the window's startup.

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>

#include "window/entry_text_box.h"
#include "window/exit_codes.h"
#include "window/qt_platform.h"
#include "window/session_death.h"
#include "window_diary.h"

using namespace velmora;
using velmora::testing::WindowDiary;

namespace {

// Runs `answer` on the next modal dialog as soon as it is up. The dialog's own event loop
// delivers the timer.
void whenDialogShows(std::function<void(QWidget*)> answer) {
    // Allocated without a parent, because the watch must outlive this function: the caller opens
    // its dialog only after this returns. The timer deletes itself once it has found a dialog.
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer] {
        // This is null until a modal dialog is up, so a tick that comes too early does nothing and
        // the next one, 5 ms later, looks again. A dialog that is not modal is never found this
        // way.
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible()) return;
        // Stopped before the answer runs, since the answer may let events through and a further
        // tick would answer the same dialog twice. One call therefore serves exactly one dialog.
        poll->stop();
        // Deleted later and not here, because the running lambda, with its copy of `answer`,
        // belongs to this timer's connection.
        poll->deleteLater();
        answer(dialog);
    });
    poll->start();
}

// Finds the field by object name and gives null for a dialog without one, such as a message box.
// The session death test relies on that null to tell the two kinds apart.
QLineEdit* promptField(QWidget* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("passwordField"));
}

// The real platform's today is the system's.
QString todaysEntryFile() {
    // Two digits each for year, month and day: 5 March 2024 gives "240305.dia".
    return QDate::currentDate().toString(QStringLiteral("yyMMdd")) + ".dia";
}

// Clicks the first button whose caption is exactly the one given. If there is none, the test is
// marked as failed, but QFAIL returns from this helper only and the caller runs on.
void pressButton(QWidget* dialog, const QString& caption) {
    for (auto* button : dialog->findChildren<QPushButton*>()) {
        if (button->text() == caption) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable("no button " + caption));
}

}  // namespace

// Each test builds its own QtPlatform and arms whenDialogShows before the call that blocks in a
// dialog. A slot ending in _data supplies the rows, and the slot of the same name runs once for
// each of them.
class TestQtPlatform final : public QObject {
    Q_OBJECT
private slots:
    void messageBoxHasOneOkAndNoIcon() {
        QtPlatform platform;
        // Set at the end of the lambda, so it shows that a dialog came up and passed the checks
        // before it. The lambda may refer to locals, because messageBox returns only after the
        // dialog has been answered.
        bool checked = false;
        whenDialogShows([&](QWidget* dialog) {
            auto* box = qobject_cast<QMessageBox*>(dialog);
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("タイトル"));
            // The text goes in with CR LF and must reach the box with LF alone.
            QCOMPARE(box->text(), QStringLiteral("一行目\n二行目"));
            QCOMPARE(box->icon(), QMessageBox::NoIcon);
            QCOMPARE(box->buttons().size(), 1);
            QCOMPARE(box->buttons().at(0)->text(), QStringLiteral("OK"));
            checked = true;
            QTest::keyClick(box, Qt::Key_Return);
        });
        platform.messageBox(QStringLiteral("一行目\r\n二行目"), QStringLiteral("タイトル"));
        QVERIFY(checked);
    }

    // A notice is shown and the program goes on at once: nothing waits for its OK. While the
    // session ends it is not shown at all.
    void noticeWaitsForNoAnswer() {
        QtPlatform platform;
        platform.notice(QStringLiteral("一行目\r\n二行目"), QStringLiteral("お知らせ"));
        // A notice is not modal, so whenDialogShows would never see it. The box is looked for
        // among the top-level widgets instead, once notice has returned.
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) box = b;
        QVERIFY(box);
        QCOMPARE(box->windowTitle(), QStringLiteral("お知らせ"));
        QCOMPARE(box->text(), QStringLiteral("一行目\n二行目"));
        QVERIFY(!box->isModal());
        QCOMPARE(box->buttons().size(), 1);
        // The QPointer turns null when the box is destroyed, while the plain pointer would be left
        // dangling. QTRY_VERIFY keeps the event loop turning, so a deletion that is put off still
        // gets its chance.
        QPointer<QMessageBox> closing(box);
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(closing.isNull());  // gone once it is answered

        platform.setSessionEnding(true);
        platform.notice(QStringLiteral("保存しました"), QStringLiteral("お知らせ"));
        // The first box is already gone here, so a visible message box could only come from the
        // second notice.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!(qobject_cast<QMessageBox*>(w) && w->isVisible()));
        platform.setSessionEnding(false);
    }

    void questionIsAnsweredYesOrNo_data() {
        // `press` is a button caption, except for two special values: an empty string stands for
        // Escape and a newline for the Return key.
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("yes");
        QTest::newRow("yes") << "はい" << true;
        QTest::newRow("no") << "いいえ" << false;
        QTest::newRow("escape") << "" << false;
        QTest::newRow("enter") << "\n" << false;  // Enter alone never loses text
    }
    void questionIsAnsweredYesOrNo() {
        QFETCH(QString, press);
        QFETCH(bool, yes);
        QtPlatform platform;
        whenDialogShows([press](QWidget* dialog) {
            QCOMPARE(qobject_cast<QMessageBox*>(dialog)->icon(), QMessageBox::NoIcon);
            if (press.isEmpty())
                QTest::keyClick(dialog, Qt::Key_Escape);
            else if (press == "\n")
                QTest::keyClick(dialog, Qt::Key_Return);
            else
                pressButton(dialog, press);
        });
        // The lambda gives its answer inside askYesNo's own event loop, so the value compared here
        // is the result of that key or click.
        QCOMPARE(platform.askYesNo(QStringLiteral("閉じますか？"), QStringLiteral("終了の確認")),
                 yes);
    }

    void promptMasksAndReturnsWhatWasTyped_data() {
        QTest::addColumn<QString>("typed");
        // "OK" and "キャンセル" are captions to click; the lower-case words "enter", "escape" and
        // "close" choose another way out. The three ways of giving up expect an empty answer
        // although "1234" was typed.
        QTest::addColumn<QString>("finish");
        QTest::addColumn<QString>("answer");
        QTest::newRow("OK") << "1234"
                            << "OK"
                            << "1234";
        QTest::newRow("Enter") << "0042abc"
                               << "enter"
                               << "0042abc";
        QTest::newRow("Cancel") << "1234"
                                << "キャンセル"
                                << "";
        QTest::newRow("Escape") << "1234"
                                << "escape"
                                << "";
        QTest::newRow("closed") << "1234"
                                << "close"
                                << "";
    }
    void promptMasksAndReturnsWhatWasTyped() {
        QFETCH(QString, typed);
        QFETCH(QString, finish);
        QFETCH(QString, answer);
        QtPlatform platform;
        // Both rounds use the same platform, so text left from round 0, such as "1234", would fail
        // the isEmpty check in round 1.
        for (int round = 0; round < 2; ++round) {  // the field starts empty every time
            whenDialogShows([typed, finish](QWidget* dialog) {
                QCOMPARE(dialog->windowTitle(), QStringLiteral("パスワード"));
                QVERIFY(dialog->findChild<QLabel*>()->text() ==
                        QStringLiteral("パスワードを入力してください"));
                QLineEdit* field = promptField(dialog);
                QVERIFY(field);
                QVERIFY(field->text().isEmpty());
                QCOMPARE(field->echoMode(), QLineEdit::Password);
                // The mask character is decided by the style, so the hint is asked for with the
                // field itself as the widget. It comes back as a character code, 42 for the
                // asterisk.
                QCOMPARE(field->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                   field),
                         int(u'*'));
                QTest::keyClicks(field, typed);
                if (finish == "enter")
                    QTest::keyClick(field, Qt::Key_Return);
                else if (finish == "escape")
                    QTest::keyClick(field, Qt::Key_Escape);
                else if (finish == "close")
                    dialog->close();
                else
                    pressButton(dialog, finish);
            });
            QCOMPARE(platform.textPrompt(QStringLiteral("パスワードを入力してください"),
                                         QStringLiteral("パスワード")),
                     answer);
        }
    }

    // While the session ends nothing may wait for an answer, and nothing more is dispatched.
    void whileTheSessionEndsNothingIsShownOrDispatched() {
        QtPlatform platform;
        platform.setSessionEnding(true);
        bool shown = false;
        // Unlike whenDialogShows, this timer goes on ticking and closes whatever modal dialog it
        // meets, so a dialog shown by mistake fails the test instead of blocking it.
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* dialog = QApplication::activeModalWidget()) {
                shown = true;
                dialog->close();
            }
        });
        poll.start();  // a dialog's own event loop would run it
        bool dispatched = false;
        // Due as soon as any events are processed, so `dispatched` tells whether one of the calls
        // below let the event loop run.
        QTimer::singleShot(0, [&] { dispatched = true; });

        platform.messageBox(QStringLiteral("保存できませんでした"), QStringLiteral("保存エラー"));
        // Refused questions give the same results as Escape does: false here and an empty string
        // from the prompt.
        QVERIFY(!platform.askYesNo(QStringLiteral("閉じますか？"), QStringLiteral("終了の確認")));
        QVERIFY(platform
                    .textPrompt(QStringLiteral("パスワードを入力してください"),
                                QStringLiteral("パスワード"))
                    .isEmpty());
        platform.pumpEvents();
        QVERIFY(!shown);
        QVERIFY(!dispatched);

        // The timer event was held back, not lost: the first pump after the flag is cleared
        // delivers it.
        platform.setSessionEnding(false);
        platform.pumpEvents();
        QVERIFY(dispatched);
    }

    void endingBeforeTheEventLoopLeavesLaterDialogsWorking() {
        QtPlatform platform;
        // No event loop is running yet, so there is none to leave. Had the request been kept for
        // later, the message box's loop would end at once, the watch would never fire and `shown`
        // would stay false.
        platform.endProgram();
        bool shown = false;
        whenDialogShows([&](QWidget* dialog) {
            shown = true;
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        platform.messageBox(QStringLiteral("まだ表示できる"), QStringLiteral("確認"));
        QVERIFY(shown);
    }

    void startupPromptComesBeforeTheWindow_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("opens");
        QTest::newRow("right password") << "2468" << true;
        QTest::newRow("wrong password") << "1357" << false;
    }
    void startupPromptComesBeforeTheWindow() {
        QFETCH(QString, typed);
        QFETCH(bool, opens);
        WindowDiary diary;
        // Without the data folder the message about creating it would come first, and the lambda
        // below would look for a password field in the wrong dialog.
        diary.makeDataFolder();
        diary.writeEntry(todaysEntryFile(), "見出し\r\n本文", 2468);
        QtPlatform platform;
        Form1 form(platform, diary.dir.path());
        bool windowHiddenDuringPrompt = false;
        QString wrongPasswordMessage;
        whenDialogShows([&](QWidget* dialog) {
            windowHiddenDuringPrompt = !form.isVisible();
            QTest::keyClicks(promptField(dialog), typed);
            // The second watch is armed only after the typing and just before Return. The prompt
            // is still the active modal dialog until then, and a tick would take it for the
            // wrong-password message.
            if (!opens) {
                whenDialogShows([&](QWidget* message) {
                    wrongPasswordMessage = qobject_cast<QMessageBox*>(message)->text();
                    QTest::keyClick(message, Qt::Key_Return);
                });
            }
            QTest::keyClick(promptField(dialog), Qt::Key_Return);
        });

        // The whole exchange with the dialogs happens inside Form_Load, so everything the lambdas
        // recorded is ready once it returns.
        QCOMPARE(form.Form_Load(), opens);
        QVERIFY(windowHiddenDuringPrompt);
        QCOMPARE(form.hasEnded(), !opens);
        if (opens) {
            QCOMPARE(form.findChild<EntryTextBox*>("Text1")->crlfText(),
                     QStringLiteral("見出し\r\n本文"));
            QCOMPARE(form.findChild<QLineEdit*>("Text2")->text(), QStringLiteral("2468"));
        } else {
            QCOMPARE(wrongPasswordMessage, QStringLiteral("パスワードが違います"));
            QCOMPARE(form.exitCode(), exit_codes::kWrongPassword);
            QVERIFY(!form.isVisible());
            // Closing after a refused password must leave no settings file behind.
            form.close();
            QVERIFY(!diary.exists("velmora.ini"));
        }
    }

    void firstStartMessageIsShownBeforeTheFolderIsMade() {
        WindowDiary diary;
        QtPlatform platform;
        Form1 form(platform, diary.dir.path());
        // Starts as true so that the check below also fails if the message never appears and the
        // lambda never runs.
        bool folderExistedDuringMessage = true;
        QString text;
        whenDialogShows([&](QWidget* dialog) {
            folderExistedDuringMessage = diary.exists("data");
            text = qobject_cast<QMessageBox*>(dialog)->text();
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        QVERIFY(form.Form_Load());
        QVERIFY(!folderExistedDuringMessage);
        QCOMPARE(text, QStringLiteral("データ用フォルダがありません。\nフォルダを作成します"));
        QVERIFY(diary.exists("data"));
    }

    // The session manager's "die" while a dialog is up: the program ends there (here: the
    // handler is called, as the program's), with nothing written but what the close would save
    // where it could run; the dialog is not closed under it, so nothing goes on after it.
    void sessionManagerDeathEndsAtOnceWhateverDialogIsUp_data() {
        QTest::addColumn<QString>("when");
        QTest::newRow("the first start's folder message") << "folder";
        QTest::newRow("the startup password prompt") << "startup prompt";
        QTest::newRow("a day change's password prompt") << "day change prompt";
    }
    void sessionManagerDeathEndsAtOnceWhateverDialogIsUp() {
        QFETCH(QString, when);
        WindowDiary diary;
        const QDate today = QDate::currentDate();
        // A neighbouring day in the same month as today: the 15th gives the 14th, while the 1st
        // gives the 2nd, because the day before would fall in another month.
        const QDate other = today.addDays(today.day() == 1 ? 1 : -1);
        const QString otherFile = other.toString(QStringLiteral("yyMMdd")) + ".dia";
        // The files decide which dialog comes up: no data folder brings the folder message, an
        // entry for today with password 8 the startup prompt, and one for the other day with
        // password 3 the prompt after the click.
        if (when != "folder") diary.makeDataFolder();
        if (when == "startup prompt") diary.writeEntry(todaysEntryFile(), "kept", 8);
        if (when == "day change prompt") diary.writeEntry(otherFile, "the other day", 3);
        QtPlatform platform;
        Form1 form(platform, diary.dir.path());
        // Stays empty if the handler never gets as far as saving, and an empty value does not
        // equal kClosed in the check below.
        std::optional<int> code;
        int deaths = 0;
        callOnSessionDeath([&] {
            ++deaths;
            if (!form.isRunning()) return false;
            code = form.saveBeforeExit();
            return true;
        });
        bool dialogStayed = false;
        QStringList filesAtDeath;
        whenDialogShows([&](QWidget* dialog) {
            // sendEvent delivers at once, so the handler has finished before the next line looks
            // at the dialog and the folder.
            QEvent die(QEvent::Quit);  // as Qt delivers the manager's "die"
            QCoreApplication::sendEvent(qApp, &die);
            dialogStayed = dialog->isVisible();
            // Listed before the dialog is answered. In this test the program goes on afterwards,
            // and in the first row it would then make the data folder.
            filesAtDeath =
                QDir(diary.dir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
            // The right password is typed so that loading can finish and the test can end
            // normally; the folder message has no field and needs only Return.
            if (QLineEdit* field = promptField(dialog))
                QTest::keyClicks(field, when == "startup prompt" ? "8" : "3");
            QTest::keyClick(dialog, Qt::Key_Return);
        });
        // In the first two rows the dialog appears in here. In the day change row none does, and
        // the watch keeps polling until the date is clicked.
        QVERIFY(form.Form_Load());
        if (when == "day change prompt") {
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.findChild<EntryTextBox*>("Text1")->setFocus();
            // Gives today some unsaved text, so that the click on the other day has something to
            // save before it asks for that day's password.
            QTest::keyClicks(form.findChild<EntryTextBox*>("Text1"), "left");
            velmora::testing::clickDate(form.findChild<MonthView*>("MonthView1"), other);
        }
        // The handler above refers to locals of this function, so one that captures nothing takes
        // its place before they go out of scope.
        callOnSessionDeath([] { return false; });

        QCOMPARE(deaths, 1);
        QCOMPARE(code, exit_codes::kClosed);
        QVERIFY(dialogStayed);
        // At the death: no data folder made, no settings written; the day left at a day change
        // was saved by the click, before its load began.
        QCOMPARE(filesAtDeath, when == "folder" ? QStringList() : QStringList{"data"});
        if (when == "startup prompt")
            QCOMPARE(diary.readEntry(todaysEntryFile(), 8), QStringLiteral("kept"));
        if (when == "day change prompt") {
            // Today had no password, hence the 0. The other day's entry must still be readable
            // with its own password, unchanged by the interrupted day change.
            QCOMPARE(diary.readEntry(todaysEntryFile(), 0), QStringLiteral("left"));
            QCOMPARE(diary.readEntry(otherFile, 3), QStringLiteral("the other day"));
        }
        form.close();
    }

    // Last of all: once told to quit, Qt lets no later event loop run in this process.
    void endingInsideTheEventLoopLeavesIt() {
        // Test slots run in the order they are declared, so a new test that needs an event loop or
        // a dialog belongs above this one.
        QtPlatform platform;
        QEventLoop loop;
        QTimer::singleShot(0, [&] { platform.endProgram(); });
        // A way out if endProgram does not end the loop: after five seconds it returns 99 and the
        // comparison fails instead of hanging. With the loop as context, the timer is dropped when
        // the loop is destroyed.
        QTimer::singleShot(5000, &loop, [&] { loop.exit(99); });
        QCOMPARE(loop.exec(), 0);  // the window's exit code is the program's, not the loop's
    }
};

// Creates the QApplication that the widgets need before any test runs.
QTEST_MAIN(TestQtPlatform)
#include "test_qt_platform.moc"
