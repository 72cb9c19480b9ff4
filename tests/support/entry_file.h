// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>
#include <cstdint>
#include <optional>

#include "storage/entry_file.h"

namespace velmora::testing {

// The content of an entry file for a text that has a CP932 form, as the window saves it; a
// failed check (and empty content) for one that has none.
inline QByteArray entryFile(const QString& crlfText, std::int32_t passNo) {
    const auto content = entryFileContent(crlfText, passNo);
    [&] {
        QVERIFY2(content, qPrintable(QStringLiteral("no CP932 form for ") +
                                     (content ? QString() : content.error())));
    }();
    return content ? *content : QByteArray();
}

// Writes the entry file at path, as the window would have saved the text under passNo.
inline void writeEntryFile(const QString& path, const QString& crlfText, std::int32_t passNo) {
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    const QByteArray content = entryFile(crlfText, passNo);
    QCOMPARE(file.write(content), content.size());
}

// The entry text of the entry file at path opened with passNo, or nothing when the file is
// missing or was not saved under that password.
inline std::optional<QString> readEntryFile(const QString& path, std::int32_t passNo) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    return openEntryFile(file.readAll(), passNo);
}

}  // namespace velmora::testing
