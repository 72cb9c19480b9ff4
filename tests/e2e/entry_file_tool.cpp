// SPDX-License-Identifier: GPL-3.0-or-later
// Reads and writes day entry files for the end-to-end journeys, through the program's own codec,
// so that the journeys check what is on disk without a second copy of the cipher.
//
//   entry_file_tool read FILE PASSWORD    prints the entry text (UTF-8, CR LF kept) to stdout;
//                                         exit 3 when the password test says wrong
//   entry_file_tool write FILE PASSWORD   writes the entry text read from stdin (UTF-8) to FILE
//
// Exit 2 for a usage error or a file that cannot be read or written.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "storage/entry_file.h"

using namespace velmora;

namespace {

constexpr int kUsageOrIo = 2;
constexpr int kWrongPassword = 3;

int fail(const QString& message) {
    std::fprintf(stderr, "entry_file_tool: %s\n", message.toLocal8Bit().constData());
    return kUsageOrIo;
}

bool parsePassword(const char* text, std::int32_t* pass) {
    bool ok = false;
    *pass = QByteArray(text).toInt(&ok);
    return ok;
}

int readEntry(const QString& path, std::int32_t pass) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(path + QStringLiteral(": ") + file.errorString());
    const auto entry = openEntryFile(file.readAll(), pass);
    if (!entry) {
        std::fprintf(stderr, "entry_file_tool: wrong password for %s\n",
                     path.toLocal8Bit().constData());
        return kWrongPassword;
    }
    const QByteArray text = entry->toUtf8();
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    return 0;
}

int writeEntry(const QString& path, std::int32_t pass) {
    std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    const auto content = entryFileContent(QString::fromUtf8(input), pass);
    if (!content) return fail(QStringLiteral("no CP932 form for ") + content.error());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(path + QStringLiteral(": ") + file.errorString());
    if (file.write(*content) != content->size() || !file.flush())
        return fail(path + QStringLiteral(": ") + file.errorString());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::int32_t pass = 0;
    if (argc != 4 || !parsePassword(argv[3], &pass))
        return fail(QStringLiteral("usage: entry_file_tool read|write FILE PASSWORD"));
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    if (mode == u"read") return readEntry(path, pass);
    if (mode == u"write") return writeEntry(path, pass);
    return fail(QStringLiteral("unknown mode ") + mode);
}
