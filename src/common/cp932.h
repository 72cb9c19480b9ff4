// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include "common/result.h"

namespace velmora::cp932 {

// Conversion between text and the Japanese code page 932 (Microsoft's Shift-JIS), in which every
// entry file and the settings file are written, through glibc's iconv "CP932" table.

// Text to CP932. CP932's usual one-way best-fit mappings are kept (WAVE DASH U+301C, MINUS SIGN
// U+2212, YEN SIGN U+00A5, DOUBLE VERTICAL LINE U+2016, ...), since Japanese input methods produce
// them. A character with no CP932 form at all fails the conversion, which then names its first
// occurrence, rather than writing it as "?" or dropping it.
Result<QByteArray> encode(QStringView text);

// CP932 to text. Total: a byte sequence that is not CP932 (as a wrong password produces) becomes
// U+FFFD, one replacement character per undecodable byte, and decoding goes on after it.
QString decode(QByteArrayView bytes);

// The characters of text that CP932 cannot hold, each listed once, in order of first occurrence.
QString unencodableCharacters(QStringView text);

// The text as it reads back after a round trip through CP932: best-fit characters come back as
// their CP932 counterparts (U+301C as U+FF5E, U+00A5 as "\"). Unencodable characters are left as
// they are; callers refuse those before they get here.
QString roundTrip(QStringView text);

}  // namespace velmora::cp932
