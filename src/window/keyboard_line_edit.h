// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QInputMethodEvent>
#include <QLineEdit>

namespace velmora {

// A one-line box typed on the keyboard alone, never through the input method: the password
// boxes and the font-size box. With the input method on, as it is on a Japanese desktop, such a
// box would get full-width digits. The input method frameworks take the box's own answer to "is
// input method text wanted here", so it says no; the widget attribute alone does not change that
// answer for a line edit. Text that an input method commits anyway is no typing in the box and
// is dropped: moving the focus here in the middle of a composition, Qt's ibus module hands the
// box the copy that ibus commits of text the entry already took.
class KeyboardLineEdit : public QLineEdit {
public:
    explicit KeyboardLineEdit(const QString& text = QString(), QWidget* parent = nullptr)
        : QLineEdit(text, parent) {
        setAttribute(Qt::WA_InputMethodEnabled, false);
    }
    Q_DISABLE_COPY_MOVE(KeyboardLineEdit)

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
        if (query == Qt::ImEnabled) return false;
        return QLineEdit::inputMethodQuery(query);
    }

protected:
    void inputMethodEvent(QInputMethodEvent* event) override { event->accept(); }
};

}  // namespace velmora
