// SPDX-License-Identifier: GPL-3.0-or-later
#include "tool/export_formats.h"

#include <QJsonDocument>
#include <QJsonObject>

#include "common/line_breaks.h"
#include "tool/diary_days.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

QByteArray plainTextFile(const QString& crlfText) { return (fromCrLf(crlfText) + u'\n').toUtf8(); }

QString plainTextFileName(QDate date) {
    return date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".txt");
}

QString markdownFileName(QDate anyDayOfMonth) {
    return anyDayOfMonth.toString(QStringLiteral("yyyy-MM")) + QStringLiteral(".md");
}

QByteArray markdownMonth(const QList<ExportedDay>& daysOfOneMonth) {
    if (daysOfOneMonth.isEmpty()) return {};
    const QDate month = daysOfOneMonth.first().date;
    QString md = QStringLiteral("# %1年%2月\n")
                     .arg(month.year())
                     .arg(month.month(), 2, 10, QLatin1Char('0'));
    for (const ExportedDay& day : daysOfOneMonth)
        md += QStringLiteral("\n## ") + labelOf(day.date) + QStringLiteral("\n\n") +
              fromCrLf(day.text) + u'\n';
    return md.toUtf8();
}

QString escapeHtml(QStringView text) {
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
            case u'&':
                out += QStringLiteral("&amp;");
                break;
            case u'<':
                out += QStringLiteral("&lt;");
                break;
            case u'>':
                out += QStringLiteral("&gt;");
                break;
            case u'"':
                out += QStringLiteral("&quot;");
                break;
            case u'\'':
                out += QStringLiteral("&#39;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

QByteArray htmlHead() {
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<title>%1</title>\n<style>\n"
               "body { font-family: sans-serif; margin: 2em auto; max-width: 40em; "
               "line-height: 1.6; }\n"
               "article { break-inside: avoid; margin-bottom: 1.5em; }\n"
               "h2 { font-size: 1.1em; border-bottom: 1px solid #999; }\n"
               ".entry { white-space: pre-wrap; overflow-wrap: anywhere; }\n"
               "</style>\n</head>\n<body>\n<h1>%1</h1>\n")
        .arg(texts::kHtmlTitle)
        .toUtf8();
}

QByteArray htmlArticle(const ExportedDay& day) {
    return (QStringLiteral("<article>\n<h2>") + labelOf(day.date) +
            QStringLiteral("</h2>\n<div class=\"entry\">") + escapeHtml(fromCrLf(day.text)) +
            QStringLiteral("</div>\n</article>\n"))
        .toUtf8();
}

QByteArray htmlFoot() { return QByteArrayLiteral("</body>\n</html>\n"); }

QByteArray jsonLine(const ExportedDay& day) {
    const QJsonObject object{
        {QStringLiteral("date"), day.date.toString(QStringLiteral("yyyy-MM-dd"))},
        {QStringLiteral("text"), day.text}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

}  // namespace velmora::tool
