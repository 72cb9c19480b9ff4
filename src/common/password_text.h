// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QChar>
#include <QStringView>

namespace velmora {

// A character that a password shows but that its reading does not take as what it shows: the
// full-width digits an input method types, the digits of other scripts, and every blank but the
// space, tab and line feed that the reading skips (a NO-BREAK SPACE, an IDEOGRAPHIC SPACE).
// Each would silently turn the password into another number, most often 0, and every day saved
// with it would be saved without a password. The password box and every password the tool
// reads refuse them.
bool isMisreadPasswordCharacter(QChar c);

// Whether the text holds such a character.
bool holdsMisreadPasswordCharacter(QStringView text);

}  // namespace velmora
