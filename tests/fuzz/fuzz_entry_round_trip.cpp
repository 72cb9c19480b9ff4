// SPDX-License-Identifier: GPL-3.0-or-later
// Any entry the text box can hold comes back from its file exactly, behind its own password
// only, and passes through the box unchanged; edited, it saves as itself or not at all.
//
// Input: 4 bytes of password, then bytes read as an entry's text is (bytes that are not
// Shift-JIS become kept-byte marks). The text's line breaks are brought into CR LF form, as the
// entry box hands its text over.

#include <QByteArray>
#include <QString>
#include <limits>

#include "common/cp932.h"
#include "common/diary_state.h"
#include "common/line_breaks.h"
#include "fuzz_support.h"
#include "storage/entry_codec.h"
#include "storage/entry_file.h"
#include "storage/kept_bytes.h"

using namespace velmora;

namespace {

JoinedRecord readBack(const QByteArray& content, std::int32_t passNo) {
    return readPlainRecord(decipher(content, passNo, tablesSetUpOnce().DEC_TABLE));
}

// The text with one character typed in or deleted, as the box allows: never inside a line
// break or a surrogate pair, which the box keeps whole.
QString editedAt(const QString& text, std::int16_t k) {
    static constexpr char16_t kTyped[] = {u'a', u'1', u'\u65E5', u' '};
    const auto choice = static_cast<std::uint16_t>(k);
    const qsizetype at = choice / 8 % (text.size() + 1);
    if (at > 0 && (text[at - 1] == u'\r' || text[at - 1].isHighSurrogate())) return text;
    QString edited = text;
    if (choice % 8 < 4) return edited.insert(at, QChar(kTyped[choice % 8]));
    if (at == text.size() || text[at] == u'\r' || text[at] == u'\n' || text[at].isSurrogate())
        return text;
    return edited.remove(at, 1);
}

// Whether `read` is `saved` read back: character for character, except that a mark for a byte
// that is a character by itself may read back as that character. The second mark of a pair can
// stand for such a byte ("`", say), and an edit can leave it alone.
bool readsBackAs(const QString& read, const QString& saved) {
    if (read.size() != saved.size()) return false;
    for (qsizetype i = 0; i < read.size(); ++i) {
        if (read[i] == saved[i]) continue;
        if (!isKeptByteMark(saved[i])) return false;
        const char byte = static_cast<char>(saved[i].unicode() - kFirstKeptByteMark);
        if (cp932::decode(QByteArrayView(&byte, 1)) != QString(read[i])) return false;
    }
    return true;
}

bool isUpperHex(const QByteArray& content) {
    for (char c : content)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::InputBytes input(data, size);
    const auto passNo = input.take<std::int32_t>();
    const auto k = input.take<std::int16_t>();
    const QString text = toCrLf(
        entryBytesToText(QByteArrayView(input.rest(), static_cast<qsizetype>(input.restSize()))));

    // Shown in the box and taken back, the entry is what it was.
    VELMORA_FUZZ_CHECK(toCrLf(fromCrLf(text)) == text);

    // Whatever was read from bytes saves again: kept bytes never make a save fail.
    const auto record = plainRecord(passNo, text);
    VELMORA_FUZZ_CHECK(record.ok());
    const QByteArray content = encipher(*record, passNo, tablesSetUpOnce().ENC_TABLE);
    VELMORA_FUZZ_CHECK(content.size() == 2 * record->size());
    VELMORA_FUZZ_CHECK(isUpperHex(content));

    // Read with its own password: the test passes and the entry is exactly the text.
    const JoinedRecord back = readBack(content, passNo);
    VELMORA_FUZZ_CHECK(passwordTest(back.text, passNo));
    VELMORA_FUZZ_CHECK(entryTextOf(back) == text);
    VELMORA_FUZZ_CHECK(back.lineCount == text.count(u"\r\n") + 1);

    // Edited, the entry saves as what reads back as it, or the save is refused: a character
    // next to a kept byte is never read back as another one.
    const QString edited = editedAt(text, k);
    if (const auto again = plainRecord(passNo, edited)) {
        const QByteArray editedContent = encipher(*again, passNo, tablesSetUpOnce().ENC_TABLE);
        VELMORA_FUZZ_CHECK(readsBackAs(entryTextOf(readBack(editedContent, passNo)), edited));
    }

    // A password one higher shifts every byte by one and can never pass: each digit of the
    // field turns into its predecessor, which the next password's field never is.
    const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(passNo) + 1u);
    VELMORA_FUZZ_CHECK(!passwordTest(readBack(content, next).text, next));

    // A password that differs by a multiple of 256 deciphers every byte alike; only the field
    // tells the two apart, and the pairs of the text itself are the same.
    const std::int64_t other = std::int64_t(passNo) + 256 * std::int64_t(k == 0 ? 1 : k);
    if (other >= std::numeric_limits<std::int32_t>::min() &&
        other <= std::numeric_limits<std::int32_t>::max()) {
        const auto q = static_cast<std::int32_t>(other);
        const bool sameField = passwordField(q) == passwordField(passNo);
        VELMORA_FUZZ_CHECK(passwordTest(readBack(content, q).text, q) == sameField);
        const QByteArray otherContent = *entryFileContent(text, q);
        VELMORA_FUZZ_CHECK(otherContent.mid(16) == content.mid(16));
    }
    return 0;
}
