#pragma once

#include <QString>

// The messages of the settings file, exactly as the user sees them.
namespace velmora::texts {

inline const QString kSettingsSaveErrorTitle = QStringLiteral("設定保存エラー");

// %1: the file, %2: the system's reason.
inline const QString kSettingsSaveFailed = QStringLiteral(
    "設定ファイルを保存できませんでした。\r\n\r\nファイル: %1\r\n理由: %2\r\n\r\n"
    "今回の文字サイズとウィンドウの大きさは、次の起動には引き継がれません。");

}  // namespace velmora::texts
