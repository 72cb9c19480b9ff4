// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/clean_pairs.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace velmora {

namespace {

constexpr std::uint16_t kNotAPair = 0x100;

// Every two-character pair, read as one 16-bit load, mapped straight to its plain byte: hex
// digits, substitution and shift folded into one lookup. The 65,536 entries cost 128 KB per
// thread and are filled once; only the 256 entries of upper-case pairs depend on the tables and
// the shift, and they are refilled only when those change, which in the program is never.
struct PairTable {
    ByteTable decTable{};
    int shift = -1;
    std::array<std::uint16_t, 65536> plainOfPair;

    PairTable() { plainOfPair.fill(kNotAPair); }

    static std::uint16_t keyOf(char first, char second) {
        const char pair[2] = {first, second};
        std::uint16_t key;
        std::memcpy(&key, pair, 2);  // the same byte order as the loads below
        return key;
    }

    void prepare(int newShift, const ByteTable& DEC_TABLE) {
        if (shift == newShift && decTable == DEC_TABLE) return;
        static constexpr char digits[] = "0123456789ABCDEF";
        for (int x = 0; x < 256; ++x)
            plainOfPair[keyOf(digits[x >> 4], digits[x & 0x0F])] =
                static_cast<std::uint8_t>((DEC_TABLE[x] - newShift) & 0xFF);
        decTable = DEC_TABLE;
        shift = newShift;
    }
};

}  // namespace

std::optional<QByteArray> decipherCleanPairs(QByteArrayView content, int shift,
                                             const ByteTable& DEC_TABLE) {
    if (content.size() % 2 != 0) return std::nullopt;
    // On the heap, as the code-page table is: threads that never decipher need not clear it.
    thread_local const auto table = std::make_unique<PairTable>();
    table->prepare(shift, DEC_TABLE);
    const auto& plainOfPair = table->plainOfPair;

    const qsizetype n = content.size() / 2;
    QByteArray out(n, Qt::Uninitialized);
    const char* in = content.data();
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // One OR over the whole content finds any pair that was not clean: no branch in the loop.
    // Four pairs a round keep the loop's speed independent of its code alignment.
    unsigned seen = 0;
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        std::uint16_t keys[4];
        std::memcpy(keys, in + 2 * i, sizeof keys);
        const unsigned a = plainOfPair[keys[0]], b = plainOfPair[keys[1]];
        const unsigned c = plainOfPair[keys[2]], d = plainOfPair[keys[3]];
        seen |= a | b | c | d;
        o[i] = static_cast<unsigned char>(a);
        o[i + 1] = static_cast<unsigned char>(b);
        o[i + 2] = static_cast<unsigned char>(c);
        o[i + 3] = static_cast<unsigned char>(d);
    }
    for (; i < n; ++i) {
        std::uint16_t key;
        std::memcpy(&key, in + 2 * i, 2);
        const unsigned plain = plainOfPair[key];
        seen |= plain;
        o[i] = static_cast<unsigned char>(plain);
    }
    if (seen & kNotAPair) return std::nullopt;
    return out;
}

}  // namespace velmora
