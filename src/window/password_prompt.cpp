// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/password_prompt.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "window/keyboard_line_edit.h"
#include "window/password_style.h"
#include "window/window_texts.h"

namespace velmora {

PasswordPrompt::PasswordPrompt(const QString& prompt, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    setModal(true);

    auto* label = new QLabel(prompt, this);
    label->setTextFormat(Qt::PlainText);
    field_ = new KeyboardLineEdit(QString(), this);
    field_->setObjectName(QStringLiteral("passwordField"));
    maskWithAsterisks(*field_);
    // A screen reader reads the prompt as the field's name, and again as the dialog's.
    label->setBuddy(field_);
    setAccessibleDescription(prompt);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(texts::kOk);
    buttons->button(QDialogButtonBox::Cancel)->setText(texts::kCancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(field_);
    layout->addWidget(buttons);
    setMinimumWidth(280);
}

QString PasswordPrompt::ask() {
    field_->clear();
    field_->setFocus();
    return exec() == QDialog::Accepted ? field_->text() : QString();
}

}  // namespace velmora
