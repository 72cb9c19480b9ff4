// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

namespace velmora {

// A modal prompt with a one-line field that starts empty and shows every typed character as
// "*", and the buttons OK and Cancel.
class PasswordPrompt final : public QDialog {
    Q_OBJECT
public:
    PasswordPrompt(const QString& prompt, const QString& title, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(PasswordPrompt)

    // Runs the prompt: the typed text on OK, the empty text on Cancel or when it is closed.
    QString ask();

private:
    QLineEdit* field_ = nullptr;
};

}  // namespace velmora
