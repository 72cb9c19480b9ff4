// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/entry_file.h"

#include "storage/entry_codec.h"

namespace velmora {

std::optional<QByteArray> entryFileContent(QStringView entryText, std::int32_t passNo,
                                           QString* unencodable) {
    const auto record = plainRecord(passNo, entryText, unencodable);
    if (!record) return std::nullopt;
    return encipher(*record, passNo, tablesSetUpOnce().ENC_TABLE);
}

std::optional<QString> openEntryFile(QByteArrayView content, std::int32_t passNo) {
    JoinedRecord record = readPlainRecord(decipher(content, passNo, tablesSetUpOnce().DEC_TABLE));
    if (!passwordTest(record.text, passNo)) return std::nullopt;
    return entryTextOf(std::move(record));
}

}  // namespace velmora
