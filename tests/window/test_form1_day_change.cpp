// SPDX-License-Identifier: GPL-3.0-or-later
// Changing the day with the calendar: what is saved, what is loaded, and what the calendar
// shows.

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <cstdlib>

#include "window/entry_text_box.h"
#include "window/exit_codes.h"
#include "window_diary.h"

using namespace velmora;
using velmora::testing::FakePlatform;
using velmora::testing::WindowDiary;

namespace {

// The day the tests start on and the day most of them click. Both are in May 2000, so moving
// between them needs no paging. Their entries are the files 000513.dia and 000514.dia: two digits
// each for year, month and day.
const QDate kToday{2000, 5, 13};
const QDate kNextDay{2000, 5, 14};

// Gives the box the focus before the text goes in, so a test may call this wherever the focus was.
void type(EntryTextBox* box, const QString& text) {
    box->setFocus();
    velmora::testing::typeText(box, text);
}

// A platform that delivers the window's close from inside the event pump, as the session manager
// can when it ends the session while a save or a load shows its progress.
class ClosingPlatform final : public DiaryPlatform {
public:
    // Records messages, prompts and pumps as in the other tests. It is public so that a test can
    // set its date before the form is built.
    FakePlatform fake;
    // Not owned. Null until a test sets it, so the pumps of the first load close nothing.
    QWidget* closeDuringPump = nullptr;
    // Also the guard that limits the pump to one close: once it is 1, later pumps of the same day
    // change only forward.
    int closesRequested = 0;
    // What QWidget::close() returned: true if the form accepted the close during the pump. It
    // starts as false, so it says something only together with closesRequested being 1.
    bool wasBusyClosing = false;

    void messageBox(const QString& text, const QString& title) override {
        fake.messageBox(text, title);
    }
    bool askYesNo(const QString& text, const QString& title) override {
        return fake.askYesNo(text, title);
    }
    QString textPrompt(const QString& prompt, const QString& title) override {
        return fake.textPrompt(prompt, title);
    }
    // The count goes up before close() is called. If that close pumps events itself, the inner
    // call finds the count at 1 and does not close a second time.
    void pumpEvents() override {
        fake.pumpEvents();
        if (closeDuringPump && closesRequested == 0) {
            ++closesRequested;
            // The close must not go through while the procedure runs.
            wasBusyClosing = closeDuringPump->close();
        }
    }
    void endProgram() override { fake.endProgram(); }
    void setSessionEnding(bool ending) override { fake.setSessionEnding(ending); }
    QDate today() const override { return fake.today(); }
};

}  // namespace

// Each test has its own diary folder. Entries are written before the form starts, since the start
// already loads today's entry and marks the days that have one. After that the tests act through
// clicks and keys, then compare three things that must agree: the files on disk, the form's state,
// and what the labels and the calendar show. Reading a file back with a password number also
// proves which number it was saved under.
class TestForm1DayChange final : public QObject {
    Q_OBJECT
private slots:
    void clickSavesTheDayLeftAndLoadsTheDayClicked() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        // Three lines with CRLF ends, so that both the line ends and the line count of 3 can be
        // checked after the load.
        diary.writeEntry("000514.dia", "明日の予定\r\n二行目\r\n三行目", 42);
        QVERIFY(diary.startShown());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        // The number in the box serves twice in one click: the 13th is saved under 42, then the
        // 14th is opened with 42. That is why no prompt appears.
        diary.control<QLineEdit>("Text2")->setText("42");
        type(text1, "today");

        diary.clickDate(kNextDay);

