// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace velmora::tool {

// The day a file to import is named after: "yyyy-mm-dd.txt" or "yyyy-mm-dd.md", the extension
// in any case. Invalid when the name is not of that form.
QDate dayOfImportName(const QString& fileName);

// How a file to import is read: UTF-8 or Shift-JIS, whichever it is, or the one the user named.
enum class TextEncoding { Either, Utf8, ShiftJis };
// The encoding an --encoding value names ("utf-8", "shift-jis" and their usual spellings).
std::optional<TextEncoding> textEncodingNamed(const QString& name);

struct ImportedText {
    std::optional<QString> text;  // no result: see refused
    QString refused;              // why the file is not read as an entry
};

// A text file's content as an entry: UTF-8 (with or without a byte order mark) or, failing that,
// Shift-JIS; line breaks of any kind become CR LF, and the one line break that ends the file is
// dropped. Refused: bytes that are neither, NUL bytes (UTF-16, a binary file) and other control
// characters, and, unless Shift-JIS is named, bytes that read as Shift-JIS only as kanji without
// a single kana, as Latin-1 text does ("cafétés" as "caf騁駸"). The kept-byte marks of an export
// stand for the bytes they kept.
ImportedText entryOfTextFile(QByteArrayView bytes, TextEncoding encoding = TextEncoding::Either);

// A character the diary's code page cannot hold, and where it stands (both counted from 1, the
// column in characters).
struct UnstorableCharacter {
    QString character;
    int line = 0;
    int column = 0;
};
// Every such character of a CR LF text, in order. Kept-byte marks are stored as the bytes they
// stand for, and are none.
QList<UnstorableCharacter> unstorableCharacters(QStringView crlfText);

}  // namespace velmora::tool
