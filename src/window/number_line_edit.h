// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace velmora {

// A one-line box for a number, typed without the input method. With the input method on, as it
// is on a Japanese desktop, the box would get full-width digits. The input method frameworks
// take the box's own answer to "is input method text wanted here", so it says no; the widget
// attribute alone does not change that answer for a line edit.
class NumberLineEdit final : public QLineEdit {
public:
    explicit NumberLineEdit(const QString& text, QWidget* parent = nullptr)
        : QLineEdit(text, parent) {
        setAttribute(Qt::WA_InputMethodEnabled, false);
        setInputMethodHints(Qt::ImhDigitsOnly);
    }
    Q_DISABLE_COPY_MOVE(NumberLineEdit)

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled) return false;
        return QLineEdit::inputMethodQuery(query);
    }
};

}  // namespace velmora
