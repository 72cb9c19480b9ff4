// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace velmora::tool {

// The command line as the shell passed it, bytes, read into the words the tool works with.
//
// Text (a search term, a date) is read in the locale's character set, so that a Shift-JIS term
// typed under ja_JP.SJIS is the term meant; a word that is not valid in it is refused, never
// read as something else. Names of files and folders (--diary, --to, the password files, the
// files to import) are kept as the bytes they are, as the window keeps the name of its working
// directory: one that is not UTF-8 is reached through a descriptor of its folder, opened from the
// bytes, and named in messages as near as its bytes can be shown.
struct CommandLineWords {
    QStringList words;
    QString error;  // a word that cannot be read; the words are then not to be used
};
CommandLineWords readCommandLine(const QList<QByteArray>& arguments, QByteArrayView codeset);

// The name the tool uses for a folder or file whose name is not UTF-8: "/proc/self/fd/N" for it
// or its folder. Empty when it cannot be opened.
QString nameOfBytes(const QByteArray& path);

// The name the tool uses for the folder it was started in: its own path when that is UTF-8, or
// a descriptor's as above.
QString nameOfCurrentFolder();

// The bytes of a message with every such name replaced by the real name, shown as far as it can
// be.
QByteArray withRealNames(QByteArrayView utf8);

}  // namespace velmora::tool
