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

// A text file's content as an entry: UTF-8 (with or without a byte order mark) or, failing that,
// Shift-JIS; line breaks of any kind become CR LF, and the one line break that ends the file is
// dropped. No result when the bytes are neither.
std::optional<QString> entryOfTextFile(QByteArrayView bytes);

// A character the diary's code page cannot hold, and where it stands (both counted from 1, the
// column in characters).
struct UnstorableCharacter {
    QString character;
    int line = 0;
    int column = 0;
};
// Every such character of a CR LF text, in order.
QList<UnstorableCharacter> unstorableCharacters(QStringView crlfText);

}  // namespace velmora::tool
