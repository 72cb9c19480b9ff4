// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/entry_text_box.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

#include "common/line_breaks.h"
#include "window/cp932_input_filter.h"
#include "window/unbreakable_run.h"

namespace velmora {

namespace {

// Entries this long wait beside a box that was never shown (see setCrlfText).
constexpr qsizetype kLongestPromptlyShownText = 1 << 16;

class ApplicationInputMethod final : public InputMethodRequests {
public:
    void commit() override { QGuiApplication::inputMethod()->commit(); }
    void reset() override { QGuiApplication::inputMethod()->reset(); }
};

InputMethodRequests& applicationInputMethod() {
    static ApplicationInputMethod method;
    return method;
}

}  // namespace

InputMethodRequests& EntryTextBox::inputMethod() const {
    return requests_ ? *requests_ : applicationInputMethod();
}

EntryTextBox::EntryTextBox(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this, &EntryTextBox::noteChange);
    // Qt leaves out the detailed signal for a change made while it is being sent; this one
    // comes for every change.
    connect(document(), &QTextDocument::contentsChanged, this, [this] { ++changes_; });
    connect(document(), &QTextDocument::contentsChange, this, &EntryTextBox::followUnbreakableRuns);
}

QString EntryTextBox::crlfText() {
    if (textWaiting_) return waitingText_;
    commitComposition();
    filterEdits();
    // The raw text keeps every character as typed (toPlainText would turn a non-breaking space
    // into a blank); its paragraph separators become CR LF.
    return toCrLf(document()->toRawText());
}

quint64 EntryTextBox::changeCount() {
    commitComposition();
    filterEdits();
    return changes_;
}

void EntryTextBox::setCrlfText(QString crlfText) {
    ++changes_;
    if (!shownOnce_ && crlfText.size() >= kLongestPromptlyShownText) {
        // A box that was never shown lays out every line of its text once it is: as it gets its
        // size, Qt makes a layout object for each line, which a long entry pays for with several
        // times its own size in memory for the whole run, and with its time at every start. Once
        // shown, only the lines on screen are laid out.
        waitingText_ = std::move(crlfText);
        textWaiting_ = true;
        return;
    }
    putCrlfText(std::move(crlfText));
}

void EntryTextBox::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    shownOnce_ = true;
    if (!textWaiting_) return;
    textWaiting_ = false;
    putCrlfText(std::exchange(waitingText_, QString()));
}

void EntryTextBox::putCrlfText(QString crlfText) {
    if (!composing_.isEmpty()) {
        composing_.clear();
        inputMethod().reset();
    }
    editedFrom_ = editedTo_ = -1;
    QScopedValueRollback guard(settingText_, true);
    // Each day starts with words wrapped whole, unless its entry holds a run that no word is.
    // The wrap mode changes while the box holds the text that is fast to lay out either way.
    const bool wrapAnywhere = hasUnbreakableRun(crlfText);
    if (wrapAnywhere) setWordWrapMode(QTextOption::WrapAnywhere);
    // The box keeps a copy of its own: the entry as stored goes first, so that a long one is
    // held twice, not three times, while the box takes it.
    const QString boxText = fromCrLf(std::exchange(crlfText, QString()));
    setPlainText(boxText);
    if (!wrapAnywhere) setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
}

void EntryTextBox::insertFromMimeData(const QMimeData* source) {
    // The entry holds plain text only, so data without text (nothing copied yet, a picture)
    // inserts nothing. It never reaches Qt: Qt 6.4 reads the first of its formats unchecked
    // and crashes on data that has none, as a paste with no clipboard owner gives.
    if (!source || !source->hasText()) return;
    // Decided before the text is in: laying it out once the old way could take minutes.
    wrapAnywhereFor(source->text());
    QPlainTextEdit::insertFromMimeData(source);
}

void EntryTextBox::wrapAnywhereFor(QStringView text) {
    if (wordWrapMode() != QTextOption::WrapAnywhere && hasUnbreakableRun(text))
        setWordWrapMode(QTextOption::WrapAnywhere);
}

void EntryTextBox::followUnbreakableRuns(int position, int charsRemoved, int charsAdded) {
    Q_UNUSED(charsRemoved);
    if (settingText_ || wordWrapMode() == QTextOption::WrapAnywhere) return;
    // Typing or joining two runs makes a long one: it holds the edit, so a window of the
    // longest word on either side of the edit finds it while it is still short to lay out.
    const int last = document()->characterCount() - 1;
    QTextCursor around(document());
    around.setPosition(std::clamp(position - static_cast<int>(kLongestWrappedWord), 0, last));
    around.setPosition(
        std::clamp(position + charsAdded + static_cast<int>(kLongestWrappedWord), 0, last),
        QTextCursor::KeepAnchor);
    wrapAnywhereFor(around.selectedText());
}

void EntryTextBox::commitComposition() {
    if (composing_.isEmpty()) return;
    // Input methods answer these requests differently: Qt's ibus context commits its text when
    // asked to commit and drops it on a reset; fcitx5 ignores the commit request and commits on
    // the reset; with none running, neither request does anything. Both are asked, and the box
    // commits the text itself only when neither did, so that it lands exactly once.
    const QString shown = composing_;
    committedByInputMethod_ = false;
    InputMethodRequests& method = inputMethod();
    method.commit();
    // Qt's ibus context commits its own copy of the text and resets ibus, whose engine (Mozc)
    // then commits the same text once more, a moment later: that copy is no typing.
    if (committedByInputMethod_) expectEcho(shown);
    if (!composing_.isEmpty()) method.reset();
    // Either request has ended the composition or both were made: the input method holds no
    // copy of it now that it could commit again later.
    QString rest;
    if (!composing_.isEmpty())
        rest = composing_;  // still shown, committed by no one
    else if (!committedByInputMethod_)
        rest = shown;  // taken off the screen without being committed
    if (rest.isEmpty()) return;
    QInputMethodEvent commit;  // also ends the composition the box shows
    commit.setCommitString(rest);
    QCoreApplication::sendEvent(this, &commit);
}

