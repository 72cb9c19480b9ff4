// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/password_style.h"

#include <QLineEdit>

namespace velmora {

AsteriskPasswordStyle::AsteriskPasswordStyle() = default;

int AsteriskPasswordStyle::styleHint(StyleHint hint, const QStyleOption* option,
                                     const QWidget* widget, QStyleHintReturn* returnData) const {
    if (hint == SH_LineEdit_PasswordCharacter) return u'*';
    // Fusion shows a typed character for a moment before masking it; a password never shows.
    if (hint == SH_LineEdit_PasswordMaskDelay) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void maskWithAsterisks(QLineEdit& lineEdit) {
    auto* style = new AsteriskPasswordStyle;
    style->setParent(&lineEdit);
    lineEdit.setStyle(style);
    lineEdit.setEchoMode(QLineEdit::Password);
}

}  // namespace velmora
