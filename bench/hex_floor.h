// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace velmora::bench {

// The plainest table-driven hexadecimal encode and decode: one table lookup per byte or pair, no
// cipher, no checks. It is the floor that any cipher-plus-hex file format pays, so the entry codec
// is measured against it in the same binary rather than against a number from another machine.

// Each byte as two upper-case hexadecimal digits.
QByteArray hexEncode(QByteArrayView bytes);

// Clean upper-case pairs back to bytes; anything else gives unspecified bytes.
QByteArray hexDecode(QByteArrayView hex);

}  // namespace velmora::bench