        QCOMPARE(diary.readEntry("000513.dia", 42), QStringLiteral("today"));
        // The state names the file with a backslash and DATA in capitals, while the file on disk
        // is found under data/ with a slash.
        QCOMPARE(diary.form->state().DATA_FILE, QStringLiteral("DATA\\000514.dia"));
        QCOMPARE(diary.control<QLabel>("Label6")->text(), QStringLiteral("2000/05/14"));
        QCOMPARE(text1->crlfText(), QStringLiteral("明日の予定\r\n二行目\r\n三行目"));
        QCOMPARE(diary.control<QLabel>("Label4")->text(), QStringLiteral("3"));
        QCOMPARE(diary.platform.count("prompt"), 0);  // the box held a password
        // The status caption is used only while a save or a load runs, so it has to be empty again
        // once the click returns.
        QVERIFY(diary.control<QLabel>("Label5")->text().isEmpty());
    }

    void clickOnADayWithoutEntryEmptiesTheBox() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        type(text1, "line1\nline2");
        diary.clickDate(kNextDay);
        QVERIFY(text1->toPlainText().isEmpty());
        // An empty text still counts as one line, so a day without an entry shows 1 and not 0.
        QCOMPARE(diary.control<QLabel>("Label4")->text(), QStringLiteral("1"));
        // The box holds plain \n between lines and the file holds \r\n. No password was typed, so
        // the entry opens with the number 0.
        QCOMPARE(diary.readEntry("000513.dia", 0), QStringLiteral("line1\r\nline2"));
    }

    void clickOnTheShownDaySavesAndReadsItBack() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        diary.control<QLineEdit>("Text2")->setText("5");
        type(text1, "same day");
        // Here the day left and the day loaded are the same file. The save must come before the
        // load, or the text just typed would be replaced by what was on disk, which is nothing.
        diary.clickDate(kToday);
        QCOMPARE(text1->crlfText(), QStringLiteral("same day"));
        QCOMPARE(diary.readEntry("000513.dia", 5), QStringLiteral("same day"));
        QCOMPARE(diary.platform.count("prompt"), 0);
    }

    void emptyingADayDeletesItsFile() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        diary.writeEntry("000513.dia", "to be removed", 0);
        QVERIFY(diary.startShown());
        // Checked before the text is removed, so that the missing mark at the end is known to come
        // from the day change.
        QVERIFY(diary.calendar()->hasEntry(kToday));
        auto* text1 = diary.control<EntryTextBox>("Text1");
        text1->setFocus();
        // The text is removed with real keys, as a user would do it. The file goes only when the
        // day is left.
        QTest::keyClick(text1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(text1, Qt::Key_Backspace);
        diary.clickDate(kNextDay);
        // An emptied day leaves no file at all, not an empty one, and its mark in the calendar
        // goes with it.
        QVERIFY(!diary.exists("data/000513.dia"));
        QVERIFY(!diary.calendar()->hasEntry(kToday));
    }

    void changedPasswordSavesTheDayLeftUnderIt() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        diary.writeEntry("000513.dia", "secret", 1111);
        // Today's entry is under 1111, so the start asks for a password and takes this answer.
        diary.platform.promptAnswers = {"1111"};
        QVERIFY(diary.startShown());
        auto* text2 = diary.control<QLineEdit>("Text2");
        // With everything selected, the typed digits replace the old number. Without this they
        // would be added to it.
        text2->selectAll();
        QTest::keyClicks(text2, "2222");
        // The state follows the box as it is edited, so the new number is in force before any
        // click.
        QCOMPARE(diary.form->state().PASS_NO, 2222);
        diary.clickDate(kNextDay);
        QCOMPARE(diary.readEntry("000513.dia", 2222), QStringLiteral("secret"));
        // The text itself was not edited: the new password alone is reason enough to write the
        // file again. The old number must no longer open it, which shows that the file on disk was
        // replaced.
        QCOMPARE(diary.readEntry("000513.dia", 1111), std::nullopt);
    }

    void emptiedPasswordSavesWithoutOneAndAsksAgain() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        diary.writeEntry("000513.dia", "a", 1111);
        diary.writeEntry("000514.dia", "b", 0);
        // One answer for each prompt: 1111 for the 13th at the start, then an empty one for the
        // 14th, which opens an entry saved with the number 0.
        diary.platform.promptAnswers = {"1111", ""};
        QVERIFY(diary.startShown());
        // Emptying the box sets the number to 0. The 13th is then saved under 0, and because the
        // box holds no password the load of the 14th asks, which makes two prompts in all.
        diary.control<QLineEdit>("Text2")->clear();
        QCOMPARE(diary.form->state().PASS_NO, 0);
        diary.clickDate(kNextDay);
        QCOMPARE(diary.readEntry("000513.dia", 0), QStringLiteral("a"));
        QCOMPARE(diary.platform.count("prompt"), 2);
        QCOMPARE(diary.control<EntryTextBox>("Text1")->crlfText(), QStringLiteral("b"));
    }

    void wrongPasswordAfterAClickEndsWithTheDayLeftSaved() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        diary.writeEntry("000514.dia", "other password", 9999);
        // Kept to show that a load refused for its password leaves the file byte for byte as it
        // was.
        const QByteArray otherDay = diary.bytes("data/000514.dia");
        QVERIFY(diary.startShown());
        // The 13th can be saved under 2222, but the 14th is under 9999. The save comes first, so
        // today's text is on disk before the load fails and ends the program.
        diary.control<QLineEdit>("Text2")->setText("2222");
        auto* text1 = diary.control<EntryTextBox>("Text1");
        type(text1, "written today");

        diary.clickDate(kNextDay);

        QVERIFY(diary.form->hasEnded());
        QCOMPARE(diary.form->exitCode(), exit_codes::kWrongPassword);
        // The end is requested from the platform exactly once. The fake only counts it, so the
        // test can go on and look at the form afterwards.
        QCOMPARE(diary.platform.ends, 1);
        QCOMPARE(diary.platform.shown.last().text, QStringLiteral("パスワードが違います"));
        QCOMPARE(diary.readEntry("000513.dia", 2222), QStringLiteral("written today"));
        QCOMPARE(diary.bytes("data/000514.dia"), otherDay);

        // Nothing runs after the end: no further day change, no save or settings on closing.
        diary.clickDate(QDate(2000, 5, 20));
        // The state already names the 14th, because the failure came while that day was being
        // loaded. The click on the 20th must not move it on.
        QCOMPARE(diary.form->state().DATA_FILE, QStringLiteral("DATA\\000514.dia"));
        diary.form->close();
        QVERIFY(!diary.exists("velmora.ini"));
        QVERIFY(!diary.exists("data/000520.dia"));
    }

    void failedSaveKeepsTheShownDay() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        type(text1, "not lost");
        // The folder is replaced by a plain file of the same name, so no path below it can be
        // opened. Unlike permission bits, this stops root as well.
        QVERIFY(QDir(diary.path("data")).removeRecursively());
        diary.writeFile("data", "");

        diary.clickDate(kNextDay);

        QCOMPARE(diary.platform.shown.last().kind, QStringLiteral("message"));
        QCOMPARE(diary.platform.shown.last().title, QStringLiteral("保存エラー"));
        // The click had moved the selection to the 14th. It must return to the 13th, so that the
        // calendar, the label, the state and the text still speak of the same day and a later save
        // goes to the right file.
        QCOMPARE(diary.calendar()->selectedDate(), kToday);
        QCOMPARE(diary.form->state().DATA_FILE, QStringLiteral("DATA\\000513.dia"));
        QCOMPARE(diary.control<QLabel>("Label6")->text(), QStringLiteral("2000/05/13"));
        QCOMPARE(text1->crlfText(), QStringLiteral("not lost"));
    }

    void keysAndPagingRaiseNoDateClick() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        type(text1, "stays with the 13th");
        // The keys have to go to the widget that draws the day cells, not to the calendar around
        // it.
        QWidget* cells = diary.calendarCells();
        cells->setFocus();
        QTest::keyClick(cells, Qt::Key_Right);
        QTest::keyClick(cells, Qt::Key_Down);
        QTest::keyClick(cells, Qt::Key_PageDown);
        QTest::mouseClick(diary.calendar()->findChild<QToolButton*>("qt_calendar_nextmonth"),
                          Qt::LeftButton);
        QVERIFY(diary.calendar()->selectedDate() != kToday);

        QCOMPARE(diary.form->state().DATA_FILE, QStringLiteral("DATA\\000513.dia"));
        QCOMPARE(diary.control<QLabel>("Label6")->text(), QStringLiteral("2000/05/13"));
        QCOMPARE(text1->crlfText(), QStringLiteral("stays with the 13th"));
        // The typed text is still only in the box. With no file and no pump, neither a save nor a
        // load has run.
        QVERIFY(!diary.exists("data/000513.dia"));
        QCOMPARE(diary.platform.pumps, 0);

        // The next click saves under the day the entry belongs to, not the one the keys chose.
        diary.clickDate(QDate(2000, 5, 25));
        QCOMPARE(diary.readEntry("000513.dia", 0), QStringLiteral("stays with the 13th"));
        QCOMPARE(diary.form->state().DATA_FILE, QStringLiteral("DATA\\000525.dia"));
    }

    // Without a mouse the day changes with Enter or Space on the calendar: the date the keys
    // selected is taken as if it had been clicked, with the day left saved first.
    void enterOrSpaceOnTheCalendarChangesTheDay_data() {
        QTest::addColumn<int>("key");
        // The column is declared as int, and QTest insists on exactly that type, so the enum
        // values are converted here and back again at the key click.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void enterOrSpaceOnTheCalendarChangesTheDay() {
        QFETCH(int, key);
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        diary.writeEntry("000614.dia", "来月の日記", 7);
        QVERIFY(diary.startShown());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        diary.control<QLineEdit>("Text2")->setText("7");
        type(text1, "left by keys");
        QWidget* cells = diary.calendarCells();
        cells->setFocus();
        // Right goes from 13 May to 14 May and Page Down from there to 14 June, the day of
        // 000614.dia. The state must stay on the 13th until the tested key is pressed.
        QTest::keyClick(cells, Qt::Key_Right);
        QTest::keyClick(cells, Qt::Key_PageDown);
        QCOMPARE(diary.form->state().DATA_FILE, QStringLiteral("DATA\\000513.dia"));

        QTest::keyClick(cells, static_cast<Qt::Key>(key));

        QCOMPARE(diary.readEntry("000513.dia", 7), QStringLiteral("left by keys"));
        QCOMPARE(diary.form->state().DATA_FILE, QStringLiteral("DATA\\000614.dia"));
        QCOMPARE(diary.control<QLabel>("Label6")->text(), QStringLiteral("2000/06/14"));
        QCOMPARE(text1->crlfText(), QStringLiteral("来月の日記"));
        // The 13th gets its mark from the save although the calendar has moved on to June.
        QVERIFY(diary.calendar()->hasEntry(kToday));
        QVERIFY(cells->hasFocus());  // the keys go on moving from the day taken
        // After the day is taken, arrows again move only the selection: it goes to 13 June while
        // the entry of the 14th stays loaded.
        QTest::keyClick(cells, Qt::Key_Left);
        QCOMPARE(diary.calendar()->selectedDate(), QDate(2000, 6, 13));
        QCOMPARE(diary.form->state().DATA_FILE, QStringLiteral("DATA\\000614.dia"));
    }

    // The calendar shows plainly where the keyboard is: its selected day changes visibly when
    // the focus comes to it.
    void calendarShowsItHasTheFocus() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        const QRect cell = diary.calendar()->cellRect(kToday);
        // Draws the cell anew at each call, so the images taken before, during and after the focus
        // can be compared.
        const auto shown = [&] { return diary.calendar()->grab(cell).toImage(); };
        const QImage unfocused = shown();
        diary.calendarCells()->setFocus();
        QVERIFY(diary.calendarCells()->hasFocus());
        const QImage focused = shown();
        // The outline of a cell 40 wide and 30 high has 2 * (40 + 30) - 4 = 136 pixels, with each
        // corner counted once. At least as many pixels as the outline has must change.
        int changed = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x) {
                const QColor a = unfocused.pixelColor(x, y), b = focused.pixelColor(x, y);
                // Lightness runs from 0 to 255, so a slight change of tint does not count as a
                // visible mark.
                if (std::abs(a.lightness() - b.lightness()) >= 96) ++changed;
            }
        // At least a ring of the cell's whole outline: a mark one can see from a distance.
        QVERIFY2(changed >= 2 * (cell.width() + cell.height()) - 4,
                 qPrintable(QStringLiteral("%1 pixels of the %2 x %3 cell changed")
                                .arg(changed)
                                .arg(cell.width())
                                .arg(cell.height())));
        // When the focus leaves, the cell must look exactly as before, with nothing left of the
        // mark.
        diary.control<EntryTextBox>("Text1")->setFocus();
        QCOMPARE(shown(), unfocused);
    }

    void typingOnTheCalendarOpensNoDateEditor() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        QWidget* cells = diary.calendarCells();
        cells->setFocus();
        // QCalendarWidget normally opens a small date editor when digits are typed. The widgets
        // that exist now are remembered so that a new visible one can be told apart.
        const QList<QWidget*> before = diary.calendar()->findChildren<QWidget*>();
        QTest::keyClicks(cells, "1999");
        for (QWidget* child : diary.calendar()->findChildren<QWidget*>())
            QVERIFY2(before.contains(child) || !child->isVisible(),
                     qPrintable(child->metaObject()->className()));
        // Return takes the selected day. It is still the 13th, so the digits have not changed the
        // date either.
        QTest::keyClick(cells, Qt::Key_Return);
        QCOMPARE(diary.calendar()->selectedDate(), kToday);
        QCOMPARE(diary.control<QLabel>("Label6")->text(), QStringLiteral("2000/05/13"));
    }

    void boldDaysFollowTheEntryFiles() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        // The files cover each case: a day of April that May's page also shows, one it does not
        // show, with its extension in capitals, a year of the last century, a name that is no day,
        // and a month 13.
        diary.writeEntry("000430.dia", "on the page, from April", 0);
        diary.writeEntry("000401.DIA", "a month earlier", 0);
        diary.writeEntry("991231.dia", "another year", 0);
        diary.writeFile("data/notes.txt", "not an entry");
        diary.writeFile("data/001340.dia", "no such day");
        QVERIFY(diary.startShown());
        MonthView* calendar = diary.calendar();
        QVERIFY(calendar->hasEntry(QDate(2000, 4, 30)));
        QCOMPARE(calendar->dateTextFormat(QDate(2000, 4, 30)).fontWeight(), int(QFont::Bold));
        QVERIFY(!calendar->hasEntry(kToday));
        // A day without an entry has no weight set at all, which is more than not being bold.
        QVERIFY(!calendar->dateTextFormat(kToday).hasProperty(QTextFormat::FontWeight));

        // Other pages are marked when they are shown, also for files copied in meanwhile.
        diary.writeEntry("000605.dia", "copied in later", 0);
        calendar->setCurrentPage(2000, 4);
        QVERIFY(calendar->hasEntry(QDate(2000, 4, 1)));
        // The year 99 in 991231.dia is read as 1999, not 2099.
        calendar->setCurrentPage(1999, 12);
        QVERIFY(calendar->hasEntry(QDate(1999, 12, 31)));
        calendar->setCurrentPage(2000, 6);
        QVERIFY(calendar->hasEntry(QDate(2000, 6, 5)));
        calendar->setCurrentPage(2000, 5);

        type(diary.control<EntryTextBox>("Text1"), "new");
        diary.clickDate(kNextDay);
        // The mark comes with the save itself: the page was already showing May, so no change of
        // page could have set it.
        QVERIFY(calendar->hasEntry(kToday));
        QCOMPARE(calendar->dateTextFormat(kToday).fontWeight(), int(QFont::Bold));
    }

    void todayIsFramed() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        QCOMPARE(diary.calendar()->today(), kToday);
        diary.clickDate(kNextDay);  // today is framed also when another day is selected
        const QImage page = diary.calendar()->grab().toImage();
        // Looks at one pixel half-way down the cell's left edge, where the frame runs and the day
        // number does not reach. Only pure red counts.
        auto framed = [&](QDate day) {
            const QRect cell = diary.calendar()->cellRect(day);
            return page.pixelColor(cell.left(), cell.center().y()) == QColor(255, 0, 0);
        };
        QVERIFY(framed(kToday));
        // The selected day and an ordinary day must both be without the frame, so that it cannot
        // be mistaken for the selection.
        QVERIFY(!framed(kNextDay));
        QVERIFY(!framed(QDate(2000, 5, 20)));
    }

    void calendarCoversTheYearsADayKeyCanName() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        // The window need not be shown, since the range is already set when the form has loaded.
        QVERIFY(diary.start());
        // Two digits name a hundred years: 79 to 99 stand for 1979 to 1999, and 00 to 78 for 2000
        // to 2078. A date outside this range would share its file name with one inside it.
        QCOMPARE(diary.calendar()->minimumDate(), QDate(1979, 1, 1));
        QCOMPARE(diary.calendar()->maximumDate(), QDate(2078, 12, 31));
    }

    void closeDuringASaveWaitsForTheDayChange() {
        // Declared before the form, which uses it until its own end.
        ClosingPlatform platform;
        platform.fake.todayValue = kToday;
        WindowDiary diary(kToday);  // for its folder and codec
        diary.makeDataFolder();
        diary.writeEntry("000514.dia", "loaded before closing", 0);
        // Built by hand, because this form has to run on the closing platform.
        Form1 form(platform, diary.dir.path());
        QVERIFY(form.Form_Load());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* text1 = form.findChild<EntryTextBox*>("Text1");
        type(text1, "left behind");
        // Set only now, so the first pump that can close the form is one of the day change.
        platform.closeDuringPump = &form;

        velmora::testing::clickDate(form.findChild<MonthView*>("MonthView1"), kNextDay);

        // Checked before the result of the close, which would also be false if no close had been
        // tried.
        QCOMPARE(platform.closesRequested, 1);
        QVERIFY(!platform.wasBusyClosing);
        QCOMPARE(diary.readEntry("000513.dia", 0), QStringLiteral("left behind"));
        // The close ran after the load: the day it saved is the loaded one, and it saved it whole.
        QVERIFY(!form.isVisible());
        QCOMPARE(form.state().DATA_FILE, QStringLiteral("DATA\\000514.dia"));
        QCOMPARE(diary.readEntry("000514.dia", 0), QStringLiteral("loaded before closing"));
        // Closing writes the settings, so this file shows that the close refused during the save
        // was carried out later and in full.
        QVERIFY(diary.exists("velmora.ini"));
    }
};

QTEST_MAIN(TestForm1DayChange)
#include "test_form1_day_change.moc"
