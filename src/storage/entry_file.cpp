// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/entry_file.h"

#include "storage/entry_codec.h"

namespace velmora {

// Chains the codec's steps both ways over the shared tables: a failed plain record is returned
// before anything is enciphered.
Result<QByteArray> entryFileContent(QStringView entryText, std::int32_t passNo) {
    const auto record = plainRecord(passNo, entryText);
    if (!record) return record;
    return encipher(*record, passNo, tablesSetUpOnce().ENC_TABLE);
}

std::optional<QString> openEntryFile(QByteArrayView content, std::int32_t passNo) {
    JoinedRecord record = readPlainRecord(decipher(content, passNo, tablesSetUpOnce().DEC_TABLE));
    // Deciphering accepts any content, so this test alone tells a wrong password.
    if (!passwordTest(record.text, passNo)) return std::nullopt;
    return entryTextOf(std::move(record));
}

}  // namespace velmora