void EntryTextBox::expectEcho(const QString& committed) {
    echo_ = committed;
    echoSince_.start();
}

bool EntryTextBox::isEcho(const QInputMethodEvent& event) {
    if (echo_.isEmpty()) return false;
    // The copy comes straight after the commit, before anything the user types next: ibus
    // answers in order, and any other text from the input method ends the wait for it.
    constexpr qint64 kEchoWithinMs = 3000;
    const bool echo = composing_.isEmpty() && event.preeditString().isEmpty() &&
                      event.commitString() == echo_ && event.replacementLength() == 0 &&
                      echoSince_.elapsed() < kEchoWithinMs;
    if (echo || !event.preeditString().isEmpty() || !event.commitString().isEmpty()) echo_.clear();
    return echo;
}

void EntryTextBox::inputMethodEvent(QInputMethodEvent* event) {
    if (isEcho(*event)) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
    if (!event->commitString().isEmpty()) committedByInputMethod_ = true;
    // Every input method event gives the whole text being composed; an empty one ends it.
    composing_ = event->preeditString();
}

bool EntryTextBox::event(QEvent* event) {
    bool handled = false;
    {
        QScopedValueRollback depth(eventDepth_, eventDepth_ + 1);
        handled = QPlainTextEdit::event(event);
    }
    if (eventDepth_ == 0) filterEdits();
    return handled;
}

bool EntryTextBox::viewportEvent(QEvent* event) {
    // A click in the box ends a composition as a date click does: committed once, and the input
    // method asked to end it too (fcitx5 would otherwise keep its candidate window on screen).
    // Qt's own answer to the click asks the input method to commit, and shows nothing more of
    // the text where it does not; ibus then commits a second copy.
    if ((event->type() == QEvent::MouseButtonPress ||
         event->type() == QEvent::MouseButtonDblClick) &&
        isComposing())
        commitComposition();
    // Mouse edits arrive here: drops, middle-button pastes and the context menu's actions.
    bool handled = false;
    {
        QScopedValueRollback depth(eventDepth_, eventDepth_ + 1);
        handled = QPlainTextEdit::viewportEvent(event);
    }
    if (eventDepth_ == 0) filterEdits();
    return handled;
}

void EntryTextBox::noteChange(int position, int charsRemoved, int charsAdded) {
    ++changes_;
    // Undo brings back only what the box held before, filtered or loaded: a kept-byte mark that
    // was deleted must come back with it. An undo is the one change that takes an undo step away.
    const int undoSteps = document()->availableUndoSteps();
    const bool undoing = undoSteps < undoStepsSeen_;
    undoStepsSeen_ = undoSteps;
    if (settingText_ || undoing) return;
    const int end = position + charsAdded;
    if (editedFrom_ < 0) {
        editedFrom_ = position;
        editedTo_ = end;
    } else {
        // Keep one range covering every edit so far; text already filtered may be filtered again.
        if (editedTo_ > position)
            editedTo_ = std::max(position, editedTo_ + charsAdded - charsRemoved);
        editedFrom_ = std::min(editedFrom_, position);
        editedTo_ = std::max(editedTo_, end);
    }
    // Edits that come in outside an event of this box (a slot calling insertPlainText) are
    // filtered as soon as control returns to the event loop. The document must not be changed
    // from within its own change signal.
    if (eventDepth_ == 0 && !filterQueued_) {
        filterQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                filterQueued_ = false;
                filterEdits();
            },
            Qt::QueuedConnection);
    }
}

void EntryTextBox::filterEdits() {
    if (editedFrom_ < 0) return;
    const int last = document()->characterCount() - 1;  // the final paragraph mark is no text
    const int from = std::clamp(editedFrom_, 0, last);
    const int to = std::clamp(editedTo_, from, last);
    editedFrom_ = editedTo_ = -1;
    if (from == to) return;

    QTextCursor range(document());
    range.setPosition(from);
    range.setPosition(to, QTextCursor::KeepAnchor);
    const QString added = range.selectedText();
    const FilteredInput filtered = filterForCp932(added);

    if (filtered.text != added) {
        // Replace only the part that differs, so a long paste with one bad character stays cheap
        // and the caret keeps its place.
        qsizetype head = 0;
        const qsizetype shorter = std::min(added.size(), filtered.text.size());
        while (head < shorter && added[head] == filtered.text[head]) ++head;
        qsizetype tail = 0;
        while (tail < shorter - head &&
               added[added.size() - 1 - tail] == filtered.text[filtered.text.size() - 1 - tail])
            ++tail;
        QTextCursor fix(document());
        fix.setPosition(from + static_cast<int>(head));
        fix.setPosition(from + static_cast<int>(added.size() - tail), QTextCursor::KeepAnchor);
        QScopedValueRollback guard(settingText_, true);
        // One undo step with the edit it corrects: undoing it never brings the character back.
        fix.joinPreviousEditBlock();
        fix.insertText(filtered.text.mid(head, filtered.text.size() - head - tail));
        fix.endEditBlock();
    }
    if (!filtered.refused.isEmpty()) emit charactersRefused(filtered.refused);
}

}  // namespace velmora
