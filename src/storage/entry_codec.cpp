// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/entry_codec.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

#include "common/cp932.h"
#include "common/leading_number.h"
#include "storage/clean_pairs.h"
#include "storage/kept_bytes.h"

namespace velmora {

namespace {

// The shift by the password, reduced into 0..255. For passwords of 0 or more this is exactly
// "subtract 256 while above 255"; for negative ones it keeps every index inside the tables.
int shiftOf(std::int32_t passNo) { return static_cast<int>(((passNo % 256) + 256) % 256); }

constexpr char kHexDigits[] = "0123456789ABCDEF";

// The two upper-case digits of each byte as one 16-bit value whose bytes lie in memory in
// reading order, so that a pair is written with a single store.
constexpr std::array<std::uint16_t, 256> makeHexPairs() {
    std::array<std::uint16_t, 256> t{};
    for (int b = 0; b < 256; ++b) {
        const auto hi = static_cast<std::uint16_t>(static_cast<unsigned char>(kHexDigits[b >> 4]));
        const auto lo =
            static_cast<std::uint16_t>(static_cast<unsigned char>(kHexDigits[b & 0x0F]));
        t[b] = std::endian::native == std::endian::little
                   ? static_cast<std::uint16_t>(hi | lo << 8)
                   : static_cast<std::uint16_t>(hi << 8 | lo);
    }
    return t;
}
constexpr auto kHexPairs = makeHexPairs();

// The enciphered pair of every plain byte for one table and shift. Filling it costs about a
// quarter of a 1 KB entry's enciphering, so each thread keeps the last one; in the program the
// table and the password rarely change.
const std::array<std::uint16_t, 256>& pairTableFor(int shift, const ByteTable& ENC_TABLE) {
    struct Cached {
        ByteTable encTable{};
        int shift = -1;
        std::array<std::uint16_t, 256> pairOf{};
    };
    thread_local Cached cached;
    if (cached.shift != shift || cached.encTable != ENC_TABLE) {
        for (int b = 0; b < 256; ++b) cached.pairOf[b] = kHexPairs[ENC_TABLE[(b + shift) & 0xFF]];
        cached.encTable = ENC_TABLE;
        cached.shift = shift;
    }
    return cached.pairOf;
}

// Value of a hexadecimal digit, or -1.
constexpr std::array<std::int8_t, 256> makeNibbles() {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) v = -1;
    for (int c = '0'; c <= '9'; ++c) t[c] = static_cast<std::int8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; ++c) t[c] = static_cast<std::int8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; ++c) t[c] = static_cast<std::int8_t>(c - 'a' + 10);
    return t;
}
constexpr auto kNibbles = makeNibbles();

int nibbleOf(char16_t c) { return c < 256 ? kNibbles[c] : -1; }
bool isSkippedInPair(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// A pair read leniently; `second` is absent (-1) for the last character of odd-length content.
int readPairLeniently(char16_t first, int second) {
    int value = 0;
    const int chars[2] = {first, second};
    for (int c : chars) {
        if (c < 0) break;
        if (isSkippedInPair(static_cast<char16_t>(c))) continue;
        const int nibble = nibbleOf(static_cast<char16_t>(c));
        if (nibble < 0) break;
        value = value * 16 + nibble;
    }
    return value;
}

// Deciphers characters of any width; the byte path and the CP932 text path share it.
template <typename Char>
QByteArray decipherChars(const Char* chars, qsizetype n,
                         const std::array<std::uint8_t, 256>& plainOf) {
    QByteArray out((n + 1) / 2, Qt::Uninitialized);
    char* o = out.data();
    qsizetype i = 0;
    for (; i + 1 < n; i += 2) {
        const auto c0 = static_cast<char16_t>(chars[i]);
        const auto c1 = static_cast<char16_t>(chars[i + 1]);
        const int hi = nibbleOf(c0), lo = nibbleOf(c1);
        const int x = (hi >= 0 && lo >= 0) ? hi * 16 + lo : readPairLeniently(c0, c1);
        *o++ = static_cast<char>(plainOf[x]);
    }
    if (i < n)
        *o++ = static_cast<char>(plainOf[readPairLeniently(static_cast<char16_t>(chars[i]), -1)]);
    return out;
}

}  // namespace

void setUpTables(DiaryState& state) {
    state.ENC_TABLE = entryCipherTable();
    for (int i = 0; i < 256; ++i)
        state.DEC_TABLE[state.ENC_TABLE[i]] = static_cast<std::uint8_t>(i);
}

const DiaryState& tablesSetUpOnce() {
    static const DiaryState state = [] {
        DiaryState s;
        setUpTables(s);
        return s;
    }();
    return state;
}

QByteArray passwordField(std::int32_t passNo) {
    const QByteArray padded = "00000000" + digitsOf(passNo).toLatin1();
    return padded.right(8);
}

