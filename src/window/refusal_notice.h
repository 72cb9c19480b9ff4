// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace velmora {

// Tells the user what was refused from an edit, once the event that brought it has returned.
// A message box opened inside an input method's event takes the focus, which asks the input
// method to commit, and one that has not yet finished its own commit sends the same text again:
// refused again, a box again, without end. So the refusal happens at once and the message
// follows from the event loop, once per refusal: what is refused again while its message waits
// or is on screen is not told twice.
class RefusalNotice final : public QObject {
    Q_OBJECT
public:
    // Shows a modal message: its text and title.
    using Show = std::function<void(const QString& text, const QString& title)>;
    explicit RefusalNotice(Show show, QObject* parent = nullptr);
    Q_DISABLE_COPY_MOVE(RefusalNotice)

    // Characters taken out of the entry because its file cannot hold them.
    void charactersRefused(const QString& characters);
    // Full-width digits taken out of the password box. The message does not name them: they
    // are part of the password.
    void passwordDigitsRefused();

    // While held (a save or a load is under way) no message opens; it opens once released.
    void setHeld(bool held);

private:
    static constexpr int kButtonPollMs = 50;

    void schedule();
    void showWaiting();

    Show show_;
    QString waitingCharacters_;
    QString charactersOnScreen_;
    bool waitingPasswordDigits_ = false;
    bool passwordDigitsOnScreen_ = false;
    bool queued_ = false;
    bool held_ = false;
    bool showing_ = false;
};

}  // namespace velmora
