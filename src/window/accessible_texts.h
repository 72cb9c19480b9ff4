// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>

// What a screen reader says of the window's controls: their names and descriptions, in the
// words of the window's own captions. None of them is shown on screen.
namespace velmora::texts {

inline const QString kEntryDescription =
    QStringLiteral("選んだ日の日記です。別の日を選ぶか、ウィンドウを閉じると保存されます。");
// %1: the day, spoken.
inline const QString kEntryName = QStringLiteral("%1の日記");

inline const QString kCalendarName = QStringLiteral("カレンダー");
inline const QString kCalendarDescription = QStringLiteral(
    "矢印キーで日付を選び、Enter キーかスペースキーでその日の日記を開きます。"
    "太字の日には日記があります。");
// %1: the year, %2: the month.
inline const QString kCalendarPage = QStringLiteral("カレンダー %1年%2月");
inline const QString kToday = QStringLiteral("今日");
inline const QString kHasEntry = QStringLiteral("日記あり");
inline const QString kPreviousMonth = QStringLiteral("前の月");
inline const QString kNextMonth = QStringLiteral("次の月");
inline const QString kMonthButton = QStringLiteral("月を選ぶ");
inline const QString kYearButton = QStringLiteral("年を変える");
inline const QString kYear = QStringLiteral("年");

inline const QString kPasswordDescription =
    QStringLiteral("日記を暗号化する数字です。入力した文字は * で表示されます。");
inline const QString kFontSizeDescription =
    QStringLiteral("日記の文字の大きさ（ポイント）です。ほかの欄へ移ると変わります。");

// %1: the line count.
inline const QString kLineCountName = QStringLiteral("ロード時の行数 %1");
inline const QString kLineCountDescription =
    QStringLiteral("表示している日記を読み込んだときの行数です。");
inline const QString kStatusLineName = QStringLiteral("状態");
// %1: the status line's caption.
inline const QString kStatusLineBusyName = QStringLiteral("状態 %1");
inline const QString kStatusLineDescription =
    QStringLiteral("日記を保存している間と読み込んでいる間に表示されます。");
// %1: the day, spoken.
inline const QString kDateLabelName = QStringLiteral("表示中の日付 %1");
inline const QString kDateLabelDescription = QStringLiteral("日記を表示している日です。");

// The window.
inline const QString kWindowDescription =
    QStringLiteral("日記のウィンドウです。カレンダーで日付を選び、その日の日記を書きます。");

// A day as it is spoken: "2000年5月13日 土曜日".
QString spokenDay(QDate day);

}  // namespace velmora::texts
