// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/kept_bytes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "common/cp932.h"

namespace velmora {

namespace {

constexpr char16_t kNotExact = 0;
// A two-byte code that reads as a character which this program writes with other bytes.
constexpr char16_t kOtherSpelling = 0xFFFF;

bool isAscii(QByteArrayView bytes) {
    for (char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) return false;
    return true;
}

// Bytes that stand alone in Shift-JIS; every other byte from 0x80 on begins a pair.
constexpr bool isSingle(int b) { return b < 0x80 || (b >= 0xA1 && b <= 0xDF); }

constexpr std::array<std::uint8_t, 256> makeCodeLengths() {
    std::array<std::uint8_t, 256> t{};
    for (int b = 0; b < 256; ++b) t[b] = isSingle(b) ? 1 : 2;
    return t;
}
constexpr auto kCodeLength = makeCodeLengths();

// The lead bytes under which CP932 gives some characters a second code: NEC's special row
// (0x87), the NEC-selected IBM extensions (0xED, 0xEE) and the IBM extensions (0xFA to 0xFC).
// A code under any other lead byte reads back as itself. The test of every code checks this
// against the converter.
constexpr std::array<bool, 256> makeOtherSpellingLeads() {
    std::array<bool, 256> t{};
    for (int b : {0x87, 0xED, 0xEE, 0xFA, 0xFB, 0xFC}) t[b] = true;
    return t;
}
constexpr auto kOtherSpellingLeads = makeOtherSpellingLeads();

// The one character that these bytes read as and that is written as them again.
char16_t readBackExactly(QByteArrayView bytes) {
    const QString read = cp932::decode(bytes);
    if (read.size() != 1 || read[0] == QChar(0xFFFD)) return kNotExact;
    const auto back = cp932::encode(read);
    return back && *back == bytes ? read[0].unicode() : kNotExact;
}

// How each code reads back exactly, in one table that a long entry is read through code by
// code: a byte that stands alone at its own value, a pair at lead << 8 | trail (from 0x8100 on,
// so the two never meet). Made from the converter itself, one lead byte at a time as entries
// need them, so that it agrees with every save.
class ExactReadings {
public:
    // What the table holds where a code reads as no single character exactly. U+FFFD is the
    // converter's own mark for bytes it cannot read, so no code reads back exactly as it.
    static constexpr char16_t kNoReading = 0xFFFD;
    // The row of a lead byte not built yet. A trail byte is never below 0x40, so a row's first
    // slot tells whether the row is built.
    static constexpr char16_t kRowNotBuilt = 0xFFFE;
    static_assert(kOtherSpelling == 0xFFFF);
    // Any of the three: a slot that is no plain reading.
    static constexpr char16_t kFirstMark = kNoReading;

    ExactReadings() {
        readings_.fill(kRowNotBuilt);
        for (int b = 0; b < 0x100; ++b) {
            const char one = static_cast<char>(b);
            const char16_t exact =
                b < 0x80 ? char16_t(b)
                         : (isSingle(b) ? readBackExactly(QByteArrayView(&one, 1)) : kNotExact);
            readings_[b] = exact != kNotExact || b == 0 ? exact : kNoReading;
            if (b >= 0x80 && exact != kNotExact) codeOf_[exact] = std::uint16_t(b);
        }
    }

    char16_t single(unsigned char b) const { return plain(readings_[b]); }

    // The character of the pair, kNotExact when the pair is no CP932 code, or kOtherSpelling.
    char16_t pair(unsigned char lead, unsigned char trail) {
        buildRow(lead);
        return plain(readings_[lead << 8 | trail]);
    }

    // The whole table, to read through: each slot a reading or one of the marks from
    // kFirstMark. A row left to build is built by buildRow, as `pair` builds it.
    const char16_t* table() const { return readings_.data(); }
    void buildRow(unsigned char lead) {
        if (readings_[lead << 8] == kRowNotBuilt) fillRow(lead);
    }

    // The code that the converter writes for a character, as far as the rows built so far know
    // it: one byte below 0x100, a lead and a trail byte from there on; 0 when not known.
    std::uint16_t codeOf(char16_t c) const { return codeOf_[c]; }

private:
    static char16_t plain(char16_t slot) { return slot == kNoReading ? kNotExact : slot; }

