// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/cp932_input_filter.h"

#include "common/cp932.h"

namespace velmora {

namespace {

bool isBoxLineBreak(QChar c) { return c == u'\n' || c == u'\u2029' || c == u'\u2028'; }

bool isAscii(QStringView text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// One line, without line breaks.
void filterLine(QStringView line, FilteredInput& out) {
    const QString refusedHere = cp932::unencodableCharacters(line);
    if (refusedHere.isEmpty()) {
        out.text += cp932::roundTrip(line);
        return;
    }
    for (qsizetype i = 0; i < refusedHere.size(); i += characterLength(refusedHere, i)) {
        const QStringView ch = QStringView(refusedHere).mid(i, characterLength(refusedHere, i));
        if (!out.refused.contains(ch)) out.refused += ch;
    }
    // The runs between refused characters are converted whole: a long pasted line with one
    // refused character costs one conversion per run, not one per character.
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype len = characterLength(line, i);
        if (line[i].unicode() >= 0x80 && refusedHere.contains(line.mid(i, len))) {
            out.text += cp932::roundTrip(line.mid(runStart, i - runStart));
            runStart = i + len;
        }
        i += len;
    }
    out.text += cp932::roundTrip(line.mid(runStart));
}

}  // namespace

qsizetype characterLength(QStringView text, qsizetype i) {
    return (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ? 2
                                                                                              : 1;
}

FilteredInput filterForCp932(QStringView text) {
    FilteredInput out;
    if (isAscii(text)) {
        out.text = text.toString();
        return out;
    }
    out.text.reserve(text.size());
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isBoxLineBreak(text[i])) continue;
        filterLine(text.mid(lineStart, i - lineStart), out);
        // The line separator stands for an LF kept inside its line (see line_breaks.h); a break
        // the user enters with it (Shift+Enter) is an ordinary line break.
        if (i < text.size())
            out.text += text[i] == u'\u2028' ? QChar(QChar::ParagraphSeparator) : text[i];
        lineStart = i + 1;
    }
    return out;
}

QString describeCharacters(QStringView characters) {
    QString out;
    for (qsizetype i = 0; i < characters.size();) {
        const qsizetype len = characterLength(characters, i);
        const QStringView ch = characters.mid(i, len);
        const char32_t code = len == 2 ? QChar::surrogateToUcs4(ch[0], ch[1]) : ch[0].unicode();
        if (!out.isEmpty()) out += QStringLiteral("、");
        out += QStringLiteral("「%1」(U+%2)")
                   .arg(ch.toString(), QString::number(code, 16).toUpper().rightJustified(4, u'0'));
        i += len;
    }
    return out;
}

}  // namespace velmora
