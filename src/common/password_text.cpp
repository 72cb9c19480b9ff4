// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/password_text.h"

#include <algorithm>

namespace velmora {

bool isMisreadPasswordCharacter(QChar c) {
    if (c == u' ' || c == u'\t' || c == u'\n') return false;  // skipped, as the reading does
    if (c >= u'0' && c <= u'9') return false;
    // These tests also match ASCII digits and blanks, so the returns above must come first; a
    // carriage return gets this far and counts as misread.
    return c.isDigit() || c.isSpace() || c.category() == QChar::Number_DecimalDigit;
}

bool holdsMisreadPasswordCharacter(QStringView text) {
    // An empty text gives false.
    return std::any_of(text.begin(), text.end(), isMisreadPasswordCharacter);
}

}  // namespace velmora
