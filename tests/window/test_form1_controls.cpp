// SPDX-License-Identifier: GPL-3.0-or-later
// The single controls of the window: the password box, the font-size box, the minimum size,
// the focus order and the captions.

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QInputMethodQueryEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QTest>

#include "window/entry_text_box.h"
#include "window_diary.h"

using namespace velmora;
using velmora::testing::verifyShowsWhole;
using velmora::testing::WindowDiary;

// Drives the controls with key, input method, clipboard and drop events, then compares the widgets
// with the form's state and, in some tests, with the files left after closing. Each test, and each
// row of a test with a _data function, builds its own WindowDiary and makes the data folder before
// starting it, so no text, font size or saved file is carried over. Tests that move the focus with
// Tab first wait for the window to become active, because Qt delivers focus changes to the active
// window.
class TestForm1Controls final : public QObject {
    Q_OBJECT
private slots:
    // The box inserts first and cuts to eight characters afterwards. That differs from QLineEdit's
    // own maximum length, which refuses typing into a full box: here a character typed at the
    // front is kept and the last one falls out.
    void passwordBoxKeepsEightCharacters_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("caretAfter");
        QTest::addColumn<qint32>("passNo");
        QTest::newRow("typed at the end is dropped") << "12345678" << 8 << "9"
                                                     << "12345678" << 8 << 12345678;
        QTest::newRow("typed at the front pushes the last out") << "12345678" << 0 << "9"
                                                                << "91234567" << 1 << 91234567;
        // "1234" + "0" + "5678" is nine characters; the 8 is cut and the caret stays behind the
        // new 0, at 5.
        QTest::newRow("typed in the middle") << "12345678" << 4 << "0"
                                             << "12340567" << 5 << 12340567;
        // The number is read from the front, so a leading letter gives 0 although seven digits
        // follow.
        QTest::newRow("a letter in front makes it no number") << "12345678" << 0 << "a"
                                                              << "a1234567" << 1 << 0;
        QTest::newRow("nine typed into an empty box") << "" << 0 << "123456789"
                                                      << "12345678" << 8 << 12345678;
        QTest::newRow("letters only") << "" << 0 << "abc"
                                      << "abc" << 3 << 0;
        // The text keeps its zeros while the number loses them, so "0042" and "42" are the same
        // password.
        QTest::newRow("leading zeros") << "" << 0 << "0042"
                                       << "0042" << 4 << 42;
        QTest::newRow("a sign is no part of the password") << "" << 0 << "-5"
                                                           << "-5" << 2 << 5;
    }
    void passwordBoxKeepsEightCharacters() {
        QFETCH(QString, before);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(int, caretAfter);
        QFETCH(qint32, passNo);
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* text2 = diary.control<QLineEdit>("Text2");
        text2->setText(before);
        // setText leaves the caret at the end, so it has to be placed afterwards.
        text2->setCursorPosition(caret);
        QTest::keyClicks(text2, typed);
        QCOMPARE(text2->text(), after);
        // The cut rewrites the text, which would throw the caret to the end if it were not put
        // back.
        QCOMPARE(text2->cursorPosition(), caretAfter);
        QCOMPARE(diary.form->state().PASS_NO, passNo);
    }

    // Eleven characters arrive in one change here, where typing brings one at a time: "abc" +
    // "12345678" loses its last three together, and the caret stays behind the pasted part.
    void pastedPasswordIsCutToo() {
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* text2 = diary.control<QLineEdit>("Text2");
        text2->setText("12345678");
        text2->setCursorPosition(0);
        text2->insert("abc");  // what a paste does
        QCOMPARE(text2->text(), QStringLiteral("abc12345"));
        QCOMPARE(text2->cursorPosition(), 3);
        QCOMPARE(diary.form->state().PASS_NO, 0);
    }

    // Refused characters are taken out and the rest stays, so "12３4" becomes "124" with the number
    // 124. The told column says whether the user gets a message; full-width letters pass without
    // one, since they are no digits in either width and give 0.
    void fullWidthDigitsInThePasswordBoxAreRefused_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<qint32>("passNo");
        QTest::addColumn<bool>("told");
        QTest::newRow("full-width only") << "１２３４"
                                         << "" << 0 << true;
        QTest::newRow("one among half-width") << "12３4"
                                              << "124" << 124 << true;
        QTest::newRow("half-width") << "1234"
                                    << "1234" << 1234 << false;
        // Blanks the reading does not skip: the password would be 0, as for full-width digits.
        QTest::newRow("a NO-BREAK SPACE ahead") << "\u00A01234"
                                                << "1234" << 1234 << true;
        QTest::newRow("an ideographic space between") << "12\u300034"
                                                      << "1234" << 1234 << true;
        QTest::newRow("other full-width letters are no digits") << "ＡＢ"
                                                                << "ＡＢ" << 0 << false;
    }
    void fullWidthDigitsInThePasswordBoxAreRefused() {
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        QFETCH(qint32, passNo);
        QFETCH(bool, told);
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* text2 = diary.control<QLineEdit>("Text2");
        // insert() changes the text at the caret, and the box is empty at this point, so what is
        // left afterwards comes from the pasted text alone.
        text2->setFocus();
        text2->insert(pasted);  // what a paste does
        QCOMPARE(text2->text(), kept);
        QCOMPARE(diary.form->state().PASS_NO, passNo);
        QCOMPARE(diary.platform.count("message"), 0);  // not inside the paste's event
        // Runs the event loop, so that a message put off until after the paste can appear. Without
        // the wait the count would still be 0 for each row.
        QTest::qWait(50);
        QCOMPARE(diary.platform.count("message"), told ? 1 : 0);
        if (told) {
            const auto& message = diary.platform.shown.last();
            QCOMPARE(message.title, QStringLiteral("入力できない文字"));
            // The password itself is never shown, not even the refused part of it.
            for (QChar digit : pasted) QVERIFY(!message.text.contains(digit));
        }
    }

    void passwordBoxShowsAsterisks() {
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.start());
        auto* text2 = diary.control<QLineEdit>("Text2");
        QCOMPARE(text2->echoMode(), QLineEdit::Password);
        // The echo character comes from the style and not from the line edit. The widget is passed
        // along so that a style or style sheet set on this box alone has its say.
        QCOMPARE(text2->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, text2),
                 int(u'*'));
    }

    // Sizes above 0 and up to 48 are taken, rounded half to even. Anything else ends at 9, which
    // is also the size the window starts with.
    void fontSizeBoxAppliesOnLeaving_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("fontSize");
        QTest::newRow("12") << "12" << 12;
        QTest::newRow("48, the largest") << "48" << 48;
        // The limit is compared before rounding: 48.5 would round to the even 48 and slip through
        // if the order were turned round.
        QTest::newRow("48.5 is too large, though it rounds to 48") << "48.5" << 9;
        QTest::newRow("full-width digits, as pasted") << "１２" << 12;
        QTest::newRow("full-width decimal point") << "１０．５" << 10;
        QTest::newRow("49 is too large") << "49" << 9;
        QTest::newRow("0") << "0" << 9;
        QTest::newRow("empty") << "" << 9;
        // Halves go to the even neighbour, 10.5 down to 10 and 11.5 up to 12. qRound would give 11
        // for the first, so it cannot stand in for this rounding.
        QTest::newRow("10.5 rounds to the even 10") << "10.5" << 10;
        QTest::newRow("11.5 rounds to the even 12") << "11.5" << 12;
        QTest::newRow("a leading number") << "14pt" << 14;
        QTest::newRow("negative") << "-5" << 9;
        // Above 0 as typed but 0 once rounded, and a font of size 0 must not be set; the lower
        // limit has to hold for the rounded value.
        QTest::newRow("rounds to 0") << "0.3" << 9;
        QTest::newRow("letters") << "big" << 9;
    }
    void fontSizeBoxAppliesOnLeaving() {
        QFETCH(QString, typed);
        QFETCH(int, fontSize);
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        // Without an active window the Tab below would not move the focus, and the size is applied
        // when the box loses it.
        QVERIFY(QTest::qWaitForWindowActive(diary.form.get()));
        auto* text3 = diary.control<QLineEdit>("Text3");
        auto* text1 = diary.control<EntryTextBox>("Text1");
        text3->setFocus();
        text3->selectAll();
        // Empties the box by key, as a user would. In the row "empty" nothing is typed after it,
        // so the box is left blank.
        QTest::keyClick(text3, Qt::Key_Backspace);
        velmora::testing::typeText(text3, typed);  // full-width characters as a paste brings them
        QTest::keyClick(text3, Qt::Key_Return);
        QCOMPARE(diary.form->state().FONT_SIZE, 9);  // Enter applies nothing

        QTest::keyClick(text3, Qt::Key_Tab);
        QVERIFY(!text3->hasFocus());
        // The state and the entry's font are compared separately, because the size has to reach
        // both.
        QCOMPARE(diary.form->state().FONT_SIZE, fontSize);
        QCOMPARE(text1->font().pointSize(), fontSize);
        QCOMPARE(text3->text(), typed);  // the box is never rewritten

        QVERIFY(diary.form->close());
        // The size is the first line of the file, with one blank ahead of the number and CR LF
        // behind it: 12 is written as " 12\r\n". It is read after close(), so that a save made on
        // closing is included.
        QVERIFY(diary.bytes("velmora.ini").startsWith(" " + QByteArray::number(fontSize) + "\r\n"));
    }

    void inputMethodWritesOnlyInTheEntry_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("inputMethod");
        QTest::newRow("entry") << "Text1" << true;
        // Boxes typed on the keyboard: with the input method on, a Japanese desktop would give
        // them full-width digits, and ibus hands them a second copy of what the entry took.
        QTest::newRow("password box") << "Text2" << false;
        QTest::newRow("font-size box") << "Text3" << false;
    }
    void inputMethodWritesOnlyInTheEntry() {
        QFETCH(QString, control);
        QFETCH(bool, inputMethod);
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* widget = diary.control<QWidget>(qPrintable(control));
        widget->setFocus();
        // What the input method framework asks of the control that has the focus.
        QInputMethodQueryEvent query(Qt::ImEnabled);
        // Asks the widget directly, so the answer does not depend on an input method being
        // installed where the test runs.
        QCoreApplication::sendEvent(widget, &query);
        QCOMPARE(query.value(Qt::ImEnabled).toBool(), inputMethod);

        // Text committed to it anyway.
        QTest::keyClicks(widget, "12");
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("あめ"));
        // Turning the input method off is a request that a framework may ignore, so the commit is
        // sent in spite of it; the two boxes must drop the text themselves.
        QCoreApplication::sendEvent(widget, &commit);
        const QString text = control == "Text1" ? diary.form->Text1_text()
                                                : qobject_cast<QLineEdit*>(widget)->text();
        // The font-size box already holds its "9" and the keys are added behind it, hence "912".
        // The entry is the one control that keeps あめ.
        QCOMPARE(text, control == "Text1"   ? QStringLiteral("12あめ")
                       : control == "Text3" ? QStringLiteral("912")
                                            : QStringLiteral("12"));
        // The number must follow the typed digits and not be upset by the dropped text.
        if (control == "Text2") QCOMPARE(diary.form->state().PASS_NO, 12);
    }

    // Nothing copied yet, or only a picture: a paste or a drop into any box inserts nothing, and
    // the program goes on.
    void nothingToPasteInsertsNothing_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("onClipboard");  // a MIME type with no text; empty: nothing
        const char* boxes[] = {"Text1", "Text2", "Text3"};
        // Four rows for each of the three boxes, and one more below for a drop with no data at all
        // on the entry.
        for (const char* box : boxes) {
            QTest::addRow("%s, Ctrl+V, nothing copied", box) << box << "ctrl+v"
                                                             << "";
            QTest::addRow("%s, Shift+Insert, nothing copied", box) << box << "shift+insert"
                                                                   << "";
            QTest::addRow("%s, Ctrl+V, a picture copied", box) << box << "ctrl+v"
                                                               << "image/png";
            QTest::addRow("%s, a picture dropped", box) << box << "drop"
                                                        << "image/png";
        }
        QTest::newRow("Text1, nothing dropped") << "Text1"
                                                << "drop"
                                                << "";
    }
    void nothingToPasteInsertsNothing() {
        QFETCH(QString, control);
        QFETCH(QString, how);
        QFETCH(QString, onClipboard);
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* widget = diary.control<QWidget>(qPrintable(control));
        widget->setFocus();
        QTest::keyClicks(widget, "12");
        // Taken after typing, so the comparison below also notices when existing text is lost and
        // not just when something is added. For the font-size box it is "912".
        const QString before = control == "Text1" ? diary.form->Text1_text()
                                                  : qobject_cast<QLineEdit*>(widget)->text();

        auto* data = new QMimeData;
        // Sets one format and no text, so hasText() is false for the picture as it is for the
        // empty data.
        if (!onClipboard.isEmpty()) data->setData(onClipboard, QByteArray("\x89PNG\r\n"));
        if (how == "drop") {
            QWidget* target =
                control == "Text1" ? diary.control<EntryTextBox>("Text1")->viewport() : widget;
            const QPoint at = target->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, {});
            // A drop follows an enter in a real drag, and the widget decides at the enter whether
            // it takes the data. Both events carry the same data.
            QCoreApplication::sendEvent(target, &enter);
            QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, {});
            QCoreApplication::sendEvent(target, &drop);
            // The events merely point to the data, so the test frees it here, after the second
            // one. In the other branch the clipboard takes it over and a delete would free it
            // twice.
            delete data;
        } else {
            QApplication::clipboard()->setMimeData(data);  // the clipboard owns it
            if (how == "ctrl+v")
                QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
            else
                QTest::keyClick(widget, Qt::Key_Insert, Qt::ShiftModifier);
        }

        const QString after = control == "Text1" ? diary.form->Text1_text()
                                                 : qobject_cast<QLineEdit*>(widget)->text();
        QCOMPARE(after, before);
        QCOMPARE(diary.platform.count("message"), 0);
        QVERIFY(diary.form->close());
        // The "12" typed into the entry is saved under the day shown, 13 May 2000, with password
        // 0. The same keys in the other boxes leave the entry empty, and then there is no entry to
        // read.
        QCOMPARE(diary.readEntry("000513.dia", 0),
                 control == "Text1" ? std::optional<QString>("12") : std::nullopt);
    }

    void windowKeepsItsMinimumSize_data() {
        QTest::addColumn<QSize>("asked");  // the inner size a drag asks for
        // A window manager may stop the drag at the window's minimum size, or ignore it; the
        // resize handler then snaps the window back.
        QTest::addColumn<bool>("hintIgnored");
        for (bool hintIgnored : {false, true}) {
            const char* how = hintIgnored ? ", snapped back" : ", stopped by the hint";
            QTest::addRow("narrower and lower%s", how) << QSize(100, 100) << hintIgnored;
            QTest::addRow("narrower%s", how) << QSize(300, 600) << hintIgnored;
            QTest::addRow("lower%s", how) << QSize(700, 200) << hintIgnored;
            QTest::addRow("larger%s", how) << QSize(720, 520) << hintIgnored;
        }
    }
    void windowKeepsItsMinimumSize() {
        QFETCH(QSize, asked);
        QFETCH(bool, hintIgnored);
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        // The difference between outer and inner size, taken once the window is shown. The
        // requests are inner sizes and the limits outer ones, so it is added to each request
        // below.
        const QSize frame = diary.form->frameGeometry().size() - diary.form->size();
        // Lifts the hint after the start, so that resize() really reaches sizes such as 100 by 100
        // and the resize handler alone has to bring the window back.
        if (hintIgnored) diary.form->setMinimumSize(0, 0);
        diary.form->resize(asked);

        // Outer sizes in twips: at least the minimum, and otherwise what was asked for.
        const double width = diary.form->Form1_outerWidth();
        const double height = diary.form->Form1_outerHeight();
        // A twip is 1/1440 inch, so at 96 dots per inch a pixel has 15. Without a frame, 720
        // pixels ask for 10800 twips, above the 9000 required, and 300 ask for 4500, below it.
        const double askedWidth = (asked.width() + frame.width()) * 15.0;
        const double askedHeight = (asked.height() + frame.height()) * 15.0;
        if (askedWidth >= 9000)
            QCOMPARE(width, askedWidth);
        else
            QVERIFY2(width >= 9000 && width < 9015, qPrintable(QString::number(width)));
        if (askedHeight >= 6500)
            QCOMPARE(height, askedHeight);
        else
            QVERIFY2(height >= 6500 && height < 6515, qPrintable(QString::number(height)));

        // Text1 keeps its place and follows the outer size.
        const QRect text1 = diary.control<EntryTextBox>("Text1")->geometry();
        QCOMPARE(text1.topLeft(), QPoint(152, 8));
        // At 10800 by 7800 twips the entry is 8300 / 15 = 553 pixels wide and 7200 / 15 = 480
        // high. The 2500 and 600 leave room for its left and top offset, so it stays inside the
        // window.
        QCOMPARE(text1.width(), qRound((width - 2500) / 15));
        QCOMPARE(text1.height(), qRound((height - 600) / 15));
        QVERIFY(diary.form->rect().contains(text1));
    }

    void focusStartsInTheEntryAndFollowsTheDesignedOrder() {
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        QVERIFY(QTest::qWaitForWindowActive(diary.form.get()));
        auto* text1 = diary.control<EntryTextBox>("Text1");
        // Focus arrives through the event loop some time after the window becomes active, so the
        // comparison is repeated until it holds or times out.
        QTRY_COMPARE(QApplication::focusWidget(), text1);

        // Each key goes to whichever widget has the focus at that moment, so one wrong stop makes
        // the next comparison fail as well. The round is entry, day grid, password, font size and
        // back to the entry; the calendar's month buttons are not stops on it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), diary.calendarCells());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), diary.control<QLineEdit>("Text2"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), diary.control<QLineEdit>("Text3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), text1);
        // Tab in the entry moves on instead of writing a tab.
        QTest::keyClick(text1, Qt::Key_Tab);
        QVERIFY(text1->toPlainText().isEmpty());
    }

    void captionsShowWhole() {
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.startShown());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        auto* label6 = diary.control<QLabel>("Label6");
        // All ten characters long, but their digits differ, and in a proportional font so can
        // their widths.
        for (const char* date : {"2001/03/10", "2000/08/08", "1999/12/31", "2078/11/30"})
            verifyShowsWhole(label6, QString::fromLatin1(date), text1);
        // Label6 has the calendar near it as well as the entry, and the calls above are given just
        // the entry.
        QVERIFY(!label6->geometry().intersects(diary.calendar()->geometry()));
        auto* label5 = diary.control<QLabel>("Label5");
        verifyShowsWhole(label5, QStringLiteral("Ｓａｖｉｎｇ．．．"), text1);
        verifyShowsWhole(label5, QStringLiteral("Ｌｏａｄｉｎｇ．．．"), text1);
        verifyShowsWhole(diary.control<QLabel>("Label1"), QStringLiteral("パスワード"),
                         diary.control<QLineEdit>("Text2"));
        verifyShowsWhole(diary.control<QLabel>("Label2"), QStringLiteral("文字サイズ"),
                         diary.control<QLineEdit>("Text3"));
        verifyShowsWhole(diary.control<QLabel>("Label3"), QStringLiteral("ロード時の行数"),
                         diary.control<QLabel>("Label4"));

        // The line count grows towards the entry box as far as a long entry needs.
        auto* label4 = diary.control<QLabel>("Label4");
        // Kept from before the label grows. A short caption must bring back exactly this
        // rectangle, or each long entry would leave the label wider for the days after it.
        const QRect designed = label4->geometry();
        diary.form->Label4_setCaption(QStringLiteral("2500000"));
        verifyShowsWhole(label4, QStringLiteral("2500000"), text1);
        diary.form->Label4_setCaption(QStringLiteral("1"));
        QCOMPARE(label4->geometry(), designed);
    }

    void windowLooksAsDrawn() {
        WindowDiary diary;
        diary.makeDataFolder();
        QVERIFY(diary.start());
        QCOMPARE(diary.form->windowTitle(), QStringLiteral("ヴェルモラ（Velmora）"));
        QVERIFY(!diary.form->windowIcon().isNull());
        // The text in the box and the entry's point size at the end of this test must both be 9;
        // they are set in different places and could drift apart.
        QCOMPARE(diary.control<QLineEdit>("Text3")->text(), QStringLiteral("9"));
        auto* label4 = diary.control<QLabel>("Label4");
        QCOMPARE(label4->frameShape(), QFrame::Box);
        QCOMPARE(label4->frameShadow(), QFrame::Plain);
        auto* label5 = diary.control<QLabel>("Label5");
        // The colour is read from the palette's text role, so a blue set through a style sheet
        // alone may not show up here.
        QCOMPARE(label5->palette().color(QPalette::WindowText), QColor(0, 0, 255));
        QVERIFY(label5->font().bold() && label5->font().italic());
        QVERIFY(diary.control<QLabel>("Label6")->font().bold());
        auto* text1 = diary.control<EntryTextBox>("Text1");
        QCOMPARE(text1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(text1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // Wrapping at the widget's width belongs with the two hidden scroll bars: without it a
        // long line would run out of sight with no bar to reach it.
        QCOMPARE(text1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(text1->font().pointSize(), 9);
    }
};

// Each test program has its own main() from this macro, so the two test classes cannot be linked
// into one executable as they stand.
QTEST_MAIN(TestForm1Controls)
#include "test_form1_controls.moc"
