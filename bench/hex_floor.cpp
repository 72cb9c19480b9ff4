// SPDX-License-Identifier: GPL-3.0-or-later
#include "hex_floor.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace velmora::bench {

namespace {

// Both digits of a byte as one 16-bit store, in memory order whatever the machine's byte order.
std::array<std::uint16_t, 256> makePairs() {
    constexpr char digits[] = "0123456789ABCDEF";
    std::array<std::uint16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const char pair[2] = {digits[b >> 4], digits[b & 0x0F]};
        // Copying the two characters keeps the high digit first in memory: 0x4F is stored as '4',
        // 'F'.
        std::memcpy(&t[b], pair, 2);
    }
    return t;
}
// Filled during static initialization, so hexEncode() must not be called from another file's
// static initializers.
const auto kPairs = makePairs();

constexpr std::array<std::uint8_t, 256> makeNibbles() {
    // Entries that are not set below stay 0, so a lower-case 'a' decodes as 0 without any error.
    std::array<std::uint8_t, 256> t{};
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    return t;
}
constexpr auto kNibbles = makeNibbles();

}  // namespace

QByteArray hexEncode(QByteArrayView bytes) {
    QByteArray out(bytes.size() * 2, Qt::Uninitialized);
    char* o = out.data();
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up would index before the table without the cast.
        std::memcpy(o, &kPairs[static_cast<unsigned char>(c)], 2);
        o += 2;
    }
    return out;
}

QByteArray hexDecode(QByteArrayView hex) {
    // An odd last digit is dropped: five digits give two bytes.
    const qsizetype n = hex.size() / 2;
    QByteArray out(n, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(hex.data());
    char* o = out.data();
    for (qsizetype i = 0; i < n; ++i)
        o[i] = static_cast<char>(kNibbles[in[2 * i]] << 4 | kNibbles[in[2 * i + 1]]);
    return out;
}

}  // namespace velmora::bench
