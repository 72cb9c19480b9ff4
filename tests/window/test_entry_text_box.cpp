// SPDX-License-Identifier: GPL-3.0-or-later
// The entry box: line breaks, text being composed by an input method, and characters that the
// entry file cannot hold.

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <functional>
#include <utility>

#include "common/line_breaks.h"
#include "window/entry_text_box.h"
#include "window_diary.h"

using namespace velmora;
using velmora::testing::typeText;
using velmora::testing::WindowDiary;

namespace {

void compose(QWidget* box, const QString& preedit) {
    QInputMethodEvent event(preedit, {{QInputMethodEvent::Cursor, int(preedit.size()), 1, {}}});
    QCoreApplication::sendEvent(box, &event);
}

void commitComposition(QWidget* box, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(box, &event);
}

void paste(QWidget* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Answers the box's requests the way a given input method does, for the text it is composing.
class ScriptedInputMethod final : public InputMethodRequests {
public:
    enum class Kind {
        CommitsOnCommit,  // Qt's ibus context: commit() sends the text, reset() drops it
        // Qt's ibus context with Mozc: as above, and ibus sends the text once more a moment later
        CommitsOnCommitAndEchoes,
        CommitsOnReset,  // fcitx5's Qt module: commit() does nothing, reset() sends the text
        DropsOnReset,    // commit() does nothing, reset() clears the text without sending it
        DoesNothing,     // no input method running
        // commit() sends the first character and goes on composing the rest; reset() forgets
        // the rest without a word, so that it is still shown after both
        CommitsPartOfIt,
    };
    ScriptedInputMethod(QWidget* box, Kind kind) : box_(box), kind_(kind) {}

    void compose(const QString& preedit) {
        preedit_ = preedit;
        ::compose(box_, preedit);
    }
    // The user commits the text with Enter.
    void enter() { send(); }
    void commit() override {
        if (kind_ == Kind::CommitsOnCommit) send();
        if (kind_ == Kind::CommitsPartOfIt && !preedit_.isEmpty()) {
            const QString first = preedit_.first(1);
            preedit_.remove(0, 1);
            // One event, as an input method sends it: the commit and what it still composes.
            QInputMethodEvent event(preedit_, {});
            event.setCommitString(first);
            QCoreApplication::sendEvent(box_, &event);
        }
        if (kind_ == Kind::CommitsOnCommitAndEchoes && !preedit_.isEmpty()) {
            const QString text = preedit_;
            send();
            QTimer::singleShot(0, box_, [box = box_, text] { commitComposition(box, text); });
        }
    }
    void reset() override {
        if (kind_ == Kind::CommitsOnReset) send();
        if (kind_ == Kind::DropsOnReset && !preedit_.isEmpty()) {
            preedit_.clear();
            ::compose(box_, QString());
        }
        preedit_.clear();
    }

private:
    void send() {
        if (preedit_.isEmpty()) return;
        const QString text = std::exchange(preedit_, QString());
        commitComposition(box_, text);
    }
    QWidget* box_;
    Kind kind_;
    QString preedit_;
};

// Starts the window on an existing data folder, with the focus in the entry box; nullptr when
// the window did not come up.
EntryTextBox* focusedEntry(WindowDiary& diary) {
    diary.makeDataFolder();
    if (!diary.startShown()) return nullptr;
    auto* text1 = diary.control<EntryTextBox>("Text1");
    text1->setFocus();
    return text1;
}

// Shows the box at the size it has in the window at its smallest.
void showAsInTheWindow(EntryTextBox& box) {
    box.resize(433, 385);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
}

// Lays out the box's first line as a paint would, and gives its wrapped lines as text.
QStringList wrappedLines(EntryTextBox& box) {
    const QTextBlock block = box.document()->firstBlock();
    box.document()->documentLayout()->blockBoundingRect(block);
    const QString text = block.text();
    QStringList lines;
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        lines << text.mid(line.textStart(), line.textLength());
    }
    return lines;
}

// A change made to a box that shows "ab".
using Edit = std::function<void(EntryTextBox&)>;

const QString kGrinning = QStringLiteral("\U0001F600");
const QString kParty = QStringLiteral("\U0001F389");

}  // namespace

