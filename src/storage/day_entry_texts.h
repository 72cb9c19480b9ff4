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

}  // namespace velmora::texts