Result<QByteArray> plainRecord(std::int32_t passNo, QStringView entryText) {
    auto text = textToEntryBytes(entryText);
    if (!text) return text;
    // The record is built in the encoder's own buffer, which usually has room to spare: a second
    // copy of a long entry is the largest allocation of a save after the file content itself.
    QByteArray record = *std::move(text);
    const qsizetype size = record.size();
    const QByteArray field = passwordField(passNo);
    record.resize(field.size() + size + 2);
    std::memmove(record.data() + field.size(), record.constData(), static_cast<size_t>(size));
    std::memcpy(record.data(), field.constData(), static_cast<size_t>(field.size()));
    std::memcpy(record.data() + field.size() + size, "\r\n", 2);
    return record;
}

QByteArray encipher(QByteArrayView plainRecord, std::int32_t passNo, const ByteTable& ENC_TABLE) {
    // One lookup and one 16-bit store per byte: the shift, the substitution and both hex digits
    // folded together.
    const auto& pairOf = pairTableFor(shiftOf(passNo), ENC_TABLE);
    QByteArray out(plainRecord.size() * 2, Qt::Uninitialized);
    const auto* in = reinterpret_cast<const unsigned char*>(plainRecord.data());
    const qsizetype n = plainRecord.size();
    char* o = out.data();
    // Four pairs a round and one 8-byte store: GCC turns a loop of one pair into emulated vector
    // gathers that run at half the speed.
    qsizetype i = 0;
    for (; i + 4 <= n; i += 4) {
        const std::uint16_t pairs[4] = {pairOf[in[i]], pairOf[in[i + 1]], pairOf[in[i + 2]],
                                        pairOf[in[i + 3]]};
        std::memcpy(o + 2 * i, pairs, sizeof pairs);
    }
    for (; i < n; ++i) std::memcpy(o + 2 * i, &pairOf[in[i]], 2);
    return out;
}

QByteArray decipher(QByteArrayView content, std::int32_t passNo, const ByteTable& DEC_TABLE) {
    const int shift = shiftOf(passNo);
    if (auto clean = decipherCleanPairs(content, shift, DEC_TABLE)) return *std::move(clean);

    std::array<std::uint8_t, 256> plainOf{};
    for (int x = 0; x < 256; ++x)
        plainOf[x] = static_cast<std::uint8_t>((DEC_TABLE[x] - shift) & 0xFF);

    bool ascii = true;
    for (char c : content)
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return decipherChars(content.data(), content.size(), plainOf);

    // Hand-edited or damaged content: read it as CP932 text, a character being one of a pair.
    const QString text = cp932::decode(content);
    return decipherChars(text.utf16(), text.size(), plainOf);
}

bool holdsOnlyEntryFileCharacters(QByteArrayView content) {
    // One lookup per byte and no branch: every load runs this over the whole content.
    static constexpr auto foreign = [] {
        std::array<std::uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[c] = kNibbles[c] < 0 && c != ' ' && c != '\t' && c != '\r' && c != '\n';
        return t;
    }();
    std::uint8_t seen = 0;
    for (char c : content) seen |= foreign[static_cast<unsigned char>(c)];
    return seen == 0;
}

bool opensWithPasswordField(QByteArrayView content, std::int32_t passNo,
                            const ByteTable& DEC_TABLE) {
    constexpr qsizetype kFieldPairs = 16;
    if (content.size() < kFieldPairs) return false;
    for (const char c : content.first(kFieldPairs))
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return decipher(content.first(kFieldPairs), passNo, DEC_TABLE) == passwordField(passNo);
}

JoinedRecord readPlainRecord(QByteArrayView plainRecordBytes) {
    QString text = entryBytesToText(plainRecordBytes);
    JoinedRecord result;
    const qsizetype n = text.size();

    // The usual record: its first line is not empty and every CR is followed by an LF. Joining
    // its lines gives the text itself without its last line break, so it is kept as it is
    // instead of being copied line by line.
    bool plain = n > 0 && text[0] != u'\r';
    qsizetype breaks = 0;
    for (qsizetype cr = text.indexOf(u'\r'); plain && cr >= 0; cr = text.indexOf(u'\r', cr + 2)) {
        plain = cr + 1 < n && text[cr + 1] == u'\n';
        ++breaks;
    }
    if (plain) {
        const bool endsWithBreak = text.endsWith(u"\r\n");
        result.lineCount = static_cast<int>(breaks + (endsWithBreak ? 0 : 1));
        if (endsWithBreak) text.chop(2);
        result.text = std::move(text);
        return result;
    }

    result.text.reserve(n);
    qsizetype lineStart = 0;
    auto addLine = [&](qsizetype end) {
        if (!result.text.isEmpty()) result.text += u"\r\n";
        result.text += QStringView(text).mid(lineStart, end - lineStart);
        ++result.lineCount;
    };
    for (qsizetype i = 0; i < n; ++i) {
        if (text[i] != u'\r') continue;
        addLine(i);
        if (i + 1 < n && text[i + 1] == u'\n') ++i;
        lineStart = i + 1;
    }
    if (lineStart < n) addLine(n);
    return result;
}

bool passwordTest(QStringView joinedText, std::int32_t passNo) {
    return joinedText.left(8) == QLatin1StringView(passwordField(passNo));
}

QString entryTextOf(const JoinedRecord& record) { return record.text.mid(8); }

QString entryTextOf(JoinedRecord&& record) {
    QString text = std::move(record.text);
    text.remove(0, std::min<qsizetype>(8, text.size()));
    return text;
}

}  // namespace velmora
