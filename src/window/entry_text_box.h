// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>

namespace velmora {

// What the entry box asks of the input method that composes its text. The application's input
// method answers in the real program; tests put a scripted one in its place.
class InputMethodRequests {
public:
    virtual ~InputMethodRequests() = default;
    virtual void commit() = 0;
    virtual void reset() = 0;
};

// The entry box Text1: no scroll bars, lines wrapped at its right edge, the text scrolling with
// the caret, Enter for a line break and Tab to move the focus. It holds only what the entry
// file can hold: what the user types, pastes or drops is filtered for the Japanese code page
// as soon as it is in, within the same undo step.
class EntryTextBox final : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit EntryTextBox(QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(EntryTextBox)

    // The entry with CR LF line breaks. Text that an input method is still composing is
    // committed first: what is saved is what the user sees.
    QString crlfText();
    // Shows an entry given with CR LF line breaks. It came from an entry file, so it is not
    // filtered again, and it starts a new undo history. A long entry given before the box is first
    // shown waits beside it and goes in as it is shown; crlfText() gives it meanwhile.
    void setCrlfText(QString crlfText);
    // A count that moves on with every change of the text, shown or edited, and stays while the
    // text does: the same count means the same text, which then need not be read to be compared.
    // Like crlfText(), it commits a composition first.
    quint64 changeCount();

    void commitComposition();
    bool isComposing() const { return !composing_.isEmpty(); }
    // nullptr puts the application's input method back.
    void setInputMethodRequests(InputMethodRequests* requests) { requests_ = requests; }

signals:
    // Characters that were taken out of an edit, each once.
    void charactersRefused(const QString& characters);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void noteChange(int position, int charsRemoved, int charsAdded);
    void filterEdits();
    InputMethodRequests& inputMethod() const;
    void expectEcho(const QString& committed);
    // The input method's second copy of text it committed when asked to: taken out of the way.
    bool isEcho(const QInputMethodEvent& event);
    void putCrlfText(QString crlfText);
    void wrapAnywhereFor(QStringView text);
    void followUnbreakableRuns(int position, int charsRemoved, int charsAdded);

    bool settingText_ = false;
    // The entry given before the box was first shown, and whether there is one.
    QString waitingText_;
    bool textWaiting_ = false;
    bool shownOnce_ = false;
    bool filterQueued_ = false;
    int eventDepth_ = 0;
    // The document range that edits have touched since the last filtering; -1 when none.
    int editedFrom_ = -1;
    int editedTo_ = -1;
    QString composing_;
    // An input method event committed text since commitComposition began.
    bool committedByInputMethod_ = false;
    InputMethodRequests* requests_ = nullptr;
    // Text that the input method committed when asked to and may commit once more, and since
    // when; empty when no second copy is due.
    QString echo_;
    QElapsedTimer echoSince_;
    int undoStepsSeen_ = 0;
    quint64 changes_ = 0;
};

}  // namespace velmora
