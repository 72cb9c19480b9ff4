// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

#include "common/diary_state.h"

namespace velmora {

// The fast reader for entry file content as this program writes it: upper-case hexadecimal
// pairs and nothing else. It gives exactly the bytes the lenient pair reader gives for such
// content, and no result for any other content (a lower-case digit, a blank, a byte above 0x7F,
// an odd length), which the lenient reader then reads from the start.
//
// `shift` is the password's shift, already reduced into 0..255.
std::optional<QByteArray> decipherCleanPairs(QByteArrayView content, int shift,
                                             const ByteTable& DEC_TABLE);

}  // namespace velmora
