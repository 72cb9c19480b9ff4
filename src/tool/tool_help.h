// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The parts of velmora-tool's help that the overview and the commands' own help share.
namespace velmora::tool::help {

inline const QString kCommon = QStringLiteral(
    "共通のオプション:\n"
    "  --diary DIR            日記のフォルダ（省略時は現在のフォルダ）\n"
    "  -h, --help             この説明を表示する\n");

inline const QString kPasswords = QStringLiteral(
    "パスワードはコマンドラインでは受け取りません。端末で入力（画面には表示しません）するか、\n"
    "--password-file FILE で1行に1つずつ書いたファイルを渡します。複数書くと、日ごとに順に\n"
    "試します。空の行と 0 は「パスワードなし」です。パスワードは半角の数字で、ファイルは UTF-8\n"
    "（または ASCII）です。全角の数字や、スペースとタブ以外の空白（ノーブレークスペース、全角\n"
    "スペース）、UTF-16 のファイルは、別のパスワードとして読まれないよう受け付けません。\n"
    "ほかのユーザーが読めるファイルには警告します（chmod 600）。\n");

// The overview's parts before and after its list of commands, which the commands' own
// declarations make.
inline const QString kToolBeforeCommands = QStringLiteral(
    "使い方: velmora-tool COMMAND [オプション]\n"
    "\n"
    "ヴェルモラの日記を端末から扱います。\n"
    "\n"
    "コマンド:\n");

inline const QString kToolAfterCommands =
    QStringLiteral(
        "\n"
        "各コマンドの説明: velmora-tool COMMAND --help\n"
        "\n") +
    kCommon +
    QStringLiteral(
        "\n"
        "終了コード:\n"
        "  0  成功（check では問題なし）\n"
        "  1  終わったが、含められなかった日やファイルがある（check では問題あり）\n"
        "  2  コマンド、オプション、日付、パスワードの指定の誤り\n"
        "  3  日記のフォルダまたはデータ用フォルダがない、読めない\n"
        "  4  日記がウィンドウで開かれている、またはデータ用フォルダをロックできない\n"
        "  5  書き込み（標準出力を含む）に失敗した、または書き出し先が既にある\n"
        "  128+シグナル番号  Ctrl+C（130）や SIGTERM（143）で途中で止めた\n");

}  // namespace velmora::tool::help
