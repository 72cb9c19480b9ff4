// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>

class QLineEdit;

namespace velmora {

// Shows every character of a masked line edit as "*", whatever the platform's own mask
// character is (Fusion draws a bullet).
class AsteriskPasswordStyle final : public QProxyStyle {
    Q_OBJECT
public:
    AsteriskPasswordStyle();
    Q_DISABLE_COPY_MOVE(AsteriskPasswordStyle)

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};

// Masks the line edit with "*"; the style belongs to the line edit from then on.
void maskWithAsterisks(QLineEdit& lineEdit);

}  // namespace velmora