    // Out of line: called once per lead byte and run, it keeps the reading loops small.
    [[gnu::noinline]] void fillRow(unsigned char lead) {
        char16_t* row = readings_.data() + (lead << 8);
        std::fill(row, row + 0x100, kNoReading);
        for (int t = 0x40; t < 0x100; ++t) {
            const char two[2] = {static_cast<char>(lead), static_cast<char>(t)};
            const QString read = cp932::decode(QByteArrayView(two, 2));
            if (read.size() != 1 || read[0] == QChar(0xFFFD)) continue;
            const char16_t exact = readBackExactly(QByteArrayView(two, 2));
            row[t] = exact != kNotExact ? exact : kOtherSpelling;
            if (exact != kNotExact) codeOf_[exact] = static_cast<std::uint16_t>(lead << 8 | t);
        }
    }

    std::array<char16_t, 0x10000> readings_;
    // A code that reads back exactly is the one the converter writes for its character: the
    // reverse of the readings, for the characters of the rows built so far.
    std::array<std::uint16_t, 0x10000> codeOf_{};
};

ExactReadings& exactReadings() {
    // On the heap: every thread that starts would clear a thread-local table of this size, and
    // Qt starts threads to paint.
    thread_local const auto readings = std::make_unique<ExactReadings>();
    return *readings;
}

// Whether every code under a lead byte that has codes spelled otherwise is the one this program
// writes. The bytes hold no code that CP932 cannot read.
bool spelledAsWritten(QByteArrayView bytes) {
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    bool suspect = false;
    for (qsizetype i = 0; i < n; ++i) suspect |= kOtherSpellingLeads[in[i]];
    if (!suspect) return true;
    ExactReadings& exact = exactReadings();
    for (qsizetype i = 0; i < n; i += isSingle(in[i]) ? 1 : 2) {
        if (kOtherSpellingLeads[in[i]] && i + 1 < n &&
            exact.pair(in[i], in[i + 1]) == kOtherSpelling)
            return false;
    }
    return true;
}

// Code by code, for text with bytes to keep.
QString readKeepingBytes(QByteArrayView bytes) {
    ExactReadings& exact = exactReadings();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized);  // never more characters than bytes
    QChar* o = out.data();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            *o++ = QChar(b);
            ++i;
            continue;
        }
        if (const char16_t one = exact.single(b); one != kNotExact) {
            *o++ = QChar(one);
            ++i;
            continue;
        }
        const char16_t two = i + 1 < n && !isSingle(b) ? exact.pair(b, in[i + 1]) : kNotExact;
        if (two == kOtherSpelling) {
            // Both bytes belong to the character: neither is shown as something it was not.
            *o++ = keptByteMark(b);
            *o++ = keptByteMark(in[i + 1]);
            i += 2;
        } else if (two != kNotExact) {
            *o++ = QChar(two);
            i += 2;
        } else {
            *o++ = keptByteMark(b);
            ++i;
        }
    }
    out.truncate(o - out.constData());
    return out;
}

// Text read code by code from the table of exact readings, for a long entry: one pass instead of
// the converter's and the two looks after it. No result at the first code that does not read back
// exactly; the entry then goes the usual way.
std::optional<QString> readExactly(QByteArrayView bytes) {
    ExactReadings& exact = exactReadings();
    const char16_t* table = exact.table();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    QString out(n, Qt::Uninitialized);  // never more characters than bytes
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    qsizetype i = 0;
    // Without a branch on the kind of byte, which Japanese text mixed with ASCII would mispredict
    // at every other character: each step looks up either the byte or the pair it begins. The
    // byte after the last one is never read; the last byte is looked at on its own below.
    while (i + 1 < n) {
        const unsigned b = in[i];
        const unsigned alone = unsigned(b < 0x80) | unsigned(b - 0xA1 < 0x3F);
        // The byte and the next as a pair's index; shifted down to the byte's own when alone.
        const char16_t c = table[(b << 8 | in[i + 1]) >> (alone * 8)];
        if (c >= ExactReadings::kFirstMark) [[unlikely]] {
            if (c != ExactReadings::kRowNotBuilt) return std::nullopt;
            exact.buildRow(static_cast<unsigned char>(b));
            continue;
        }
        *o++ = c;
        i += 2 - alone;
    }
    if (i < n) {
        const unsigned char b = in[i];
        if (table[b] >= ExactReadings::kFirstMark) return std::nullopt;  // a pair cut short too
        *o++ = table[b];
    }
    out.truncate(o - reinterpret_cast<const char16_t*>(out.constData()));
    return out;
}

