// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/import_text.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "common/cp932.h"
#include "common/line_breaks.h"

namespace velmora::tool {

QDate dayOfImportName(const QString& fileName) {
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})\\.(txt|md)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto match = form.match(fileName);
    if (!match.hasMatch()) return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

std::optional<QString> entryOfTextFile(QByteArrayView bytes) {
    QString text;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    if (utf8.hasError()) {
        text = cp932::decode(bytes);
        // CP932 holds no U+FFFD of its own: every one is a byte it could not read.
        if (text.contains(QChar::ReplacementCharacter)) return std::nullopt;
    } else if (text.startsWith(QChar::ByteOrderMark)) {
        text.remove(0, 1);
    }
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    return toCrLf(text);
}

QList<UnstorableCharacter> unstorableCharacters(QStringView crlfText) {
    QList<UnstorableCharacter> found;
    const QString refused = cp932::unencodableCharacters(crlfText);
    if (refused.isEmpty()) return found;
    int line = 1, column = 1;
    for (qsizetype i = 0; i < crlfText.size();) {
        const bool pair = crlfText[i].isHighSurrogate() && i + 1 < crlfText.size() &&
                          crlfText[i + 1].isLowSurrogate();
        const QStringView ch = crlfText.mid(i, pair ? 2 : 1);
        if (ch == u"\r" && i + 1 < crlfText.size() && crlfText[i + 1] == u'\n') {
            ++line;
            column = 1;
            i += 2;
            continue;
        }
        if (refused.contains(ch)) found.append({ch.toString(), line, column});
        ++column;
        i += ch.size();
    }
    return found;
}

}  // namespace velmora::tool
