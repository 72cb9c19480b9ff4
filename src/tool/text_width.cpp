// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/text_width.h"

namespace velmora::tool {

namespace {

// Half-width forms that have a full-width counterpart: katakana and their signs, Hangul, and the
// half-width and full-width symbols of the block's end.
bool isHalfOrFullWidthForm(char16_t c) { return (c >= 0xFF61 && c <= 0xFFEE); }

}  // namespace

QString foldWidth(QStringView text) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        if (c >= 0xFF01 && c <= 0xFF5E) {
            out += QChar(static_cast<char16_t>(c - 0xFEE0));
            ++i;
        } else if (c == 0x3000) {
            out += u' ';
            ++i;
        } else if (isHalfOrFullWidthForm(c)) {
            // The compatibility form of a run maps each to its full-width form and composes a
            // letter with its voiced mark; the run is taken whole so that ｶﾞ stays together.
            qsizetype end = i;
            while (end < text.size() && isHalfOrFullWidthForm(text[end].unicode())) ++end;
            out += text.mid(i, end - i).toString().normalized(QString::NormalizationForm_KC);
            i = end;
        } else {
            out += QChar(c);
            ++i;
        }
    }
    return out;
}

}  // namespace velmora::tool
