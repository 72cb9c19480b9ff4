// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The captions and messages of the day entry files, exactly as the user sees them.
namespace velmora::texts {

inline const QString kSaving = QStringLiteral("Ｓａｖｉｎｇ．．．");
inline const QString kLoading = QStringLiteral("Ｌｏａｄｉｎｇ．．．");
inline const QString kPasswordPrompt = QStringLiteral("パスワードを入力してください");
inline const QString kPasswordPromptTitle = QStringLiteral("パスワード");
inline const QString kWrongPassword = QStringLiteral("パスワードが違います");
inline const QString kWrongPasswordTitle = QStringLiteral("パスワードエラー");

inline const QString kSaveErrorTitle = QStringLiteral("保存エラー");
inline const QString kLoadErrorTitle = QStringLiteral("読み込みエラー");

// %1: the file, %2: the system's reason.
inline const QString kSaveFailed = QStringLiteral(
    "日記を保存できませんでした。\r\n\r\nファイル: %1\r\n理由: %2\r\n\r\n"
    "書いた内容は画面に残っています。");
inline const QString kDeleteFailed = QStringLiteral(
    "空になった日の日記ファイルを削除できませんでした。\r\n\r\nファイル: %1\r\n理由: %2");
// %1: the characters, %2: the file.
inline const QString kUnencodable = QStringLiteral(
    "次の文字は日記に保存できません: %1\r\n\r\nファイル: %2\r\n\r\n"
    "この文字を消すか、別の文字に置き換えてください。"
    "書いた内容は画面に残っています。");
// %1: the file, %2: the system's reason.
inline const QString kReadFailed = QStringLiteral(
    "日記ファイルを読み込めませんでした。\r\n\r\nファイル: %1\r\n理由: %2\r\n\r\n"
    "このファイルは、次に起動するまで上書きも削除もしません。");
// %1: the file.
inline const QString kDamaged = QStringLiteral(
    "日記ファイルが壊れているか、日記のファイルではありません。\r\n\r\nファイル: %1\r\n\r\n"
    "このファイルは、次に起動するまで上書きも削除もしません。");
// %1: the file.
inline const QString kUnreadableNotOverwritten = QStringLiteral(
    "この日の日記ファイルは読み込めなかったため、上書きしません。\r\n\r\nファイル: %1\r\n\r\n"
    "書いた内容は画面に残っています。");

// A day's file changed elsewhere (a synchroniser brought in another computer's version) while
// the window showed it. Told without waiting for an answer. %1: the day, %2: the day's file.
inline const QString kChangedElsewhereTitle = QStringLiteral("ほかの場所での変更");
// %3: the copy that holds the text written here.
inline const QString kKeptBoth = QStringLiteral(
    "%1 の日記は、表示している間にほかの場所（同期しているほかのコンピュータなど）で"
    "変更されていました。両方の版を残しました。\r\n\r\n"
    "この日のファイル（ほかの場所の版）: %2\r\nここで書いた版: %3\r\n\r\n"
    "二つを見比べて一つにするには、velmora-tool conflicts を使ってください。");
inline const QString kEmptiedButChangedElsewhere = QStringLiteral(
    "%1 の日記は、表示している間にほかの場所で変更されていたため、"
    "ここで空にしても削除しませんでした。\r\n\r\nファイル: %2");
inline const QString kSavedOverDeletion = QStringLiteral(
    "%1 の日記は、表示している間にほかの場所で削除されていましたが、"
    "ここで書いた内容を保存しました。\r\n\r\nファイル: %2");
inline const QString kChangedElsewhereWhileEditing = QStringLiteral(
    "%1 の日記が、ほかの場所で変更されました。\r\n\r\nファイル: %2\r\n\r\n"
    "ここで書いている内容は、この日を離れるときに別のファイルとして保存し、"
    "両方の版を残します。");
inline const QString kChangedElsewhereNotOpened = QStringLiteral(
    "%1 の日記が、ほかの場所で変更されましたが、今のパスワードでは開けません。\r\n\r\n"
    "ファイル: %2\r\n\r\n画面の内容はそのままにし、このファイルには上書きしません。");

}  // namespace velmora::texts
