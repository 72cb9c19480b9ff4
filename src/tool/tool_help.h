// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The help of velmora-tool and of each command, as --help prints it.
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

inline const QString kTool =
    QStringLiteral(
        "使い方: velmora-tool COMMAND [オプション]\n"
        "\n"
        "ヴェルモラの日記を端末から扱います。\n"
        "\n"
        "コマンド:\n"
        "  search TEXT            TEXT を含む行を古い日から表示する\n"
        "  export                 日記を txt、md、html、json に書き出す\n"
        "  import FILES...        yyyy-mm-dd.txt（.md）を日記に取り込む\n"
        "  repassword             日記のパスワードをまとめて変える\n"
        "  check                  データ用フォルダに壊れたファイルや余分なファイルがないか調べる\n"
        "  stats                  月ごと・年ごとの日数と連続日数を表示する\n"
        "  on-this-day [mm-dd]    各年の同じ日の日記を表示する\n"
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

inline const QString kSearch =
    QStringLiteral(
        "使い方: velmora-tool search [--ignore-width] [--password-file FILE] TEXT\n"
        "\n"
        "TEXT を含む行を「yyyy/mm/dd: 行」の形で、古い日から順に表示します。\n"
        "\n"
        "  --ignore-width         全角と半角を区別しない（ａ と a、ｶ と カ）\n"
        "  --password-file FILE   パスワードを読むファイル\n"
        "\n") +
    kPasswords + QStringLiteral("\n") + kCommon;

inline const QString kExport =
    QStringLiteral(
        "使い方: velmora-tool export --format txt|md|html|json --to PATH [--force]\n"
        "                           [--password-file FILE]\n"
        "\n"
        "開ける日をすべて UTF-8 で書き出します。\n"
        "  txt   PATH のフォルダに1日1ファイル（yyyy-mm-dd.txt）。import で取り込めます\n"
        "  md    PATH のフォルダに1か月1ファイル（yyyy-mm.md）、日ごとに見出し\n"
        "  html  PATH に印刷用の1ページ（ブラウザから PDF に印刷できます）\n"
        "  json  PATH に1日1行の JSON（{\"date\":\"yyyy-mm-dd\",\"text\":\"...\"}）\n"
        "\n"
        "PATH "
        "に既にあるものは上書きしません。既に中身のあるフォルダや既存のファイルへの書き出しは、\n"
        "何も変えずに失敗します。--force を付けると同じ名前のファイルを置き換えます（先にすべての\n"
        "名前を確かめ、同じ名前のフォルダがあれば何も移さずに失敗します）。データ用フォルダの中へは"
        "\n"
        "書き出せません。md では Markdown の記号をエスケープし、日記の各行を1行に保ちます。\n"
        "Ctrl+C "
        "で止めると書き出し先は元のままです。強制終了で残った途中のもの（.PATH.export-XXXXXX\n"
        "など、平文）は、次に同じ書き出し先へ書き出すときに削除します。\n"
        "\n") +
    kPasswords + QStringLiteral("\n") + kCommon;

inline const QString kImport =
    QStringLiteral(
        "使い方: velmora-tool import [--password-file FILE] [--encoding utf-8|shift-jis] FILES...\n"
        "\n"
        "yyyy-mm-dd.txt または yyyy-mm-dd.md のファイル（UTF-8 または "
        "Shift-JIS）を、その日の日記として\n"
        "保存します。パスワードは --password-file の最初の行か、端末で2回入力したものです。\n"
        "既に日記がある日は上書きせず、一覧にします。Shift-JIS "
        "で保存できない文字を含むファイルは、\n"
        "その文字をファイル名・行・桁で示し、取り込みません。NUL バイト（UTF-16 "
        "など）や制御文字を\n"
        "含むファイル、Shift-JIS として読むとかなのない漢字だけになるファイル（Latin-1 "
        "の文字化け）\n"
        "も取り込みません。\n"
        "日記のフォルダにデータ用フォルダがなければ作ります。ウィンドウが開いている間は実行できませ"
        "ん。\n"
        "\n"
        "  --encoding utf-8|shift-jis  ファイルの文字コード（省略時はどちらかを推測する）\n"
        "  --password-file FILE        パスワードを読むファイル（最初の行）\n"
        "\n") +
    kCommon;

inline const QString kRepassword =
    QStringLiteral(
        "使い方: velmora-tool repassword [--apply] [--since yyyy-mm-dd] [--until yyyy-mm-dd]\n"
        "                               [--password-file FILE] [--new-password-file FILE]\n"
        "\n"
        "古いパスワードのどれかで開ける日を、新しいパスワードで保存し直します。--apply を付けない\n"
        "ときは、何をするかを表示するだけで何も変えません。ほかのパスワードの日はそのままにし、\n"
        "日付を一覧にします。\n"
        "\n"
        "  --apply                 実際に変更する\n"
        "  --since, --until        対象の期間（その日を含む）\n"
        "  --password-file FILE    古いパスワード（1行に1つ、複数可）\n"
        "  --new-password-file FILE  新しいパスワード（最初の行）。省略時は端末で2回入力\n"
        "\n") +
    kPasswords + QStringLiteral("\n") + kCommon;

inline const QString kCheck =
    QStringLiteral(
        "使い方: velmora-tool check\n"
        "\n"
        "データ用フォルダのすべてのファイルを調べます: "
        "偶数長の16進数字でない日記ファイル、読めない\n"
        "ファイル、日記ファイルではない名前（同期ソフトの競合コピー、保存の途中で残った一時ファイル"
        "）、\n"
        "同じ日の別の綴り（000513.dia と "
        "000513.DIA）、日記のフォルダに中断した書き出しが残した平文。\n"
        "ほかのユーザーも読めるデータ用フォルダや日記ファイルは警告します。パスワードは要りません。"
        "\n"
        "問題がないときだけ終了コード 0 で終わります。\n"
        "\n") +
    kCommon;

inline const QString kStats =
    QStringLiteral(
        "使い方: velmora-tool stats\n"
        "\n"
        "年ごと・月ごとの日記の日数、最長の連続日数、今日（または昨日）まで続く連続日数を、\n"
        "ファイル名だけから表示します。パスワードは要りません。\n"
        "\n") +
    kCommon;

inline const QString kOnThisDay =
    QStringLiteral(
        "使い方: velmora-tool on-this-day [--password-file FILE] [mm-dd]\n"
        "\n"
        "各年の同じ月日（省略時は今日）の日記を古い年から表示します。\n"
        "\n") +
    kPasswords + QStringLiteral("\n") + kCommon;

}  // namespace velmora::tool::help
