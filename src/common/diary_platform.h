// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

namespace velmora {

// The thin seam between the diary's procedures and the platform: dialogs, the event pump, the end
// of the program and the clock. The real program puts Qt's dialogs and QCoreApplication behind
// it; tests answer prompts and observe the end without ending the test process.
class DiaryPlatform {
public:
    virtual ~DiaryPlatform() = default;

    // Modal message with one OK button and no icon.
    virtual void messageBox(const QString& text, const QString& title) = 0;

    // A message that waits for no answer: the program goes on while it is shown. Where the
    // platform has no such thing, a message box.
    virtual void notice(const QString& text, const QString& title) { messageBox(text, title); }

    // Modal question with Yes and No; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& title) = 0;

    // Modal prompt with a one-line field that shows every typed character as "*". Returns the
    // typed text on OK, the empty text on Cancel or when the prompt is closed.
    virtual QString textPrompt(const QString& prompt, const QString& title) = 0;

    // Lets a caption that was just set be painted. It holds back the user's input, and so every
    // date click and the window manager's close: none of them runs in the middle of the
    // procedure that calls it. What is not input can arrive in it: a termination signal, and
    // the session manager's requests, which may close the window.
    virtual void pumpEvents() = 0;

    // Ends the program at once, without any close handler. In the real program every event loop
    // stops and the window is never shown again; the exit status is the window's. The caller
    // must return straight away, since in tests this call returns.
    virtual void endProgram() = 0;

    // While the desktop session ends nobody is there to answer: a message goes to standard error
    // instead of a dialog, a question is answered No, a prompt is answered as cancelled, and the
    // event pump dispatches nothing. Off at the start.
    virtual void setSessionEnding(bool ending) = 0;

    // Today's date from the system clock.
    virtual QDate today() const = 0;
};

}  // namespace velmora
