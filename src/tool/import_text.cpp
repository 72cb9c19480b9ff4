// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/import_text.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include "common/cp932.h"
#include "common/line_breaks.h"
#include "storage/kept_bytes.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

QDate dayOfImportName(const QString& fileName) {
    static const QRegularExpression form(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})\\.(txt|md)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const auto match = form.match(fileName);
    if (!match.hasMatch()) return {};
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
}

std::optional<TextEncoding> textEncodingNamed(const QString& name) {
    const QString n = name.toLower().remove(u'-').remove(u'_');
    if (n == u"utf8") return TextEncoding::Utf8;
    if (n == u"shiftjis" || n == u"sjis" || n == u"cp932") return TextEncoding::ShiftJis;
    return std::nullopt;
}

namespace {

bool isKana(char32_t c) { return (c >= 0x3041 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF); }
bool isKanji(char32_t c) { return c >= 0x4E00 && c <= 0x9FFF; }
bool isHalfWidthKana(char32_t c) { return c >= 0xFF61 && c <= 0xFF9F; }

// Latin-1 (or another 8-bit code page) read as Shift-JIS: its accented letters are lead bytes,
// so each pairs with the letter after it into a kanji or stands as half-width katakana. Japanese
// text has kana, or at least its own punctuation and full-width forms, among its kanji.
bool looksLikeMisreadText(QStringView text) {
    bool misread = false;
    for (const char32_t c : text.toUcs4()) {
        if (isKana(c) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF01 && c <= 0xFF5E)) return false;
        if (isKanji(c) || isHalfWidthKana(c)) misread = true;
    }
    return misread;
}

// The first control character a diary entry cannot mean, or 0. Tabs, line breaks and form
// feeds are text.
char16_t firstControl(QStringView text) {
    for (const QChar c : text)
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r' && c != u'\f') ||
            c.unicode() == 0x7F)
            return c.unicode();
    return 0;
}

}  // namespace

ImportedText entryOfTextFile(QByteArrayView bytes, TextEncoding encoding) {
    ImportedText result;
    if (bytes.contains('\0')) {
        result.refused = texts::kImportNul;
        return result;
    }
    QString text;
    bool utf8Read = false;
    if (encoding != TextEncoding::ShiftJis) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        utf8Read = !utf8.hasError();
        if (!utf8Read && encoding == TextEncoding::Utf8) {
            result.refused = texts::kImportNotUtf8;
            return result;
        }
        if (utf8Read && text.startsWith(QChar::ByteOrderMark)) text.remove(0, 1);
    }
    if (!utf8Read) {
        text = cp932::decode(bytes);
        // CP932 holds no U+FFFD of its own: every one is a byte it could not read.
        if (text.contains(QChar::ReplacementCharacter)) {
            result.refused = encoding == TextEncoding::ShiftJis ? texts::kImportNotShiftJis
                                                                : texts::kImportNotText;
            return result;
        }
        if (encoding == TextEncoding::Either && looksLikeMisreadText(text)) {
            result.refused = texts::kImportMisread;
            return result;
        }
    }
    if (const char16_t control = firstControl(text)) {
        result.refused = texts::kImportControl.arg(
            QString::number(control, 16).toUpper().rightJustified(4, u'0'));
        return result;
    }
    if (text.endsWith(u"\r\n"))
        text.chop(2);
    else if (text.endsWith(u'\n') || text.endsWith(u'\r'))
        text.chop(1);
    result.text = toCrLf(text);
    return result;
}

QList<UnstorableCharacter> unstorableCharacters(QStringView crlfText) {
    QList<UnstorableCharacter> found;
    QString refused = cp932::unencodableCharacters(crlfText);
    refused.removeIf(isKeptByteMark);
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
