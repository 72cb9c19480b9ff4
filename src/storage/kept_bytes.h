// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QStringView>

#include "common/result.h"

namespace velmora {

// The bytes of an entry's text and back, losing none.
//
// Entry files may hold bytes that are not Shift-JIS (a file written on another system, UTF-8
// text enciphered the same way, a character cut in half), or a Shift-JIS code that this program
// would write differently. Each such byte is shown as a kept-byte mark: the braille cell
// U+2800 + the byte's value, whose dots are the byte's bits (dot 1 the lowest). Braille has no
// Shift-JIS form, so a mark is never typed or pasted into an entry (the entry box refuses it),
// and it stands for exactly one byte when the day is saved again.

inline constexpr char16_t kFirstKeptByteMark = 0x2800;

inline bool isKeptByteMark(QChar c) {
    return c.unicode() >= kFirstKeptByteMark && c.unicode() <= kFirstKeptByteMark + 0xFF;
}

inline QChar keptByteMark(unsigned char byte) {
    return QChar(static_cast<char16_t>(kFirstKeptByteMark + byte));
}

// CP932 bytes to text. Every character reads back exactly as its bytes; whatever would not is
// shown as kept-byte marks. So textToEntryBytes(entryBytesToText(b)) is b, for any bytes b.
QString entryBytesToText(QByteArrayView bytes);

// Text to CP932 bytes, each kept-byte mark giving its own byte. Fails when the text holds another
// character with no CP932 form, which the failure then names, or a character (or mark) right
// after a mark that it would be read back together with as one code, the two then named
// together: what is saved reads back as the text it was saved from.
Result<QByteArray> textToEntryBytes(QStringView text);

}  // namespace velmora
