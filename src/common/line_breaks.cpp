#include "common/line_breaks.h"

namespace velmora {

QString toCrLf(QStringView boxText) {
    QString out;
    out.reserve(boxText.size() + boxText.size() / 16 + 2);
    const qsizetype n = boxText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = boxText[i].unicode();
        if (c == u'\r') {
            if (i + 1 < n && boxText[i + 1] == u'\n') ++i;
            out += u"\r\n";
        } else if (c == u'\n' || c == 0x2028 || c == 0x2029) {
            out += u"\r\n";
        } else {
            out += QChar(c);
        }
    }
    return out;
}

QString fromCrLf(QStringView crlfText) {
    QString out;
    out.reserve(crlfText.size());
    const qsizetype n = crlfText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = crlfText[i];
        if (c == u'\r') {
            if (i + 1 < n && crlfText[i + 1] == u'\n') ++i;
            out += u'\n';
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace velmora
