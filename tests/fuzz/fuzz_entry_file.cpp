// SPDX-License-Identifier: GPL-3.0-or-later
// Entry file content as it may arrive from a copied, hand-edited or damaged diary: the reading
// path of a day's entry (decipher, read the record, test the password) on arbitrary bytes.
//
// Input: 4 bytes of password, then the file's content.

#include <QByteArray>
#include <QString>
#include <limits>

#include "common/diary_state.h"
#include "fuzz_support.h"
#include "storage/entry_codec.h"

using namespace velmora;

namespace {

bool isAscii(QByteArrayView bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool isHex(char c, bool upperOnly) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (!upperOnly && c >= 'a' && c <= 'f');
}

bool allHex(QByteArrayView bytes, bool upperOnly) {
    for (char c : bytes)
        if (!isHex(c, upperOnly)) return false;
    return true;
}

// Whether bytes hold a CR that no LF follows.
bool hasLoneCrByte(QByteArrayView bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) return true;
    return false;
}

// Whether the joined text has a CR that no LF follows; reading turns every line end into CR LF.
bool hasLoneCr(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n')) return true;
    return false;
}

// Another password with the same shift, when one fits a signed 32-bit number.
std::optional<std::int32_t> sameShift(std::int32_t passNo, std::int64_t delta) {
    const std::int64_t q = std::int64_t(passNo) + delta;
    if (q < std::numeric_limits<std::int32_t>::min() ||
        q > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(q);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputBytes input(data, size);
    const auto passNo = input.take<std::int32_t>();
    const QByteArrayView content(input.rest(), static_cast<qsizetype>(input.restSize()));
    const DiaryState& t = tablesSetUpOnce();

    const QByteArray plain = decipher(content, passNo, t.DEC_TABLE);
    if (isAscii(content)) {
        // One byte for each pair; a last character without a partner still gives one.
        VELMORA_FUZZ_CHECK(plain.size() == (content.size() + 1) / 2);
        // Either letter case reads alike.
        VELMORA_FUZZ_CHECK(decipher(content.toByteArray().toUpper(), passNo, t.DEC_TABLE) == plain);
    }
    // Whole hexadecimal pairs are read exactly as the encipherer writes them: writing the bytes
    // back gives the content again, in upper case.
    if (content.size() % 2 == 0 && allHex(content, false))
        VELMORA_FUZZ_CHECK(encipher(plain, passNo, t.ENC_TABLE) == content.toByteArray().toUpper());

    // Only the password modulo 256 changes the bytes.
    for (std::int64_t delta : {256, -256, 256 * 390625}) {
        if (const auto q = sameShift(passNo, delta))
            VELMORA_FUZZ_CHECK(decipher(content, *q, t.DEC_TABLE) == plain);
    }

    const JoinedRecord record = readPlainRecord(plain);
    VELMORA_FUZZ_CHECK(record.lineCount >= 0);
    VELMORA_FUZZ_CHECK(!hasLoneCr(record.text));
    VELMORA_FUZZ_CHECK(record.text.count(u"\r\n") <= qMax(record.lineCount - 1, 0));
    VELMORA_FUZZ_CHECK(record.lineCount > 0 || record.text.isEmpty());

    const bool right = passwordTest(record.text, passNo);
    if (right) {
        // Garbage never passes as a right password: the first 8 characters are exactly the
        // password's field, and the entry is the rest.
        VELMORA_FUZZ_CHECK(record.text.size() >= 8);
        VELMORA_FUZZ_CHECK(record.text.left(8) == QString::fromLatin1(passwordField(passNo)));
        VELMORA_FUZZ_CHECK(entryTextOf(record) == record.text.mid(8));
        // A record as the encipherer lays it out (the field first, CR LF last, no CR alone) is
        // saved again byte for byte, whatever bytes its text holds.
        if (plain.startsWith(passwordField(passNo)) && plain.endsWith("\r\n") &&
            !hasLoneCrByte(plain)) {
            const auto again = plainRecord(passNo, entryTextOf(record));
            VELMORA_FUZZ_CHECK(again.ok() && *again == plain);
        }
    }
    // The field keeps only the password's last eight digits, and so does the test.
    if (passNo >= 0) {
        if (const auto q = sameShift(passNo, 100'000'000))
            VELMORA_FUZZ_CHECK(passwordTest(record.text, *q) == right);
    }
    return 0;
}
