// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QString>

namespace velmora::testing {

// The day keys (yymmdd) of every entry file in a working directory's data folder, found from the
// names alone, as the program finds them: the folder and the extension in any case, and
// anything but a folder counted. A test sees from it that no stray file looks like an entry.
inline QSet<QString> dayKeysIn(const QString& workingDirectory) {
    static const QRegularExpression dayFile(QStringLiteral("^([0-9]{6})\\.dia$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QSet<QString> keys;
    const QDir working(workingDirectory);
    for (const QString& folder : working.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder.compare(QStringLiteral("data"), Qt::CaseInsensitive) != 0) continue;
        const QDir data(working.filePath(folder));
        for (const QString& name :
             data.entryList(QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QRegularExpressionMatch match = dayFile.match(name);
            if (match.hasMatch()) keys.insert(match.captured(1));
        }
    }
    return keys;
}

}  // namespace velmora::testing
