// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace velmora::tool {

// One day's entry on its way out: its date and its text with CR LF line breaks, as stored.
struct ExportedDay {
    QDate date;
    QString text;
};

// The entry as a plain text file: LF line breaks, and one LF at the end, as text files on this
// system end. Reading it back drops that one LF again, so an entry that ends in a line break
// keeps it.
QByteArray plainTextFile(const QString& crlfText);
// "2000-05-13.txt"
QString plainTextFileName(QDate date);

// One Markdown file per month: a heading for the month, one for each day, the entries as text.
// Nothing an entry holds reads as markup: no line of it becomes a heading, a code block, a list
// or raw HTML, and each of its lines stays a line.
QString markdownFileName(QDate anyDayOfMonth);  // "2000-05.md"
QByteArray markdownMonth(const QList<ExportedDay>& daysOfOneMonth);
// One line of an entry as Markdown text that reads back as exactly that line.
QString escapeMarkdownLine(QStringView line);

// One printable page, written piece by piece: its head, an article for each day, its foot. Every
// character of the entries is escaped.
QByteArray htmlHead();
QByteArray htmlArticle(const ExportedDay& day);
QByteArray htmlFoot();
QString escapeHtml(QStringView text);

// One JSON object a line: {"date":"2000-05-13","text":"..."}, the text with its CR LF kept.
QByteArray jsonLine(const ExportedDay& day);

}  // namespace velmora::tool
