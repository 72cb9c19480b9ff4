// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/keyboard_line_edit.h"

namespace velmora {

// A one-line box for a number, typed without the input method.
class NumberLineEdit final : public KeyboardLineEdit {
public:
    explicit NumberLineEdit(const QString& text, QWidget* parent = nullptr)
        : KeyboardLineEdit(text, parent) {
        setInputMethodHints(Qt::ImhDigitsOnly);
    }
    Q_DISABLE_COPY_MOVE(NumberLineEdit)
};

}  // namespace velmora
