// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

namespace velmora::tool {

// The text with full-width and half-width forms brought to one form, so that they match each
// other: full-width ASCII letters, digits and signs and the ideographic space become their ASCII
// forms (ａ -> a), and half-width katakana become full-width ones, a following half-width voiced
// mark joined to its letter (ｶﾞ -> ガ). Nothing else changes.
QString foldWidth(QStringView text);

}  // namespace velmora::tool
