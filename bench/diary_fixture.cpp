// SPDX-License-Identifier: GPL-3.0-or-later
#include "diary_fixture.h"

#include <QDir>
#include <QFile>
#include <random>

#include "storage/entry_file.h"

namespace velmora::bench {

namespace {}  // namespace

// Makes diary entries that come out the same on every run and writes them as entry files.
// entryText() draws the text from a seeded generator, and writeEntry() encodes it under kPassword
// and stores it under the name from entryFileName(). fillEveryDay() repeats that with one shared
// text for a whole century of days. The data folder must already exist, since opening a file does
// not create it.
QString entryText(qsizetype bytes, unsigned seed) {
    static const QString words[] = {
        QStringLiteral("今日は"),
        QStringLiteral("朝から雨が降っていた。"),
        QStringLiteral("駅まで歩いて"),
        QStringLiteral("友人と昼食をとった。"),
        QStringLiteral("会議は"),
        QStringLiteral("午後"),
        QStringLiteral("時に終わった。"),
        QStringLiteral("本を読み、"),
        QStringLiteral("夕食はカレー。"),
        QStringLiteral("明日の予定："),
        QStringLiteral("ＣＤを買った。"),
        QStringLiteral(" meeting "),
        QStringLiteral("OK"),
        QStringLiteral("、"),
    };
    std::mt19937 random(seed);
    QString text;
    text.reserve(bytes);
    qsizetype size = 8 + 2;  // the password field and the closing line break
    qsizetype lineLength = 0;
    while (size < bytes) {
        // The limit is drawn anew at each check: a line of 20 characters never ends here, one of
        // 80 always does.
        if (lineLength > 20 + static_cast<qsizetype>(random() % 60)) {
            text += u"\r\n";
            size += 2;
            lineLength = 0;
            if (random() % 8 == 0) {  // an empty line between paragraphs
                text += u"\r\n";
                size += 2;
            }
            continue;
        }
        if (random() % 5 == 0) {
            const QString number = QString::number(random() % 100);
            text += number;
            size += number.size();
            lineLength += number.size();
            continue;
        }
        const QString& word = words[random() % std::size(words)];
        text += word;
        // Counts CP932 bytes, not characters: "OK" adds 2, a word of three Japanese characters
        // adds 6.
        for (QChar c : word) size += c.unicode() < 0x80 ? 1 : 2;
        lineLength += word.size();
    }
    return text;
}

QString entryFileName(QDate day) {
    // 2024-06-15 gives "240615.dia"; the zero padding keeps 2005 as "05".
    return QStringLiteral("%1%2%3.dia")
        .arg(day.year() % 100, 2, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

bool writeEntry(const QString& dataFolder, QDate day, const QString& crlfText) {
    const auto content = entryFileContent(crlfText, kPassword);
    if (!content) return false;
    QFile file(dataFolder + u'/' + entryFileName(day));
    if (!file.open(QIODevice::WriteOnly)) return false;
    // QFile buffers writes, so a full disk may show only in flush().
    return file.write(*content) == content->size() && file.flush();
}

QString everyDaysText() { return entryText(300, 1); }

int fillEveryDay(const QString& dataFolder) {
    int written = 0;
    const QString text = everyDaysText();
    // A hundred years, 79 to 99 and then 00 to 78, so no two days share a file name.
    for (QDate day(1979, 1, 1); day <= QDate(2078, 12, 31); day = day.addDays(1))
        written += writeEntry(dataFolder, day, text) ? 1 : 0;
    return written;
}

}  // namespace velmora::bench
