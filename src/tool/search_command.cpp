// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/cp932.h"
#include "tool/command.h"
#include "tool/day_walk.h"
#include "tool/exit_status.h"
#include "tool/text_width.h"
#include "tool/tool_help.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

// Prints the diary lines that hold a given text, each behind the date of its day. runSearch
// settles the arguments and the form of the sought text first, then lists the day files, gets the
// passwords, and hands a callback to the walk over the days, which opens them and passes each text
// in. The exit status tells a full search from one that left days out. searchCommand declares the
// command's options and help and names runSearch as its entry.
int runSearch(const CommandContext& context) {
    const ToolArgs& args = context.args;
    if (args.positionals.isEmpty() || args.positionals.first().isEmpty()) {
        context.fail(texts::kMissingArgument.arg(QStringLiteral("TEXT")));
        return exit_status::kUsage;
    }
    if (args.positionals.size() > 1) {
        context.fail(texts::kUnexpectedArgument.arg(args.positionals[1]));
        return exit_status::kUsage;
    }
    const bool ignoreWidth = args.flags.contains(QStringLiteral("--ignore-width"));
    // Sought as the diary stores it: a WAVE DASH typed in a terminal is the FULLWIDTH TILDE the
    // code page keeps.
    QString needle = cp932::roundTrip(args.positionals.first());
    // Both sides of the comparison must be folded alike: a needle of ａ becomes a here, and could
    // never match a text left unfolded.
    if (ignoreWidth) needle = foldWidth(needle);

    const auto days = context.dayFiles();
    if (!days) return context.fail(days.error());
    // An empty diary is no error, and it ends here before a password is needed.
    if (days->isEmpty()) return exit_status::kOk;
    const auto passwords = context.passwords();
    if (!passwords) return context.fail(passwords.error());

    OutBuffer out(context.io);
    const int leftOut =
        forEachOpenedDay(context, *days, *passwords, [&](const DayFile& day, OpenedDay&& opened) {
            const QString text = opened.entryText();
            const QString folded = ignoreWidth ? foldWidth(text) : QString();
            const QString& haystack = ignoreWidth ? folded : text;
            // One look at the whole text spares splitting a day without a hit.
            if (!haystack.contains(needle)) return;
            // The joined text's lines are separated by CR LF and by nothing else.
            const QString prefix = labelOf(day.date) + QStringLiteral(": ");
            const QStringList lines = text.split(QStringLiteral("\r\n"));
            const QStringList foldedLines =
                ignoreWidth ? folded.split(QStringLiteral("\r\n")) : QStringList();
            // Folding leaves CR and LF alone, so both lists have the same length and index i means
            // the same line in each. A line may shrink (ｶﾞ to ガ), which is why the original is
            // printed.
            for (qsizetype i = 0; i < lines.size(); ++i)
                if ((ignoreWidth ? foldedLines[i] : lines[i]).contains(needle))
                    out.add(prefix + lines[i] + u'\n');
        });
    // Asked before leftOut is judged, so that an interrupted walk isn't reported as complete.
    if (context.interrupted()) return context.endInterrupted();
    return leftOut == 0 ? exit_status::kOk : exit_status::kIncomplete;
}

const Command& searchCommand() {
    static const Command command{
        .name = QStringLiteral("search"),
        .arguments = QStringLiteral("TEXT"),
        .summary = QStringLiteral("TEXT を含む行を古い日から表示する"),
        .options = {{QStringLiteral("--ignore-width")},
                    {QStringLiteral("--password-file"), CommandOption::Value}},
        .help = QStringLiteral(
                    "使い方: velmora-tool search [--ignore-width] [--password-file FILE] TEXT\n"
                    "\n"
                    "TEXT を含む行を「yyyy/mm/dd: 行」の形で、古い日から順に表示します。\n"
                    "\n"
                    "  --ignore-width         全角と半角を区別しない（ａ と a、ｶ と カ）\n"
                    "  --password-file FILE   パスワードを読むファイル\n"
                    "\n") +
                help::kPasswords + QStringLiteral("\n") + help::kCommon,
        .run = runSearch,
    };
    return command;
}

}  // namespace velmora::tool
