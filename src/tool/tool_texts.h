// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What velmora-tool says, in the window's language; command and option names stay English.
namespace velmora::tool::texts {

// Errors of the command line. %1: the word.
inline const QString kUnknownCommand =
    QStringLiteral("不明なコマンドです: %1\n一覧は velmora-tool --help で表示します。\n");
inline const QString kNoCommand =
    QStringLiteral("コマンドを指定してください。一覧は velmora-tool --help で表示します。\n");
inline const QString kUnknownOption = QStringLiteral("不明なオプションです: %1\n");
inline const QString kOptionNeedsValue = QStringLiteral("オプション %1 には値が必要です。\n");
inline const QString kOptionTakesNoValue = QStringLiteral("オプション %1 は値を取りません。\n");
// %1: the word's place, %2: the character set.
inline const QString kWordNotInLocale = QStringLiteral(
    "コマンドラインの %1 番目の語が、この環境の文字コード（%2）として正しくありません。\n");
inline const QString kOptionGivenTwice =
    QStringLiteral("オプション %1 が2回以上指定されています。1回だけ指定してください。\n");
inline const QString kUnexpectedArgument = QStringLiteral("余分な引数です: %1\n");
inline const QString kMissingArgument = QStringLiteral("%1 を指定してください。\n");
inline const QString kSeeHelp = QStringLiteral("使い方は velmora-tool %1 --help で表示します。\n");
// %1: the option, %2: the text given.
inline const QString kBadDate =
    QStringLiteral("%1 の日付が正しくありません: %2（1979-01-01〜2078-12-31 の yyyy-mm-dd）\n");
inline const QString kBadRange =
    QStringLiteral("期間が正しくありません: --since %1 が --until %2 より後です。\n");
inline const QString kBadMonthDay =
    QStringLiteral("日付が正しくありません: %1（mm-dd の形で指定）\n");
inline const QString kBadFormat =
    QStringLiteral("--format には txt、md、html、json のどれかを指定してください: %1\n");

inline const QString kInterrupted = QStringLiteral("中断しました。\n");
// %1: the system's reason.
inline const QString kOutputFailed =
    QStringLiteral("標準出力に書き込めませんでした（%1）\n表示の途中から先は失われています。\n");

// The diary folder. %1: the folder.
inline const QString kNoDiaryFolder = QStringLiteral("日記のフォルダがありません: %1\n");
inline const QString kNoDataFolder = QStringLiteral(
    "日記のデータ用フォルダがありません: %1\n--diary で日記のフォルダを指定してください。\n");
// %1: the folder, %2: the system's reason.
inline const QString kDataFolderUnreadable =
    QStringLiteral("データ用フォルダを読めません: %1（%2）\n");
inline const QString kDataFolderNotMade =
    QStringLiteral("データ用フォルダを作成できません: %1（%2）\n");
inline const QString kDiaryInUse = QStringLiteral(
    "日記はヴェルモラのウィンドウで開かれています。ウィンドウを閉じてからもう一度実行してください。"
    "\n"
    "（データ用フォルダ: %1）\n");
// %1: the folder, %2: the system's reason.
inline const QString kLockFailed = QStringLiteral("日記をロックできません: %1（%2）\n");

// Passwords.
inline const QString kAskPassword = QStringLiteral("パスワード: ");
inline const QString kAskNewPassword = QStringLiteral("新しいパスワード: ");
inline const QString kAskNewPasswordAgain = QStringLiteral("新しいパスワード（確認）: ");
inline const QString kAskImportPassword = QStringLiteral("取り込む日記のパスワード: ");
inline const QString kAskImportPasswordAgain = QStringLiteral("取り込む日記のパスワード（確認）: ");
inline const QString kNoTerminal = QStringLiteral(
    "パスワードを尋ねる端末がありません。%1 でパスワードのファイルを指定してください。\n");
inline const QString kPasswordsDiffer = QStringLiteral("二度入力したパスワードが一致しません。\n");
// %1: the file, %2: the system's reason.
inline const QString kPasswordFileUnreadable =
    QStringLiteral("パスワードのファイルを読めません: %1（%2）\n");
// %1: the file, %2: why its content is not taken (never the content itself).
inline const QString kPasswordFileRefused = QStringLiteral(
    "パスワードのファイルを使えません: %1（%2）\n"
    "パスワードは半角の数字で、UTF-8（または ASCII）のファイルに1行に1つずつ書いてください。\n");
inline const QString kPasswordFileUtf16 = QStringLiteral("UTF-16 で書かれています");
inline const QString kPasswordFileNul =
    QStringLiteral("NUL 文字を含んでいます。UTF-16 で書かれているかもしれません");
inline const QString kPasswordFileNotUtf8 = QStringLiteral("UTF-8 として読めないバイトがあります");
// %1: the line.
inline const QString kPasswordFileMisread = QStringLiteral(
    "%1 行目に全角の数字や、半角のスペースとタブ以外の空白があります。そのままでは別のパスワード"
    "（多くは「パスワードなし」）として読まれます");
// %1: the file.
inline const QString kPasswordFileShared = QStringLiteral(
    "警告: パスワードのファイルをほかのユーザーも読めます: %1\n"
    "chmod 600 で自分だけが読めるようにしてください。\n");
inline const QString kTypedPasswordMisread = QStringLiteral(
    "入力したパスワードに全角の数字や、半角のスペース以外の空白があります。"
    "そのままでは別のパスワードとして読まれるため、使いません。\n"
    "パスワードは半角の数字で入力してください。\n");
inline const QString kPasswordFileEmpty =
    QStringLiteral("パスワードのファイルに行がありません: %1\n");

// Days that are left out. %1: the date, %2: the file, %3: the reason.
inline const QString kDayUnreadable = QStringLiteral("%1: 日記ファイルを読めません: %2（%3）\n");
inline const QString kDayNotOpened = QStringLiteral("%1: どのパスワードでも開けません\n");
inline const QString kDayLeftAlone =
    QStringLiteral("%1: どのパスワードでも開けないため変更しません\n");
// %1: how many.
inline const QString kDaysNotOpened = QStringLiteral("開けなかった日: %1日\n");

// export. %1: the path.
inline const QString kExportTargetTaken = QStringLiteral(
    "書き出し先には既にファイルがあります: %1\n上書きするには --force を指定してください。\n");
inline const QString kExportTargetIsFolder = QStringLiteral("書き出し先はフォルダです: %1\n");
inline const QString kExportTargetIsFile =
    QStringLiteral("書き出し先はフォルダではなくファイルです: %1\n");
// %1: the path, %2: the system's reason.
inline const QString kExportFailed =
    QStringLiteral("書き出せませんでした: %1（%2）\n何も変更していません。\n");
inline const QString kExportIntoDataFolder = QStringLiteral(
    "書き出し先が日記のデータ用フォルダの中です: %1\n"
    "日記ファイルを書き換えないよう、データ用フォルダの外を指定してください。\n");
inline const QString kExportLeftoverRemoved =
    QStringLiteral("前回中断した書き出しの残り（平文の日記）を削除しました: %1\n");
// %1: the name in the target folder.
inline const QString kExportNameNotAFile =
    QStringLiteral("%1 はファイルではないため置き換えられません");
// %1: the target, %2: the reason, %3: files moved, %4: the files replaced, one a line, %5: files
// not written.
inline const QString kExportPartlyDone = QStringLiteral(
    "書き出しの途中で失敗しました: %1（%2）\n"
    "書き出し先に %3 個のファイルを移したところで止まりました。"
    "そのうち同じ名前のファイルを置き換えたもの:\n%4\n"
    "残りの %5 個は書き出していません。\n");
inline const QString kNone = QStringLiteral("なし");
inline const QString kExportInterrupted =
    QStringLiteral("書き出しを中断しました。書き出し先は元のままです: %1\n");
// %1: how many days, %2: the path.
inline const QString kExported = QStringLiteral("%1日分を書き出しました: %2\n");
inline const QString kHtmlTitle = QStringLiteral("日記");

// import. %1: the file.
inline const QString kImportBadName = QStringLiteral(
    "%1: ファイル名が yyyy-mm-dd.txt または yyyy-mm-dd.md ではありません（取り込みません）\n");
inline const QString kImportDateOutOfRange =
    QStringLiteral("%1: 日記に保存できる日付は 1979-01-01〜2078-12-31 です（取り込みません）\n");
// %1: the file, %2: the system's reason.
inline const QString kImportUnreadable = QStringLiteral("%1: 読めません（%2）\n");
// %1: the file, %2: why it is not read as an entry.
inline const QString kImportRefused = QStringLiteral("%1: %2（取り込みません）\n");
inline const QString kImportNotText = QStringLiteral("UTF-8 でも Shift-JIS でもありません");
inline const QString kImportNul = QStringLiteral(
    "NUL バイトを含みます。UTF-16 のファイルか、テキストではないファイルかもしれません");
inline const QString kImportNotUtf8 =
    QStringLiteral("--encoding utf-8 の指定ですが、UTF-8 として読めません");
inline const QString kImportNotShiftJis =
    QStringLiteral("--encoding shift-jis の指定ですが、Shift-JIS として読めません");
inline const QString kImportMisread = QStringLiteral(
    "UTF-8 ではなく、Shift-JIS として読むと、かなのない漢字や半角カナばかりになります"
    "（Latin-1 などの文字化けのようです）。Shift-JIS で正しいときは --encoding shift-jis "
    "を指定してください");
// %1: the code point.
inline const QString kImportControl = QStringLiteral("制御文字（U+%1）を含みます");
// %1: the value given.
inline const QString kBadEncoding =
    QStringLiteral("--encoding には utf-8 か shift-jis を指定してください: %1\n");
// %1: the file, %2: line, %3: column, %4: the character, %5: its code point.
inline const QString kImportUnstorable =
    QStringLiteral("%1:%2:%3: 日記に保存できない文字です: %4（%5）\n");
// %1: the file, %2: the characters.
inline const QString kImportMarksJoined = QStringLiteral(
    "%1: 残されたバイトの印（点字の文字）が後の文字と合わせて別の文字として読まれるため、"
    "このままでは保存できません: %2\n");
inline const QString kImportFileSkipped =
    QStringLiteral("%1: 保存できない文字があるため取り込みません\n");
// %1: the date, %2: the file.
inline const QString kImportDayExists =
    QStringLiteral("%1: この日には既に日記があります（上書きしません）: %2\n");
inline const QString kImportEmpty = QStringLiteral("%1: 空のファイルです（取り込みません）\n");
// %1: the date, %2: the file, %3: the system's reason.
inline const QString kDayWriteFailed =
    QStringLiteral("%1: 保存できませんでした: %2（%3）\nこの日のファイルは元のままです。\n");
// %1: how many.
inline const QString kImported = QStringLiteral("取り込んだ日: %1日\n");
inline const QString kNotYetImported = QStringLiteral("まだ取り込んでいないファイル: %1個\n");
inline const QString kNotImported = QStringLiteral("取り込まなかったファイル: %1個\n");

// repassword. %1: how many.
inline const QString kWouldChange = QStringLiteral("新しいパスワードに変える日: %1日\n");
inline const QString kChanged = QStringLiteral("新しいパスワードに変えた日: %1日\n");
inline const QString kAlreadyNew = QStringLiteral("既に新しいパスワードの日: %1日\n");
inline const QString kDryRun =
    QStringLiteral("（確認のみ。変更するには --apply を指定してください）\n");
inline const QString kChangeStopped = QStringLiteral("残りの %1日は変更していません。\n");
inline const QString kDayToChange = QStringLiteral("  %1\n");

// check. %1: the file.
inline const QString kCheckNotDayFile = QStringLiteral("日記ファイルではない名前: %1\n");
inline const QString kCheckTemporary = QStringLiteral("保存の途中で残った一時ファイル: %1\n");
// %1: the data folder.
inline const QString kCheckSharedFolder = QStringLiteral(
    "警告: データ用フォルダにほかのユーザーも入れます: %1\n"
    "  chmod 700 で自分だけが使えるようにしてください。\n");
// %1: how many.
inline const QString kCheckSharedFiles = QStringLiteral(
    "警告: ほかのユーザーも読める（または書ける）日記ファイル: %1 個\n"
    "  chmod 600 で自分だけが読めるようにしてください（ウィンドウで開いた日はそうなります）。\n");
inline const QString kCheckSharedMore = QStringLiteral("  …ほか %1 個\n");
inline const QString kCheckExportLeftover = QStringLiteral(
    "中断した書き出しの残り（平文の日記）: %1\n"
    "  同じ書き出し先にもう一度書き出すと削除されます。不要なら削除してください。\n");
inline const QString kCheckFolder = QStringLiteral("日記ファイルの名前のフォルダ: %1\n");
// %1: the file, %2: why.
inline const QString kCheckDamaged = QStringLiteral("壊れた日記ファイル: %1（%2）\n");
inline const QString kCheckEmpty = QStringLiteral("空");
inline const QString kCheckOddLength = QStringLiteral("長さが奇数");
inline const QString kCheckNotHex = QStringLiteral("%1 文字目が16進数字ではありません");
inline const QString kCheckTooShort = QStringLiteral("パスワード欄より短い");
// %1: the file, %2: the system's reason.
inline const QString kCheckUnreadable = QStringLiteral("読めない日記ファイル: %1（%2）\n");
// %1: the files, %2: the one the window reads.
inline const QString kCheckTwoSpellings =
    QStringLiteral("同じ日の日記ファイルが複数あります: %1（ウィンドウが読むのは %2）\n");
// %1: how many files.
inline const QString kCheckWhole = QStringLiteral("問題はありません（日記ファイル %1 個）\n");
inline const QString kCheckFaults = QStringLiteral("問題: %1 件\n");

// check: a second version of a day. %1: the file, %2: the day.
inline const QString kCheckConflictCopy = QStringLiteral(
    "同期の競合コピー: %1（%2 の別の版。velmora-tool conflicts で見比べて一つにできます）\n");

// conflicts.
inline const QString kConflictsNone = QStringLiteral("競合コピーはありません。\n");
// %1: the day, %2: how many versions.
inline const QString kConflictDay = QStringLiteral("%1: %2つの版があります\n");
// %1: the number, %2: the file, %3: when it was last changed.
inline const QString kConflictDayFile = QStringLiteral("  [%1] %2（この日のファイル、%3 更新）\n");
inline const QString kConflictCopy = QStringLiteral("  [%1] %2（%3 更新）\n");
// %1: the number, %2: the reason.
inline const QString kConflictUnreadable = QStringLiteral("  [%1] を読めません（%2）\n");
inline const QString kConflictNotOpened = QStringLiteral("  [%1] はどのパスワードでも開けません\n");
// %1, %2: the numbers of the two versions.
inline const QString kConflictCompare =
    QStringLiteral("  [%1] と [%2] の違い（- は [%1] だけ、+ は [%2] だけにある行）:\n");
inline const QString kConflictSame = QStringLiteral("  [%1] と [%2] は同じ内容です\n");
// %1: the day as yyyy-mm-dd.
inline const QString kConflictHowTo = QStringLiteral(
    "  解決するには: velmora-tool conflicts --merge %1 --apply（全部の版を一つの日記に）\n"
    "          または velmora-tool conflicts --keep ファイル名 --apply（一つの版だけを残す）\n");
// %1: the day.
inline const QString kConflictWouldMerge = QStringLiteral("%1: 次の内容の一つの日記にします:\n");
// %1: the day, %2: how many versions, %3: the day's file.
inline const QString kConflictMerged = QStringLiteral("%1: %2つの版を一つにしました: %3\n");
// %1: the day, %2: the file kept.
inline const QString kConflictWouldKeep = QStringLiteral("%1: %2 を残し、ほかの版を削除します\n");
inline const QString kConflictKept = QStringLiteral("%1: %2 を残し、ほかの版を削除しました\n");
// %1: the file.
inline const QString kConflictWouldRemove = QStringLiteral("  削除する版: %1\n");
// %1: the day.
inline const QString kConflictNotMerged =
    QStringLiteral("%1: 開けない版があるため一つにしません（--keep で一つを残せます）\n");
// %1: the name given.
inline const QString kConflictNoSuchVersion =
    QStringLiteral("%1 はどの日の版でもありません。velmora-tool conflicts で一覧を表示します。\n");
inline const QString kConflictKeepOrMerge =
    QStringLiteral("--keep と --merge は一緒に指定できません。\n");
inline const QString kConflictKeepTakesNoDay =
    QStringLiteral("--keep では日付を指定しません（日はファイル名で決まります）。\n");
// %1: the text given.
inline const QString kConflictBadDay =
    QStringLiteral("日付が正しくありません: %1（1979-01-01〜2078-12-31 の yyyy-mm-dd）\n");
// %1: the day, %2: the file, %3: the system's reason.
inline const QString kConflictRemoveFailed =
    QStringLiteral("%1: 版を削除できませんでした: %2（%3）\n");

// stats. %1: year, %2: days.
inline const QString kStatsYear = QStringLiteral("%1年  %2日\n");
// %1: month, %2: days.
inline const QString kStatsMonth = QStringLiteral("  %1月  %2日\n");
inline const QString kStatsTotal = QStringLiteral("合計  %1日\n");
// %1: days, %2: first day, %3: last day.
inline const QString kStatsLongest = QStringLiteral("最長の連続: %1日（%2〜%3）\n");
inline const QString kStatsCurrent = QStringLiteral("現在の連続: %1日（%2〜%3）\n");
inline const QString kStatsNoCurrent = QStringLiteral("現在の連続: 0日\n");
inline const QString kStatsNoDays = QStringLiteral("日記はまだありません。\n");

// on-this-day. %1: mm/dd.
inline const QString kNoDayThisDate = QStringLiteral("%1 の日記はありません。\n");

}  // namespace velmora::tool::texts
