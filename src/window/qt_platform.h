// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "common/diary_platform.h"

namespace velmora {

// The diary's platform on Qt: message boxes and the password prompt as modal dialogs, the event
// pump, the end of the program through the event loop, and the system clock.
class QtPlatform final : public DiaryPlatform {
public:
    QtPlatform() = default;
    Q_DISABLE_COPY_MOVE(QtPlatform)

    void messageBox(const QString& text, const QString& title) override;
    // Shown beside the window, which goes on taking input; written out while the session ends.
    void notice(const QString& text, const QString& title) override;
    bool askYesNo(const QString& text, const QString& title) override;
    QString textPrompt(const QString& prompt, const QString& title) override;
    // Paints and dispatches what is waiting, but holds back mouse and keyboard input, so no date
    // click can start in the middle of a save or a load. Qt counts the window manager's close as
    // input too.
    void pumpEvents() override;
    // Leaves every running event loop; the program then returns the window's exit code. Before
    // the loop runs (at startup) it does nothing: the caller's return value ends the start.
    void endProgram() override;
    void setSessionEnding(bool ending) override { sessionEnding_ = ending; }
    QDate today() const override;

private:
    bool sessionEnding_ = false;
};

// Message texts are written with CR LF line breaks; Qt's dialogs break lines at "\n".
QString dialogText(const QString& crlfText);

}  // namespace velmora
