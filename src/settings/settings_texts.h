// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The messages of the settings file, exactly as the user sees them.
namespace velmora::texts {

inline const QString kSettingsSaveErrorTitle = QStringLiteral("設定保存エラー");

// %1: the file, %2: the system's reason.
inline const QString kSettingsSaveFailed = QStringLiteral(
    "設定ファイルを保存できませんでした。\r\n\r\nファイル: %1\r\n理由: %2\r\n\r\n"
    "今回の文字サイズとウィンドウの大きさは、次の起動には引き継がれません。");

inline const QString kSettingsReadErrorTitle = QStringLiteral("設定読み込みエラー");

// %1: the file, %2: the reason.
inline const QString kSettingsUnreadable = QStringLiteral(
    "設定ファイルを読み込めませんでした。\r\n\r\nファイル: %1\r\n理由: %2\r\n\r\n"
    "文字サイズとウィンドウの大きさは初めの値で開きます。この名前のものは、"
    "次に起動するまで上書きしません。");

}  // namespace velmora::texts
