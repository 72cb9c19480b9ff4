#include "storage/kept_bytes.h"

#include <array>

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

// How each byte from 0x80 on, alone or with the byte after it, reads back exactly. Made from the
// converter itself on the first entry that needs it, so that it agrees with every save.
struct ExactReadings {
    std::array<char16_t, 128> single{};      // indexed by byte - 0x80
    std::array<char16_t, 128 * 256> pair{};  // indexed by (lead - 0x80) << 8 | trail

    ExactReadings() {
        for (int b = 0x80; b < 0x100; ++b) {
            const char one = static_cast<char>(b);
            single[b - 0x80] = readBackExactly(QByteArrayView(&one, 1));
            if (single[b - 0x80] != kNotExact) continue;
            for (int t = 0x40; t < 0x100; ++t) {
                const char two[2] = {one, static_cast<char>(t)};
                const QString read = cp932::decode(QByteArrayView(two, 2));
                if (read.size() != 1 || read[0] == QChar(0xFFFD)) continue;
                const char16_t exact = readBackExactly(QByteArrayView(two, 2));
                pair[(b - 0x80) << 8 | t] = exact != kNotExact ? exact : kOtherSpelling;
            }
        }
    }

    // The one character that these bytes read as and that is written as them again.
    static char16_t readBackExactly(QByteArrayView bytes) {
        const QString read = cp932::decode(bytes);
        if (read.size() != 1 || read[0] == QChar(0xFFFD)) return kNotExact;
        const auto back = cp932::encode(read);
        return back && *back == bytes ? read[0].unicode() : kNotExact;
    }
};

const ExactReadings& exactReadings() {
    static const ExactReadings readings;
    return readings;
}

// Character by character, for text with bytes to keep.
QString readKeepingBytes(QByteArrayView bytes) {
    const ExactReadings& exact = exactReadings();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            out += QChar(b);
            ++i;
        } else if (const char16_t one = exact.single[b - 0x80]; one != kNotExact) {
            out += QChar(one);
            ++i;
        } else if (const char16_t two =
                       i + 1 < n ? exact.pair[(b - 0x80) << 8 | in[i + 1]] : kNotExact;
                   two == kOtherSpelling) {
            // Both bytes belong to the character: neither is shown as something it was not.
            out += keptByteMark(b);
            out += keptByteMark(in[i + 1]);
            i += 2;
        } else if (two != kNotExact) {
            out += QChar(two);
            i += 2;
        } else {
            out += keptByteMark(b);
            ++i;
        }
    }
    return out;
}

}  // namespace

QString entryBytesToText(QByteArrayView bytes) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    // The usual entry is Shift-JIS as this program writes it: one conversion each way shows that
    // nothing needs keeping.
    QString text = cp932::decode(bytes);
    if (!text.contains(QChar(0xFFFD))) {
        const auto back = cp932::encode(text);
        if (back && *back == bytes) return text;
    }
    return readKeepingBytes(bytes);
}

std::optional<QByteArray> textToEntryBytes(QStringView text, QString* unencodable) {
    qsizetype mark = 0;
    while (mark < text.size() && !isKeptByteMark(text[mark])) ++mark;
    if (mark == text.size()) return cp932::encode(text, unencodable);

    QByteArray out;
    out.reserve(text.size() * 2);
    qsizetype runStart = 0;
    for (qsizetype i = mark; i <= text.size(); ++i) {
        if (i < text.size() && !isKeptByteMark(text[i])) continue;
        // The runs between marks are converted whole, as a text without marks is.
        if (i > runStart) {
            const auto run = cp932::encode(text.mid(runStart, i - runStart), unencodable);
            if (!run) return std::nullopt;
            out += *run;
        }
        if (i < text.size()) out += static_cast<char>(text[i].unicode() - kFirstKeptByteMark);
        runStart = i + 1;
    }
    return out;
}

}  // namespace velmora
