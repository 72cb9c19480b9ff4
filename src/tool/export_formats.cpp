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

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString blankAsEntity(QChar c) {
    return c == u'\t' ? QStringLiteral("&#9;") : QStringLiteral("&#32;");
}

}  // namespace

QString escapeMarkdownLine(QStringView line) {
    // Blanks at either end become character references: leading ones would make an indented
    // code block (or vanish), trailing ones a line break or nothing. A line that begins with a
    // reference begins no block: no heading, list, quote, fence or rule.
    qsizetype begin = 0, end = line.size();
    while (begin < end && isBlank(line[begin])) ++begin;
    while (end > begin && isBlank(line[end - 1])) --end;
    QString out;
    out.reserve(line.size() + line.size() / 4 + 8);
    for (qsizetype i = 0; i < begin; ++i) out += blankAsEntity(line[i]);
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = line[i];
        const bool lineStart = i == 0;
        // What CommonMark (and the tables and strikethrough of GitHub's dialect) reads as
        // markup anywhere in a line; a backslash makes any ASCII punctuation plain.
        static const QString kInline = QStringLiteral("\\`*_[]<>&~|!");
        // What begins a block at the start of a line: a heading, a list item, a setext
        // underline.
        static const QString kLineStart = QStringLiteral("#-+=");
        if (kInline.contains(c) || (lineStart && kLineStart.contains(c))) out += u'\\';
        // "1." or "1)" at the start of a line is an ordered list item.
        if ((c == u'.' || c == u')') && i > 0 && begin == 0) {
            qsizetype digits = 0;
            while (digits < i && line[digits].isDigit() && line[digits].unicode() < 128) ++digits;
            if (digits == i && digits <= 9) out += u'\\';
        }
        out += c;
    }
    for (qsizetype i = end; i < line.size(); ++i) out += blankAsEntity(line[i]);
    return out;
}

QByteArray markdownMonth(const QList<ExportedDay>& daysOfOneMonth) {
    if (daysOfOneMonth.isEmpty()) return {};
    const QDate month = daysOfOneMonth.first().date;
    QString md = QStringLiteral("# %1年%2月\n")
                     .arg(month.year())
                     .arg(month.month(), 2, 10, QLatin1Char('0'));
    for (const ExportedDay& day : daysOfOneMonth) {
        md += QStringLiteral("\n## ") + labelOf(day.date) + QStringLiteral("\n\n");
        // Each line of the entry stays a line: a backslash at its end is a hard line break, where
        // a bare line end would join it to the next. An empty line ends a paragraph, as in the
        // entry.
        const QStringList lines = fromCrLf(day.text).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            md += escapeMarkdownLine(lines[i]);
            if (!lines[i].isEmpty() && i + 1 < lines.size() && !lines[i + 1].isEmpty()) md += u'\\';
            md += u'\n';
        }
    }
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