Q_DECLARE_METATYPE(ScriptedInputMethod::Kind)
Q_DECLARE_METATYPE(Edit)

class TestEntryTextBox final : public QObject {
    Q_OBJECT
private slots:
    void typedLineBreaksLeaveAsCrLf() {
        EntryTextBox box;
        typeText(&box, QStringLiteral("a b\nd"));
        QTest::keyClick(&box, Qt::Key_Return, Qt::ShiftModifier);  // a break within the paragraph
        typeText(&box, QStringLiteral("e"));
        paste(&box, QStringLiteral("f\u2028g"));  // a line separator from elsewhere
        QCOMPARE(box.crlfText(), QStringLiteral("a b\r\nd\r\nef\r\ng"));
    }

    void shownEntryReadsBackUnchanged_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("empty") << "";
        QTest::newRow("one line") << "一行だけ";
        QTest::newRow("lines") << "一\r\n二\r\n三";
        QTest::newRow("empty lines") << "\r\n\r\n";
        QTest::newRow("ends with a line break") << "end\r\n";
        QTest::newRow("non-breaking space and tab") << "a\u00A0b\tc";
        QTest::newRow("full-width tilde") << "\uFF5E";
        // Loaded text is not filtered again: it came from an entry file.
        QTest::newRow("replacement character from a damaged file") << "x\uFFFDy";
        QTest::newRow("kept-byte marks") << "x\u2880\u28FFy";
        QTest::newRow("lone LFs inside lines") << "a\nb\r\n\nc\n";
        QTest::newRow("NUL, object mark, byte order mark")
            << QStringView(u"a\0b\uFFFCc\uFEFF", 6).toString();
        // Long texts are looked at in blocks of 32 characters.
        QTest::newRow("CR LF across two blocks") << QString(31, u'x') + "\r\n" + QString(40, u'y');
        QTest::newRow("CR LF last of a long text") << QString(62, u'x') + "\r\n";
        QTest::newRow("long entry") << QString("一行目。\r\n\r\n二行目、 OK\r\n").repeated(500);
    }
    void shownEntryReadsBackUnchanged() {
        QFETCH(QString, entry);
        EntryTextBox box;
        QSignalSpy refused(&box, &EntryTextBox::charactersRefused);
        box.setCrlfText(entry);
        // Every character as it is, in the box's own line breaks.
        QCOMPARE(box.document()->toRawText(),
                 QString(entry).replace("\r\n", "\u2029").replace(u'\n', u'\u2028'));
        QCOMPARE(box.crlfText(), entry);
        QCOMPARE(refused.count(), 0);
        QVERIFY(!box.document()->isUndoAvailable());
        // A day change remembers such an entry without reading it back.
        QVERIFY(comesBackAsGiven(entry));
    }

    // The texts that the box gives back otherwise are known as such, wherever the character
    // stands: a day change reads them back from the box.
    void entriesTheBoxChangesAreKnown_data() {
        QTest::addColumn<QString>("entry");
        QTest::newRow("lone CR") << "a\rb";
        QTest::newRow("CR last") << "ab\r";
        QTest::newRow("lone CR last of a block") << QString(31, u'x') + "\r" + QString(40, u'y');
        QTest::newRow("lone CR first of a block") << QString(32, u'x') + "\ry" + QString(40, u'y');
        QTest::newRow("CR last of a long text") << QString(64, u'x') + "\r";
        QTest::newRow("line separator") << QStringLiteral("a\u2028b");
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b");
        QTest::newRow("frame marks") << QStringLiteral("a\uFDD0b\uFDD1c");
        QTest::newRow("frame mark in a long text") << QString(100, u'x') + QChar(0xFDD1);
        QTest::newRow("separator deep in a long text")
            << QString(200, u'x') + QChar(0x2029) + QString(200, u'x');
    }
    void entriesTheBoxChangesAreKnown() {
        QFETCH(QString, entry);
        EntryTextBox box;
        box.setCrlfText(entry);
        QVERIFY(box.crlfText() != entry);
        QVERIFY(!comesBackAsGiven(entry));
    }

    // Every change of the text moves the box's change count on, so that a save never takes a
    // changed box for the one it loaded.
    void everyChangeMovesTheCountOn_data() {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("typed") << Edit([](EntryTextBox& box) { typeText(&box, "c"); });
        QTest::newRow("pasted") << Edit([](EntryTextBox& box) { paste(&box, "c"); });
        QTest::newRow("deleted") << Edit(
            [](EntryTextBox& box) { QTest::keyClick(&box, Qt::Key_Backspace); });
        QTest::newRow("undone") << Edit([](EntryTextBox& box) { box.undo(); });
        QTest::newRow("redone") << Edit([](EntryTextBox& box) {
            box.undo();
            box.changeCount();
            box.redo();
        });
        QTest::newRow("cut") << Edit([](EntryTextBox& box) {
            box.selectAll();
            box.cut();
        });
        QTest::newRow("still composing")
            << Edit([](EntryTextBox& box) { compose(&box, "きょう"); });
        QTest::newRow("composition committed")
            << Edit([](EntryTextBox& box) { commitComposition(&box, "今日"); });
        QTest::newRow("inserted by code")
            << Edit([](EntryTextBox& box) { box.insertPlainText("c"); });
        QTest::newRow("refused as typed")
            << Edit([](EntryTextBox& box) { paste(&box, kGrinning); });
        QTest::newRow("set again") << Edit([](EntryTextBox& box) { box.setCrlfText("ab"); });
    }
    void everyChangeMovesTheCountOn() {
        QFETCH(Edit, edit);
        EntryTextBox box;
        showAsInTheWindow(box);
        box.setCrlfText("a");
        box.moveCursor(QTextCursor::End);
        typeText(&box, "b");  // an undo step
        const quint64 count = box.changeCount();
        edit(box);
        const quint64 after = box.changeCount();
        QVERIFY(after != count);
        // Reading the text is no change.
        box.crlfText();
        QCOMPARE(box.changeCount(), after);
    }

    // Only the text moves the count: a box merely looked at, scrolled or resized is still the
    // one loaded, and is not read again at the next save.
    void countStaysWhileOnlyTheViewChanges() {
        EntryTextBox box;
        showAsInTheWindow(box);
        box.setCrlfText(QString("一行。\r\n").repeated(300));
        // An entry that waits beside a box never shown is read from there, no change either.
        EntryTextBox neverShown;
        neverShown.setCrlfText(QString(1 << 16, u'x'));
        const quint64 waiting = neverShown.changeCount();
        QCOMPARE(neverShown.changeCount(), waiting);

        const quint64 count = box.changeCount();
        QCOMPARE(box.crlfText(), QString("一行。\r\n").repeated(300));
        box.resize(300, 200);
        box.selectAll();
        box.moveCursor(QTextCursor::End);
        QFont font = box.font();
        font.setPointSize(font.pointSize() + 4);
        box.setFont(font);
        box.repaint();
        QTest::keyClick(&box, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(box.changeCount(), count);
    }

    void compositionIsCommittedBeforeReading() {
        EntryTextBox box;
        typeText(&box, QStringLiteral("today: "));
        compose(&box, QStringLiteral("きょう"));
        QVERIFY(box.isComposing());
        QCOMPARE(box.toPlainText(), QStringLiteral("today: "));  // not in the text yet

        QCOMPARE(box.crlfText(), QStringLiteral("today: きょう"));
        QVERIFY(!box.isComposing());
        QCOMPARE(box.crlfText(), QStringLiteral("today: きょう"));  // committed once, not twice
    }

    void compositionIsCommittedOnceWhateverTheInputMethod_data() {
        QTest::addColumn<ScriptedInputMethod::Kind>("kind");
        QTest::newRow("commits when asked to commit (ibus)")
            << ScriptedInputMethod::Kind::CommitsOnCommit;
        QTest::newRow("commits when reset (fcitx5)") << ScriptedInputMethod::Kind::CommitsOnReset;
        QTest::newRow("drops its text when reset") << ScriptedInputMethod::Kind::DropsOnReset;
        QTest::newRow("no input method") << ScriptedInputMethod::Kind::DoesNothing;
        QTest::newRow("commits part of it, the rest still shown after a reset")
            << ScriptedInputMethod::Kind::CommitsPartOfIt;
    }
    void compositionIsCommittedOnceWhateverTheInputMethod() {
        QFETCH(ScriptedInputMethod::Kind, kind);
        EntryTextBox box;
        ScriptedInputMethod inputMethod(&box, kind);
        box.setInputMethodRequests(&inputMethod);
        typeText(&box, QStringLiteral("雨: "));
        inputMethod.compose(QStringLiteral("きょうはあめ"));

        QCOMPARE(box.crlfText(), QStringLiteral("雨: きょうはあめ"));
        QVERIFY(!box.isComposing());
        // Whatever the input method is asked afterwards, it holds no copy to commit again.
        inputMethod.reset();
        inputMethod.commit();
        QCOMPARE(box.crlfText(), QStringLiteral("雨: きょうはあめ"));
        box.setInputMethodRequests(nullptr);
    }

    // A click in the box ends the composition; the text is in once, the input method is done
    // with it, and the same text composed again afterwards is kept.
    void clickWhileComposingCommitsOnce_data() {
        QTest::addColumn<ScriptedInputMethod::Kind>("kind");
        QTest::addColumn<Qt::MouseButton>("button");
        using Kind = ScriptedInputMethod::Kind;
        QTest::newRow("ibus and Mozc, left button")
            << Kind::CommitsOnCommitAndEchoes << Qt::LeftButton;
        QTest::newRow("ibus and Mozc, middle button")
            << Kind::CommitsOnCommitAndEchoes << Qt::MiddleButton;
        QTest::newRow("fcitx5") << Kind::CommitsOnReset << Qt::LeftButton;
        QTest::newRow("drops its text when reset") << Kind::DropsOnReset << Qt::LeftButton;
        QTest::newRow("no input method") << Kind::DoesNothing << Qt::LeftButton;
    }
    void clickWhileComposingCommitsOnce() {
        QFETCH(ScriptedInputMethod::Kind, kind);
        QFETCH(Qt::MouseButton, button);
        EntryTextBox box;
        showAsInTheWindow(box);
        ScriptedInputMethod inputMethod(&box, kind);
        box.setInputMethodRequests(&inputMethod);
        typeText(&box, QStringLiteral("雨: "));
        inputMethod.compose(QStringLiteral("あめ"));

        QTest::mouseClick(box.viewport(), button, {}, QPoint(400, 300));
        QVERIFY(!box.isComposing());
        QTest::qWait(20);  // what the input method sends a moment later
        QCOMPARE(box.crlfText(), QStringLiteral("雨: あめ"));

        inputMethod.compose(QStringLiteral("あめ"));
        inputMethod.enter();
        QTest::qWait(20);
        QCOMPARE(box.crlfText(), QStringLiteral("雨: あめあめ"));
        box.setInputMethodRequests(nullptr);
    }

    void finishedCompositionIsNotCommittedAgain() {
        EntryTextBox box;
        compose(&box, QStringLiteral("にっき"));
        commitComposition(&box, QStringLiteral("日記"));
        QVERIFY(!box.isComposing());
        QCOMPARE(box.crlfText(), QStringLiteral("日記"));
    }

    void compositionIsSavedWithTheDay() {
        WindowDiary diary;
        EntryTextBox* text1 = focusedEntry(diary);
        QVERIFY(text1);
        compose(text1, QStringLiteral("あめ"));
        diary.clickDate(QDate(2000, 5, 14));
        QCOMPARE(diary.readEntry("000513.dia", 0), QStringLiteral("あめ"));
    }

    void inputOutsideTheCodePageIsRefused_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("refused");
        QTest::newRow("typed") << "key" << kGrinning << "" << kGrinning;
        QTest::newRow("pasted, several lines")
            << "paste" << QString("a" + kGrinning + "b\n" + kParty + "c" + kGrinning) << "ab\nc"
            << QString(kGrinning + kParty);
        QTest::newRow("committed by an input method")
            << "ime" << QString("笑" + kGrinning) << "笑" << kGrinning;
        QTest::newRow("Hangul") << "paste"
                                << "한글"
                                << ""
                                << "한글";
        QTest::newRow("non-breaking space") << "key"
                                            << "a\u00A0b"
                                            << "ab"
                                            << "\u00A0";
        // Characters the file holds only approximately are shown as the file gives them back.
        QTest::newRow("wave dash") << "ime"
                                   << "10時〜12時"
                                   << "10時～12時"
                                   << "";
        QTest::newRow("minus sign") << "paste"
                                    << "\u22125"
                                    << "\uFF0D5"
                                    << "";
        QTest::newRow("yen sign") << "key"
                                  << "\u00A5"
                                  << "\\"
                                  << "";
        // Marks stand for bytes kept from a file; typed, they would be bytes nobody wrote.
        QTest::newRow("kept-byte mark") << "paste"
                                        << "a\u2881b"
                                        << "ab"
                                        << "\u2881";
        QTest::newRow("plain Japanese") << "paste"
                                        << "今日は晴れ。"
                                        << "今日は晴れ。"
                                        << "";
    }
    void inputOutsideTheCodePageIsRefused() {
        QFETCH(QString, how);
        QFETCH(QString, input);
        QFETCH(QString, shown);
        QFETCH(QString, refused);
        EntryTextBox box;
        QSignalSpy told(&box, &EntryTextBox::charactersRefused);
        if (how == "key")
            typeText(&box, input);
        else if (how == "paste")
            paste(&box, input);
        else
            commitComposition(&box, input);

        QCOMPARE(box.toPlainText(), shown);
        QCOMPARE(told.count(), refused.isEmpty() ? 0 : 1);
        if (!refused.isEmpty()) QCOMPARE(told.at(0).at(0).toString(), refused);
        QCOMPARE(box.textCursor().position(), int(shown.size()));  // the caret after the input
    }

    void undoNeverBringsARefusedCharacterBack() {
        EntryTextBox box;
        typeText(&box, QStringLiteral("ab"));
        paste(&box, QString("x" + kGrinning + "〜"));
        QCOMPARE(box.toPlainText(), QStringLiteral("abx～"));

        box.undo();
        QCOMPARE(box.toPlainText(), QStringLiteral("ab"));
        box.redo();
        QCOMPARE(box.toPlainText(), QStringLiteral("abx～"));
        box.undo();
        box.undo();
        QVERIFY(box.toPlainText().isEmpty());
    }

    // A kept-byte mark deleted by mistake comes back with Undo, like any character: the byte it
    // stands for is not lost. Only typing and pasting refuse marks.
    void undoBringsADeletedKeptByteBack() {
        EntryTextBox box;
        QSignalSpy told(&box, &EntryTextBox::charactersRefused);
        box.setCrlfText(QStringLiteral("a\u2880b"));
        box.moveCursor(QTextCursor::End);
        QTest::keyClick(&box, Qt::Key_Left);
        QTest::keyClick(&box, Qt::Key_Backspace);
        QCOMPARE(box.crlfText(), QStringLiteral("ab"));
        QTest::keyClick(&box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box.crlfText(), QStringLiteral("a\u2880b"));
        box.redo();
        box.undo();
        QCOMPARE(box.crlfText(), QStringLiteral("a\u2880b"));
        QCOMPARE(told.count(), 0);
    }

    void editsFromOutsideAnEventAreFilteredToo() {
        EntryTextBox box;
        QSignalSpy told(&box, &EntryTextBox::charactersRefused);
        box.insertPlainText("a" + kGrinning);
        QCOMPARE(box.crlfText(), QStringLiteral("a"));  // filtered before it is read
        QCOMPARE(told.count(), 1);

        box.insertPlainText(kParty);
        QTRY_COMPARE(box.toPlainText(), QStringLiteral("a"));  // and otherwise once control returns
        QCOMPARE(told.count(), 2);
    }

    void refusedCandidateIsToldOnceAfterItsEvent_data() {
        QTest::addColumn<bool>("echoedWhileShown");
        QTest::newRow("committed once") << false;
        // An input method asked to commit while it is still inside its own commit sends the
        // same character again: the message box taking the focus asks exactly that.
        QTest::newRow("sent again while the message shows") << true;
    }
    void refusedCandidateIsToldOnceAfterItsEvent() {
        QFETCH(bool, echoedWhileShown);
        WindowDiary diary;
        EntryTextBox* text1 = focusedEntry(diary);
        QVERIFY(text1);
        typeText(text1, QStringLiteral("雨"));
        int echoes = 0;
        if (echoedWhileShown) {
            // Bounded, so that a box that is opened again for each echo ends the test.
            diary.platform.whileMessageShown = [&](const auto&) {
                if (++echoes <= 20) commitComposition(text1, QStringLiteral("♡"));
            };
        }
        compose(text1, QStringLiteral("はーと"));
        compose(text1, QStringLiteral("♡"));
        commitComposition(text1, QStringLiteral("♡"));
        QCOMPARE(diary.platform.count("message"), 0);  // never inside the input method's event
        QCOMPARE(text1->crlfText(), QStringLiteral("雨"));

        QTRY_COMPARE(diary.platform.count("message"), 1);
        QCOMPARE(diary.platform.shown.last().title, QStringLiteral("入力できない文字"));
        QVERIFY(diary.platform.shown.last().text.contains(QStringLiteral("「♡」(U+2661)")));
        QTest::qWait(50);
        QCOMPARE(diary.platform.count("message"), 1);
        QCOMPARE(text1->crlfText(), QStringLiteral("雨"));
    }

    void refusedCompositionAtADateClickIsToldAfterTheSave() {
        WindowDiary diary;
        EntryTextBox* text1 = focusedEntry(diary);
        QVERIFY(text1);
        typeText(text1, QStringLiteral("雨"));
        compose(text1, QStringLiteral("♡"));
        // As fcitx5 does: it commits its text to the box that the focus leaves.
        connect(qApp, &QApplication::focusChanged, text1, [text1](QWidget* old, QWidget*) {
            if (old == text1 && text1->isComposing()) commitComposition(text1, QStringLiteral("♡"));
        });
        bool savedBeforeTold = false;
        diary.platform.whileMessageShown = [&](const auto&) {
            savedBeforeTold = diary.readEntry("000513.dia", 0) == QStringLiteral("雨");
        };
        // The press takes the focus and commits; the calendar takes the date at the release,
        // which a message opened in between would swallow.
        const auto [cells, at] = diary.cellSpot(QDate(2000, 5, 14));
        QVERIFY(cells);
        QTest::mousePress(cells, Qt::LeftButton, {}, at);
        QTest::qWait(50);
        QCOMPARE(diary.platform.count("message"), 0);
        QTest::mouseRelease(cells, Qt::LeftButton, {}, at);
        QCOMPARE(diary.readEntry("000513.dia", 0), QStringLiteral("雨"));
        QCOMPARE(diary.calendar()->selectedDate(), QDate(2000, 5, 14));
        QTRY_COMPARE(diary.platform.count("message"), 1);
        QVERIFY(savedBeforeTold);
    }

    void longLinesWrapAtTheRightEdgeAtOnce_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("pasted");  // or shown as a loaded entry
        QTest::addColumn<bool>("betweenWords");
        QTest::addColumn<QString>("shownBefore");  // the day shown before
        const QString words = QStringLiteral("rain again today ").repeated(2000);
        const QString unbroken(400'000, u'x');
        QTest::newRow("spaced words, loaded") << words << false << true << QString();
        QTest::newRow("spaced words, pasted") << words << true << true << QString();
        QTest::newRow("no blank in it, loaded") << unbroken << false << false << QString();
        QTest::newRow("digits pasted") << QString(400'000, u'7') << true << false << QString();
        QTest::newRow("no blank after spaced words, loaded")
            << QStringLiteral("a few words first ") + unbroken << false << false << QString();
        QTest::newRow("spaced words, loaded after a day without a blank")
            << words << false << true << unbroken;
        QTest::newRow("no blank in it, loaded after another")
            << unbroken << false << false << QString(300'000, u'y');
    }
    void longLinesWrapAtTheRightEdgeAtOnce() {
        QFETCH(QString, line);
        QFETCH(bool, pasted);
        QFETCH(bool, betweenWords);
        QFETCH(QString, shownBefore);
        EntryTextBox box;
        showAsInTheWindow(box);
        QElapsedTimer clock;
        clock.start();
        if (!shownBefore.isEmpty()) {
            box.setCrlfText(shownBefore);
            wrappedLines(box);
            box.setCrlfText(QString());  // a day change empties the box first
        }
        if (pasted)
            paste(&box, line);
        else
            box.setCrlfText(line);
        const QStringList lines = wrappedLines(box);
        // A layout that looks for a place to break in all the rest of the line at every line
        // takes minutes for a line like this one.
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));

        QVERIFY(lines.size() > 100);
        QCOMPARE(lines.join(QString()), line);
        const QFontMetrics metrics(box.font());
        for (const QString& shown : lines.first(lines.size() - 1)) {
            QVERIFY(metrics.horizontalAdvance(shown.trimmed()) <= box.viewport()->width());
            if (betweenWords) QVERIFY2(shown.endsWith(u' '), qPrintable(shown));
        }
    }

    void longLineGrownInShortPiecesStaysFast() {
        EntryTextBox box;
        showAsInTheWindow(box);
        QElapsedTimer clock;
        clock.start();
        // Each piece is too short to be taken for a long run on its own; together they are one,
        // laid out again at every paste and keystroke.
        for (int i = 0; i < 100; ++i) paste(&box, QString(900, u'7'));
        QTest::keyClick(&box, Qt::Key_7);
        QCOMPARE(wrappedLines(box).join(QString()), QString(90'001, u'7'));
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    }

    void userIsToldOnceWhichCharactersWereRefused() {
        WindowDiary diary;
        EntryTextBox* text1 = focusedEntry(diary);
        QVERIFY(text1);
        paste(text1, "a" + kGrinning + "b" + kParty + kGrinning + "\u200E");

        QCOMPARE(diary.platform.count("message"), 0);  // once the paste's key event is done
        QTRY_COMPARE(diary.platform.count("message"), 1);
        const auto& told = diary.platform.shown.last();
        QCOMPARE(told.title, QStringLiteral("入力できない文字"));
        QVERIFY2(told.text.contains(QStringLiteral(
                     "「\U0001F600」(U+1F600)、「\U0001F389」(U+1F389)、「\u200E」(U+200E)")),
                 qPrintable(told.text));
        QCOMPARE(text1->crlfText(), QStringLiteral("ab"));

        // What stays in the box is saved as it is shown.
        diary.clickDate(QDate(2000, 5, 14));
        QCOMPARE(diary.readEntry("000513.dia", 0), QStringLiteral("ab"));
        QCOMPARE(diary.platform.count("message"), 1);
    }

    // Every Hangul syllable at once: a message naming all of them was 29,165 pixels tall, its
    // OK button out of reach.
    void aLongListOfRefusedCharactersIsCounted() {
        WindowDiary diary;
        EntryTextBox* text1 = focusedEntry(diary);
        QVERIFY(text1);
        QString hangul;
        for (char16_t c = 0xAC00; c <= 0xD7A3; ++c) hangul += QChar(c);
        paste(text1, "a" + hangul + kGrinning);
        QTRY_COMPARE(diary.platform.count("message"), 1);
        const QString told = diary.platform.shown.last().text;
        QVERIFY2(told.contains(QStringLiteral("「가」(U+AC00)、「각」(U+AC01)")), qPrintable(told));
        // 20 named, the rest (11,152 syllables and the emoji) counted.
        QVERIFY2(told.contains(QStringLiteral("「갓」(U+AC13)…ほか 11153 文字")), qPrintable(told));
        QVERIFY2(!told.contains(QStringLiteral("U+AC14")), qPrintable(told));
        QVERIFY2(told.size() < 600, qPrintable(QString::number(told.size())));
        QCOMPARE(text1->crlfText(), QStringLiteral("a"));
    }
};

QTEST_MAIN(TestEntryTextBox)
#include "test_entry_text_box.moc"
