// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/cp932.h"

#include <iconv.h>

#include <cerrno>
#include <optional>

namespace velmora::cp932 {

namespace {

// iconv descriptors are not thread-safe but are costly to open; the program runs on one thread,
// tests and fuzzers may not, so each thread keeps its own pair.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial shift state
        return cd_;
    }

private:
    iconv_t cd_;
};

Converter& toCp932() {
    thread_local Converter c("CP932", "UTF-16LE");
    return c;
}
Converter& fromCp932() {
    thread_local Converter c("UTF-16LE", "CP932");
    return c;
}

void requireConverter(const Converter& c) {
    // Without glibc's CP932 module no entry could be read or written faithfully.
    if (!c.ok()) qFatal("velmora: iconv has no CP932 converter");
}

bool isAscii(QByteArrayView bytes) {
    for (char b : bytes)
        if (static_cast<unsigned char>(b) >= 0x80) return false;
    return true;
}

bool isAscii(QStringView text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

}  // namespace

namespace {

// Text to CP932 in one iconv pass. On a character with no CP932 form, gives nothing and sets
// *failedAt to that character's index.
std::optional<QByteArray> encodeOrFail(QStringView text, qsizetype* failedAt) {
    if (isAscii(text)) {
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) out[i] = static_cast<char>(text[i].unicode());
        return out;
    }
    Converter& c = toCp932();
    requireConverter(c);
    iconv_t cd = c.get();

    QByteArray out(text.size() * 2 + 16, Qt::Uninitialized);
    char* in = const_cast<char*>(reinterpret_cast<const char*>(text.utf16()));
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    char* outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            const qsizetype used = outPtr - out.data();
            out.resize(out.size() * 2);
            outPtr = out.data() + used;
            outLeft = static_cast<size_t>(out.size() - used);
            continue;
        }
        // EILSEQ (no CP932 form) or EINVAL (a lone surrogate at the end).
        *failedAt = reinterpret_cast<const char16_t*>(in) - text.utf16();
        return std::nullopt;
    }
    out.resize(outPtr - out.data());
    return out;
}

// The length in UTF-16 units of the character starting at index i.
qsizetype characterLength(QStringView text, qsizetype i) {
    return (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                              : 1;
}

}  // namespace

Result<QByteArray> encode(QStringView text) {
    qsizetype failedAt = 0;
    auto bytes = encodeOrFail(text, &failedAt);
    if (!bytes) return Failure{text.mid(failedAt, characterLength(text, failedAt)).toString()};
    return *std::move(bytes);
}

QString decode(QByteArrayView bytes) {
    if (isAscii(bytes)) return QString::fromLatin1(bytes);
    Converter& c = fromCp932();
    requireConverter(c);
    iconv_t cd = c.get();

    QString out(bytes.size(), Qt::Uninitialized);  // CP932 never gives more characters than bytes
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    char* outStart = reinterpret_cast<char*>(out.data());
    char* outPtr = outStart;
    size_t outLeft = static_cast<size_t>(out.size()) * 2;
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) break;  // cannot happen: one output character per input byte at most
        // EILSEQ or EINVAL: one byte that starts no CP932 character; replace it and go on.
        ++in;
        --inLeft;
        *reinterpret_cast<char16_t*>(outPtr) = u'\uFFFD';
        outPtr += 2;
        outLeft -= 2;
    }
    out.resize((outPtr - outStart) / 2);
    return out;
}

QString unencodableCharacters(QStringView text) {
    // One iconv pass up to each refused character, then on past it: a pasted text of megabytes
    // with a refused character in it costs a pass, not a call per character.
    QString found;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype failedAt = 0;
        if (encodeOrFail(text.mid(pos), &failedAt)) break;
        const qsizetype at = pos + failedAt;
        const QStringView ch = text.mid(at, characterLength(text, at));
        if (!found.contains(ch)) found += ch;
        pos = at + ch.size();
    }
    return found;
}

QString roundTrip(QStringView text) {
    if (isAscii(text)) return text.toString();
    if (auto whole = encode(text)) return decode(*whole);
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QStringView ch = text.mid(i, characterLength(text, i));
        if (auto bytes = encode(ch))
            out += decode(*bytes);
        else
            out += ch;
        i += ch.size();
    }
    return out;
}

}  // namespace velmora::cp932
