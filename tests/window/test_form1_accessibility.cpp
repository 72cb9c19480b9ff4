// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told of the window: each control's role, name and label, the
// calendar's days in full, and the names that change with the day shown.

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "window/entry_text_box.h"
#include "window/password_prompt.h"
#include "window_diary.h"

using namespace velmora;
using velmora::testing::WindowDiary;

namespace {

// A Saturday, so the expected names below carry 土曜日. Each diary in these tests is built with it as
// its day, which fixes both the entry shown at the start and the cell that reads 今日.
const QDate kToday{2000, 5, 13};

// Qt keeps the interface in its own cache, so nobody here deletes it. The result is null for an
// object Qt has no interface for.
QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// The labels a screen reader reads for a control.
QStringList labelsOf(QObject* object) {
    // Stays empty for a control with no label, which is what the rows with an empty QStringList()
    // expect; a label too many fails as surely as a missing one.
    QStringList labels;
    for (const auto& [label, relation] : accessible(object)->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    return labels;
}

// The cell of the calendar's day grid that holds a day of the page shown.
QAccessibleInterface* cellOf(WindowDiary& diary, QDate day) {
    QAccessibleTableInterface* table = accessible(diary.calendarCells())->tableInterface();
    // A grid that offers no table interface gives null here, so a caller has to be ready for a
    // missing cell.
    if (!table) return nullptr;
    const qint64 offset = diary.calendar()->firstDayShown().daysTo(day);
    // Row 0 holds the weekday names, hence the 1 added to the week. On a page that starts on
    // Sunday 30 April, 13 May has offset 13: row 1 + 13 / 7 = 2, column 13 % 7 = 6. The day must
    // lie on the page shown, or the division gives a wrong cell.
    return table->cellAt(1 + static_cast<int>(offset / 7), static_cast<int>(offset % 7));
}

}  // namespace

// Reads the window through Qt's accessibility interfaces, as a screen reader does, instead of
// through the widgets' own getters. The window tests each build a fresh WindowDiary, so no day,
// entry or focus carries over from one to the next or between the rows of a table. The expected
// strings are the spoken Japanese text in full, so a change of wording in the window has to be
// made here too.
class TestForm1Accessibility final : public QObject {
    Q_OBJECT
private slots:
    void controlsHaveRolesNamesAndLabels_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("window") << "Form1" << int(QAccessible::Window) << "ヴェルモラ（Velmora）"
                                << QStringList();
        QTest::newRow("entry") << "Text1" << int(QAccessible::EditableText)
                               << "2000年5月13日 土曜日の日記" << QStringList();
        QTest::newRow("password") << "Text2" << int(QAccessible::EditableText) << "パスワード"
                                  << QStringList{"パスワード"};
        QTest::newRow("font size") << "Text3" << int(QAccessible::EditableText) << "文字サイズ"
                                   << QStringList{"文字サイズ"};
        // The name joins the caption of the neighbouring label and the value, because the bare "1"
        // would tell a listener nothing. An empty day counts as one line.
        QTest::newRow("line count") << "Label4" << int(QAccessible::StaticText)
                                    << "ロード時の行数 1" << QStringList{"ロード時の行数"};
        QTest::newRow("date label") << "Label6" << int(QAccessible::StaticText)
                                    << "表示中の日付 2000年5月13日 土曜日" << QStringList();
        QTest::newRow("status line")
            << "Label5" << int(QAccessible::StaticText) << "状態" << QStringList();
        // -1 leaves the role unchecked; the test compares roles from 0 up.
        QTest::newRow("calendar") << "MonthView1" << -1 << "カレンダー" << QStringList();
        QTest::newRow("day grid") << "qt_calendar_calendarview" << int(QAccessible::Table)
                                  << "カレンダー 2000年5月" << QStringList();
        QTest::newRow("previous month")
            << "qt_calendar_prevmonth" << int(QAccessible::Button) << "前の月" << QStringList();
        QTest::newRow("next month")
            << "qt_calendar_nextmonth" << int(QAccessible::Button) << "次の月" << QStringList();
    }
    void controlsHaveRolesNamesAndLabels() {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QStringList, labels);
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        // findChild searches the descendants of the form and not the form itself, so the window
        // needs its own branch.
        QObject* object = control == QLatin1String("Form1")
                              ? diary.form.get()
                              : diary.form->findChild<QObject*>(control);
        QVERIFY(object);
        QAccessibleInterface* iface = accessible(object);
        QVERIFY(iface);
        if (role >= 0) QCOMPARE(int(iface->role()), role);
        QCOMPARE(iface->text(QAccessible::Name), name);
        QCOMPARE(labelsOf(object), labels);
        // Every control also says what it is for, but the month buttons, named by what they do.
        if (!control.startsWith(QLatin1String("qt_calendar_")))
            QVERIFY(!iface->text(QAccessible::Description).isEmpty());
    }

    void calendarCellsNameTheirDaysInFull() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        // Written before the start, so that the calendar finds the entry when the window opens on
        // May.
        diary.writeEntry("000502.dia", "a day with an entry", 0);
        QVERIFY(diary.startShown());
        const auto nameOf = [&](QDate day) {
            QAccessibleInterface* cell = cellOf(diary, day);
            // An empty name for a missing cell makes the comparison fail with a readable message
            // instead of crashing on null.
            return cell ? cell->text(QAccessible::Name) : QString();
        };
        // Three kinds of day: today without an entry, a day with one, and a day of the month
        // before, which gets its date and weekday with nothing added.
        QCOMPARE(nameOf(kToday), QStringLiteral("2000年5月13日 土曜日、今日"));
        QCOMPARE(nameOf(QDate(2000, 5, 2)), QStringLiteral("2000年5月2日 火曜日、日記あり"));
        QCOMPARE(nameOf(QDate(2000, 4, 30)), QStringLiteral("2000年4月30日 日曜日"));
        QAccessibleInterface* today = cellOf(diary, kToday);
        QCOMPARE(today->role(), QAccessible::Cell);
        QVERIFY(today->state().selected);
        QVERIFY(!cellOf(diary, QDate(2000, 5, 2))->state().selected);
        // The cell lies where the day is drawn.
        const QRect drawn = diary.calendar()->cellRect(kToday);
        QCOMPARE(today->rect(),
                 QRect(diary.calendar()->mapToGlobal(drawn.topLeft()), drawn.size()));
        // The cells are numbered as the grid numbers the one it tells the focus moved to:
        // with places for the grid's hidden header views before each row and the first.
        QAccessibleInterface* grid = accessible(diary.calendarCells());
        const int offset = int(diary.calendar()->firstDayShown().daysTo(kToday));
        // With offset 13 this is (1 + 1 + 1) * 8 + 6 + 1 = 31. Each row takes 8 places, one for
        // its header and seven for the days.
        QCOMPARE(grid->indexOfChild(today), (1 + offset / 7 + 1) * 8 + offset % 7 + 1);
        // Compares pointers, so the grid has to hand out the same interface for a cell each time
        // it is asked.
        QCOMPARE(grid->child(grid->indexOfChild(today)), today);
        // Place 0 is a hidden header view and has no interface. Place 9 is (0 + 1) * 8 + 0 + 1,
        // the first weekday name.
        QCOMPARE(grid->child(0), nullptr);
        QCOMPARE(grid->child(9)->text(QAccessible::Name), QStringLiteral("日曜日"));
        QCOMPARE(grid->child(9)->role(), QAccessible::ColumnHeader);

        // The focus moves with the selection, and the cell says so.
        diary.calendarCells()->setFocus();
        QVERIFY(today->state().focused);
        // From Saturday the 13th the key goes on to Sunday the 14th, at the start of the next row.
        // The interface fetched earlier is asked again and must report the present state, not the
        // one it was created with.
        QTest::keyClick(diary.calendarCells(), Qt::Key_Right);
        QVERIFY(!today->state().focused);
        QVERIFY(cellOf(diary, QDate(2000, 5, 14))->state().focused);
    }

    void dayChangeRenamesTheEntryAndTheDateLabel() {
        WindowDiary diary(kToday);
        diary.makeDataFolder();
        diary.writeEntry("000514.dia", "一行目\r\n二行目", 0);
        // Queued before the click, since opening a day that has an entry can ask for a password in
        // the middle of it.
        diary.platform.promptAnswers << QString();
        QVERIFY(diary.startShown());
        diary.clickDate(QDate(2000, 5, 14));
        QCOMPARE(accessible(diary.control<QLabel>("Label6"))->text(QAccessible::Name),
                 QStringLiteral("表示中の日付 2000年5月14日 日曜日"));
        QCOMPARE(accessible(diary.control<EntryTextBox>("Text1"))->text(QAccessible::Name),
                 QStringLiteral("2000年5月14日 日曜日の日記"));
        // The count follows the loaded text: the one CR LF in the entry makes two lines, where the
        // empty day had one.
        QCOMPARE(accessible(diary.control<QLabel>("Label4"))->text(QAccessible::Name),
                 QStringLiteral("ロード時の行数 2"));
    }

    // The prompt is built but not shown, so its names must be set by the constructor. The field
    // carries the question itself as its name: a reader that goes straight to the focused field
    // still speaks it.
    void passwordPromptReadsItsText() {
        PasswordPrompt prompt(QStringLiteral("パスワードを入力してください"),
                              QStringLiteral("パスワード"));
        auto* field = prompt.findChild<QLineEdit*>(QStringLiteral("passwordField"));
        QCOMPARE(accessible(field)->text(QAccessible::Name),
                 QStringLiteral("パスワードを入力してください"));
        QCOMPARE(accessible(&prompt)->text(QAccessible::Description),
                 QStringLiteral("パスワードを入力してください"));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include after it is
// required because a Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestForm1Accessibility)
#include "test_form1_accessibility.moc"
