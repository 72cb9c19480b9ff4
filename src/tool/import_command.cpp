// SPDX-License-Identifier: GPL-3.0-or-later
#include <QDir>
#include <QFileInfo>

#include "common/file_system.h"
#include "storage/day_files.h"
#include "storage/entry_codec.h"
#include "tool/command.h"
#include "tool/exit_status.h"
#include "tool/import_text.h"
#include "tool/tool_help.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

namespace {

// Turns text files named after a day into enciphered day files. runImport() checks the arguments
// and the diary folder first, then makes the data folder, takes the writing lock and asks for the
// password, so a command that cannot go on stops before the prompt. Each file then passes a chain
// of checks: a refusal is reported, noted in notImported and the loop moves on, while a failed
// write ends the run. The exit status tells these outcomes apart.
QString native(const QString& path) { return QDir::toNativeSeparators(path); }

QString codePointOf(const QString& character) {
    // A surrogate pair counts as one code point, and an empty string gives 0. Four is the least
    // number of digits: é becomes U+00E9, while U+1F600 keeps its five.
    return QStringLiteral("U+%1")
        .arg(character.toUcs4().value(0), 4, 16, QLatin1Char('0'))
        .toUpper();
}

// The data folder, made private when the diary has none yet: importing is how a new diary may
// begin.
CommandResult<void> ensureDataFolder(const CommandContext& context) {
    const QString data = dataFolderOf(context.diaryFolder);
    // A data folder that is already there is left as it is, with the permissions it has.
    if (QFileInfo(data).isDir()) return {};
    const auto created = createPrivateFolder(data);
    if (created) return {};
    return stopWith(exit_status::kNoDiary,
                    texts::kDataFolderNotMade.arg(native(data), created.error()));
}

}  // namespace

int runImport(const CommandContext& context) {
    const ToolArgs& args = context.args;
    if (args.positionals.isEmpty()) {
        context.fail(texts::kMissingArgument.arg(QStringLiteral("FILES")));
        return exit_status::kUsage;
    }
    // Without --encoding, entryOfTextFile() tries UTF-8 first and falls back to Shift-JIS.
    TextEncoding encoding = TextEncoding::Either;
    if (args.values.contains(QStringLiteral("--encoding"))) {
        const auto named = textEncodingNamed(args.value(QStringLiteral("--encoding")));
        if (!named) {
            context.fail(texts::kBadEncoding.arg(args.value(QStringLiteral("--encoding"))));
            return exit_status::kUsage;
        }
        encoding = *named;
    }
    // Only the data folder may be missing. The diary folder itself has to exist, and this is
    // checked before anything is created.
    if (!QFileInfo(context.diaryFolder).isDir()) {
        context.fail(texts::kNoDiaryFolder.arg(native(context.diaryFolder)));
        return exit_status::kNoDiary;
    }
    if (const auto made = ensureDataFolder(context); !made) return context.fail(made.error());
    // Kept in this local until the function returns, so the exists() test and the write of each
    // day happen under one lock.
    const auto lock = context.lockForWriting();
    if (!lock) return context.fail(lock.error());
    const auto password =
        context.writingPassword(QStringLiteral("--password-file"), texts::kAskImportPassword,
                                texts::kAskImportPasswordAgain);
    if (!password) return context.fail(password.error());

    const DiaryState& tables = tablesSetUpOnce();
    DayFiles files(context.diaryFolder);
    int imported = 0;
    QStringList notImported;
    for (const QString& given : args.positionals) {
        // Looked at between files only, so a day in hand is finished first. The files not reached
        // are the total less both counts: of 10 given, 4 imported and 1 refused leave 5.
        if (context.interrupted()) {
            context.io.out(texts::kImported.arg(imported));
            context.io.out(texts::kNotYetImported.arg(args.positionals.size() - imported -
                                                      notImported.size()));
            return context.endInterrupted();
        }
        // A relative name is resolved against the current folder that io reports; messages still
        // show the name as the user gave it.
        const QString path = QDir(context.io.currentFolder()).absoluteFilePath(given);
        const QString shown = native(given);
        const QDate date = dayOfImportName(QFileInfo(path).fileName());
        // The name's form alone is not enough: 2024-02-30.txt matches the pattern but gives an
        // invalid QDate, and is refused here too.
        if (!date.isValid()) {
            context.fail(texts::kImportBadName.arg(shown));
            notImported << given;
            continue;
        }
        if (!isStorableDate(date)) {
            context.fail(texts::kImportDateOutOfRange.arg(shown));
            notImported << given;
            continue;
        }
        const auto bytes = readWholeFile(path);
        if (!bytes) {
            context.fail(texts::kImportUnreadable.arg(shown, bytes.error()));
            notImported << given;
            continue;
        }
        const ImportedText read = entryOfTextFile(*bytes, encoding);
        const auto& text = read.text;
        if (!text) {
            context.fail(texts::kImportRefused.arg(shown, read.refused));
            notImported << given;
            continue;
        }
        // The line break that ends the file is already dropped, so a file holding a single newline
        // counts as empty.
        if (text->isEmpty()) {
            context.fail(texts::kImportEmpty.arg(shown));
            notImported << given;
            continue;
        }
        const auto unstorable = unstorableCharacters(*text);
        if (!unstorable.isEmpty()) {
            // Each unstorable character is reported before the file is skipped, so one run shows
            // the user all the places to change.
            for (const UnstorableCharacter& c : unstorable)
                context.fail(texts::kImportUnstorable.arg(shown).arg(c.line).arg(c.column).arg(
                    c.character, codePointOf(c.character)));
            context.fail(texts::kImportFileSkipped.arg(shown));
            notImported << given;
            continue;
        }
        const QString entryPath = entryPathOf(date);
        // This also catches two arguments for one day: after 2024-05-01.txt is imported,
        // 2024-05-01.md finds its entry here and is refused.
        if (files.exists(entryPath)) {
            context.fail(
                texts::kImportDayExists.arg(labelOf(date), native(files.resolve(entryPath))));
            notImported << given;
            continue;
        }
        const auto record = plainRecord(*password, *text);
        if (!record) {
            // Kept-byte marks that would read back as one code with what follows them.
            context.fail(texts::kImportMarksJoined.arg(shown, record.error()));
            context.fail(texts::kImportFileSkipped.arg(shown));
            notImported << given;
            continue;
        }
        // The record and the cipher are given the same password; a day whose two differed would
        // not match what repassword writes, which changes both together.
        const auto written = files.write(entryPath, encipher(*record, *password, tables.ENC_TABLE));
        // Unlike a refusal, a failed write stops the loop. Days already written stay, later files
        // are not tried, and kWriteFailed is returned even if earlier files were refused.
        if (!written) {
            context.fail(texts::kDayWriteFailed.arg(labelOf(date), native(files.resolve(entryPath)),
                                                    written.error()));
            context.io.out(texts::kImported.arg(imported));
            return exit_status::kWriteFailed;
        }
        ++imported;
    }
    context.io.out(texts::kImported.arg(imported));
    // One refused file is enough for kIncomplete, however many others were imported.
    if (notImported.isEmpty()) return exit_status::kOk;
    context.io.out(texts::kNotImported.arg(notImported.size()));
    return exit_status::kIncomplete;
}