// Entries this long are read through the table: building the rows that Japanese text uses takes
// a few milliseconds, once per run, which a short entry would not win back.
constexpr qsizetype kReadExactlyFrom = 64 << 10;

// A long text written code by code with the reverse of the table, for an entry whose characters
// were read through it: the converter's own codes, without the converter. No result at the first
// character the table does not know; the text then goes to the converter.
std::optional<QByteArray> writeExactly(QStringView text) {
    const ExactReadings& exact = exactReadings();
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    char* o = out.data();
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            continue;
        }
        const std::uint16_t code = exact.codeOf(c);
        if (code == 0) return std::nullopt;
        if (code >= 0x100) *o++ = static_cast<char>(code >> 8);
        *o++ = static_cast<char>(code & 0xFF);
    }
    out.truncate(o - out.constData());
    return out;
}

}  // namespace

QString entryBytesToText(QByteArrayView bytes) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    if (bytes.size() >= kReadExactlyFrom)
        if (auto text = readExactly(bytes)) return *std::move(text);
    // The usual entry is Shift-JIS as this program writes it: one conversion, and a look at the
    // few codes that have a second spelling, show that nothing needs keeping.
    QString text = cp932::decode(bytes);
    if (!text.contains(QChar(0xFFFD)) && spelledAsWritten(bytes)) return text;
    return readKeepingBytes(bytes);
}

Result<QByteArray> textToEntryBytes(QStringView text) {
    qsizetype mark = 0;
    while (mark < text.size() && !isKeptByteMark(text[mark])) ++mark;
    if (mark == text.size()) {
        if (text.size() >= kReadExactlyFrom / 2)
            if (auto bytes = writeExactly(text)) return *std::move(bytes);
        return cp932::encode(text);
    }

    QByteArray out;
    out.reserve(text.size() * 2);
    // A mark for the first byte of a two-byte code is read back together with the byte after
    // it wherever the two make a code: a character typed or brought next to the mark would come
    // back as another one. Such a neighbour cannot be saved there, as a character with no CP932
    // form cannot. Only the two marks of a code this program writes otherwise read back as the
    // marks they are, both bytes taken together.
    qsizetype leadMark = -1;  // the mark just written, where its byte may begin a code
    const auto pairWithLead = [&](unsigned char next) {
        if (leadMark < 0) return kNotExact;
        const auto lead = static_cast<unsigned char>(text[leadMark].unicode() - kFirstKeptByteMark);
        return exactReadings().pair(lead, next);
    };
    // Empty when the next byte reads apart from the mark; else the two, named together.
    const auto joinedWithLead = [&](unsigned char next, bool nextIsMark) {
        const char16_t pair = pairWithLead(next);
        if (pair == kNotExact || (pair == kOtherSpelling && nextIsMark)) return QString();
        return text.mid(leadMark, 2).toString();
    };
    qsizetype runStart = 0;
    for (qsizetype i = mark; i <= text.size(); ++i) {
        if (i < text.size() && !isKeptByteMark(text[i])) continue;
        // The runs between marks are converted whole, as a text without marks is.
        if (i > runStart) {
            const auto run = cp932::encode(text.mid(runStart, i - runStart));
            if (!run) return run;
            const QString joined = joinedWithLead(static_cast<unsigned char>(run->front()), false);
            if (!joined.isEmpty()) return Failure{joined};
            out += *run;
            leadMark = -1;
        }
        if (i < text.size()) {
            const auto byte = static_cast<unsigned char>(text[i].unicode() - kFirstKeptByteMark);
            if (const QString joined = joinedWithLead(byte, true); !joined.isEmpty())
                return Failure{joined};
            // A byte read as the second of a pair of marks begins nothing.
            const bool second = pairWithLead(byte) == kOtherSpelling;
            leadMark = !second && !isSingle(byte) ? i : -1;
            out += static_cast<char>(byte);
        }
        runStart = i + 1;
    }
    return out;
}

}  // namespace velmora
