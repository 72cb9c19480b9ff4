// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The window's captions and messages, exactly as the user sees them.
namespace velmora::texts {

inline const QString kWindowCaption = QStringLiteral("ヴェルモラ（Velmora）");
inline const QString kProgramName = QStringLiteral("ヴェルモラ");

inline const QString kPasswordLabel = QStringLiteral("パスワード");
inline const QString kFontSizeLabel = QStringLiteral("文字サイズ");
inline const QString kLineCountLabel = QStringLiteral("ロード時の行数");
inline const QString kFontSizeDesignText = QStringLiteral("9");

inline const QString kNoDataFolder =
    QStringLiteral("データ用フォルダがありません。\r\nフォルダを作成します");
inline const QString kNoDataFolderTitle = QStringLiteral("フォルダが見つかりません");

inline const QString kDataFolderUnusableTitle = QStringLiteral("データ用フォルダを使えません");
// %1: the path.
inline const QString kDataFolderIsFile = QStringLiteral(
    "データ用フォルダの場所に、フォルダではなくファイルがあります。\r\n\r\n場所: %1\r\n\r\n"
    "このままでは日記を保存できないため、終了します。このファイルを別の場所へ移してから、"
    "もう一度起動してください。");
// %1: the path, %2: the system's reason.
inline const QString kDataFolderNotCreated = QStringLiteral(
    "データ用フォルダを作成できませんでした。\r\n\r\n場所: %1\r\n理由: %2\r\n\r\n"
    "このままでは日記を保存できないため、終了します。");

inline const QString kCloseUnsaved = QStringLiteral(
    "日記を保存できませんでした。\r\nこのまま閉じると、画面の内容は失われます。\r\n閉じますか？");
inline const QString kCloseUnsavedTitle = QStringLiteral("終了の確認");

// Written to standard error when the session ended and a save failed.
inline const QString kLostAtSessionEnd =
    QStringLiteral("セッションが終了するため、保存できなかった内容は失われました。");
inline const QString kSessionEndTitle = QStringLiteral("セッションの終了");

inline const QString kRefusedCharactersTitle = QStringLiteral("入力できない文字");
// %1: the characters, each with its code.
inline const QString kRefusedCharacters = QStringLiteral(
    "次の文字は日記に保存できないため、入力しませんでした:\r\n%1\r\n\r\n"
    "日記は日本語の文字コード（シフトJIS）で保存されます。この文字コードにない文字は、"
    "別の文字に置き換えてください。");

// After the first characters named. %1: how many more.
inline const QString kMoreRefusedCharacters = QStringLiteral("…ほか %1 文字");

// The digits are not named: they are part of the password.
inline const QString kRefusedPasswordDigits = QStringLiteral(
    "全角の数字や、半角のスペース以外の空白はパスワードに使えないため、入力しませんでした。"
    "\r\n\r\n"
    "パスワードは半角の数字で入力してください。");

// %1: the data folder.
inline const QString kAlreadyRunning = QStringLiteral(
    "ヴェルモラは既にこのフォルダで起動しています。\r\n\r\nデータ用フォルダ: %1\r\n\r\n"
    "起動しているウィンドウで日記を続けてください。");
// %1: the data folder, %2: the reason.
inline const QString kLockFailed = QStringLiteral(
    "このフォルダで起動できませんでした。\r\n\r\n"
    "ほかに起動中のヴェルモラがないかを確かめられません。\r\n場所: %1\r\n理由: %2\r\n\r\n"
    "データ用フォルダを読み取れるようにしてから（ネットワーク上のフォルダなら、"
    "ファイルのロックが使えるようにしてから）、もう一度起動してください。");

inline const QString kReadOnlyDiaryTitle = QStringLiteral("読み取り専用");
// %1: the data folder, %2: the reason.
inline const QString kReadOnlyDiary = QStringLiteral(
    "データ用フォルダに書き込めないため、日記は読むだけになります。"
    "変更した内容は保存できません。\r\n\r\n場所: %1\r\n理由: %2");

inline const QString kOk = QStringLiteral("OK");
inline const QString kCancel = QStringLiteral("キャンセル");
inline const QString kYes = QStringLiteral("はい");
inline const QString kNo = QStringLiteral("いいえ");

}  // namespace velmora::texts