const Command& importCommand() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. runImport() looks its options up by the same strings as listed here; rename them in
    // both places.
    static const Command command{
        .name = QStringLiteral("import"),
        .arguments = QStringLiteral("FILES..."),
        .summary = QStringLiteral("yyyy-mm-dd.txt（.md）を日記に取り込む"),
        .options = {{QStringLiteral("--password-file"), CommandOption::Value},
                    {QStringLiteral("--encoding"), CommandOption::Value}},
        .help =
            QStringLiteral(
                "使い方: velmora-tool import [--password-file FILE] [--encoding utf-8|shift-jis] "
                "FILES...\n"
                "\n"
                "yyyy-mm-dd.txt または yyyy-mm-dd.md のファイル（UTF-8 または "
                "Shift-JIS）を、その日の日記として\n"
                "保存します。パスワードは --password-file "
                "の最初の行か、端末で2回入力したものです。\n"
                "既に日記がある日は上書きせず、一覧にします。Shift-JIS "
                "で保存できない文字を含むファイルは、\n"
                "その文字をファイル名・行・桁で示し、取り込みません。NUL バイト（UTF-16 "
                "など）や制御文字を\n"
                "含むファイル、Shift-JIS として読むとかなのない漢字だけになるファイル（Latin-1 "
                "の文字化け）\n"
                "も取り込みません。\n"
                "日記のフォルダにデータ用フォルダがなければ作ります。ウィンドウが開いている間は実行"
                "できませ"
                "ん。\n"
                "\n"
                "  --encoding utf-8|shift-jis  ファイルの文字コード（省略時はどちらかを推測する）\n"
                "  --password-file FILE        パスワードを読むファイル（最初の行）\n"
                "\n") +
            help::kCommon,
        .run = runImport,
    };
    return command;
}

}  // namespace velmora::tool
