// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <cstdint>

#include "common/diary_state.h"
#include "common/result.h"

namespace velmora {

// How one day's entry becomes the content of its entry file and back.
//
// Plain record: the 8-digit password field, the entry text (CR LF line breaks) and one CR LF, as
// CP932 bytes. Content: each record byte shifted by the password, substituted through ENC_TABLE
// and written as two upper-case hexadecimal digits, with nothing between the pairs.

// The fixed substitution table of the entry files. Every stored diary depends on these values.
const ByteTable& entryCipherTable();

// Assigns ENC_TABLE and builds DEC_TABLE as its inverse. Done once, first thing at startup.
void setUpTables(DiaryState& state);

// A state whose tables were set up once, for code that enciphers without a diary of its own
// (tools, fuzzers, benchmarks).
const DiaryState& tablesSetUpOnce();

// "00000000" followed by the digits of passNo, keeping the rightmost 8 characters.
QByteArray passwordField(std::int32_t passNo);

// The plain record for an entry; kept-byte marks give their bytes back (see kept_bytes.h). Fails,
// naming the character, when the text holds another character with no CP932 form.
Result<QByteArray> plainRecord(std::int32_t passNo, QStringView entryText);

// Enciphers a plain record into entry file content.
QByteArray encipher(QByteArrayView plainRecord, std::int32_t passNo, const ByteTable& ENC_TABLE);

// Deciphers entry file content into plain record bytes. Total: any content gives bytes. Pairs are
// read leniently (blanks, tabs and line feeds skipped, either case, reading stops at the first
// other character, no digit reads 0); a last character without a partner is read as a pair of
// one. Content holding bytes above 0x7F is taken as CP932 text, character by character.
QByteArray decipher(QByteArrayView content, std::int32_t passNo, const ByteTable& DEC_TABLE);

// True when the content holds only what an entry file may: hexadecimal digits of either case and
// the blanks, tabs and line breaks that a hand-edited file may have between them.
bool holdsOnlyEntryFileCharacters(QByteArrayView content);

// True when the content's first 16 characters are clean upper-case pairs that decipher to the
// password field of passNo: the record read from it then passes the password test, whatever the
// rest holds. False says nothing.
bool opensWithPasswordField(QByteArrayView content, std::int32_t passNo,
                            const ByteTable& DEC_TABLE);

struct JoinedRecord {
    QString text;       // the lines joined with CR LF
    int lineCount = 0;  // how many lines were joined
};

// Reads the record's bytes into text, showing bytes that do not read back exactly as kept-byte
// marks, then cuts the text into lines (ended by CR LF or a lone CR; a lone LF is an ordinary
// character) and joins them with CR LF, counting them.
JoinedRecord readPlainRecord(QByteArrayView plainRecordBytes);

// True when the first 8 characters of the joined text are the password field of passNo.
bool passwordTest(QStringView joinedText, std::int32_t passNo);

// The entry text of a joined record that passed the password test. The second form reuses the
// record's own text, so that a long entry is not copied once more.
QString entryTextOf(const JoinedRecord& record);
QString entryTextOf(JoinedRecord&& record);

}  // namespace velmora
