// SPDX-License-Identifier: GPL-3.0-or-later
#include <QMap>

#include "tool/command.h"
#include "tool/day_runs.h"
#include "tool/day_walk.h"
#include "tool/exit_status.h"
#include "tool/tool_help.h"
#include "tool/tool_texts.h"

namespace velmora::tool {

// Two commands that work on the dates of the day files: one counts days and runs of days, the
// other prints the entries of one month and day from every year that has them. runStats needs
// nothing but the file dates, so it asks for no password and opens no entry. runOnThisDay narrows
// the files by date first, and gets passwords and opens entries for the remaining ones only. Each
// has a declaration below that ties its name, options and help to its function.
int runStats(const CommandContext& context) {
    if (!context.args.positionals.isEmpty()) {
        context.fail(texts::kUnexpectedArgument.arg(context.args.positionals.first()));
        return exit_status::kUsage;
    }
    const auto days = context.dayFiles();
    if (!days) return context.fail(days.error());
    OutBuffer out(context.io);
    // Returns before the runs are worked out, since without a date there is no first or last day
    // to label.
    if (days->isEmpty()) {
        out.add(texts::kStatsNoDays);
        return exit_status::kOk;
    }
    QList<QDate> dates;
    dates.reserve(days->size());
    // Year, then month, then the number of days. QMap iterates in key order, so years and months
    // are printed ascending whatever the order of the files, and a month without entries has no
    // key and gets no line.
    QMap<int, QMap<int, int>> perMonthOfYear;
    for (const DayFile& day : *days) {
        dates << day.date;
        int year = 0, month = 0;
        day.date.getDate(&year, &month, nullptr);
        // A missing year or month starts at zero when first indexed. 2023-12-31, 2024-01-01 and
        // 2024-01-02 give 2023: {12: 1} and 2024: {1: 2}.
        ++perMonthOfYear[year][month];
    }
    for (auto year = perMonthOfYear.cbegin(); year != perMonthOfYear.cend(); ++year) {
        // Summed ahead of the month loop because the year's line comes first: months with 2 and 5
        // days print a year of 7, then the two months.
        int total = 0;
        for (int n : year.value()) total += n;
        out.add(texts::kStatsYear.arg(year.key()).arg(total));
        for (auto month = year.value().cbegin(); month != year.value().cend(); ++month)
            out.add(
                texts::kStatsMonth.arg(month.key(), 2, 10, QLatin1Char('0')).arg(month.value()));
    }
    out.add(texts::kStatsTotal.arg(dates.size()));
    const DayRun longest = longestRun(dates);
    out.add(texts::kStatsLongest.arg(longest.length())
                .arg(labelOf(longest.first), labelOf(longest.last)));
    const DayRun current = currentRun(dates, context.io.today());
    // A run of length 0 has no days to name, so it gets a text of its own without labels.
    out.add(current.length() == 0 ? texts::kStatsNoCurrent
                                  : texts::kStatsCurrent.arg(current.length())
                                        .arg(labelOf(current.first), labelOf(current.last)));
    return exit_status::kOk;
}

// The month and day come from the argument or, without one, from today. They pick the files by
// name date, and only then are the passwords fetched and the picked days opened.
int runOnThisDay(const CommandContext& context) {
    const ToolArgs& args = context.args;
    if (args.positionals.size() > 1) {
        context.fail(texts::kUnexpectedArgument.arg(args.positionals[1]));
        return exit_status::kUsage;
    }
    int month = context.io.today().month(), dayOfMonth = context.io.today().day();
    if (!args.positionals.isEmpty()) {
        const QString given = args.positionals.first();
        // Any leap year accepts every month and day that some year has.
        const QDate date =
            QDate::fromString(QStringLiteral("2000-") + given, QStringLiteral("yyyy-MM-dd"));
        // The length check holds the argument to the full mm-dd form: 02-29 passes because 2000 is
        // a leap year, 02-30 is no date, and 3-1 is refused for its three characters alone.
        if (given.size() != 5 || !date.isValid()) {
            context.fail(texts::kBadMonthDay.arg(given));
            return exit_status::kUsage;
        }
        month = date.month();
        dayOfMonth = date.day();
    }
    const auto all = context.dayFiles();
    if (!all) return context.fail(all.error());
    // The year plays no part in the match, so 02-29 finds entries of leap years only.
    QList<DayFile> days;
    for (const DayFile& day : *all)
        if (day.date.month() == month && day.date.day() == dayOfMonth) days << day;
    const QString monthDay = QStringLiteral("%1/%2")
                                 .arg(month, 2, 10, QLatin1Char('0'))
                                 .arg(dayOfMonth, 2, 10, QLatin1Char('0'));
    // Finding no entry for the date counts as success, and no password is asked for to learn it.
    if (days.isEmpty()) {
        context.io.out(texts::kNoDayThisDate.arg(monthDay));
        return exit_status::kOk;
    }
    const auto passwords = context.passwords();
    if (!passwords) return context.fail(passwords.error());
    OutBuffer out(context.io);
    bool first = true;
    const int leftOut =
        forEachOpenedDay(context, days, *passwords, [&](const DayFile& day, OpenedDay&& opened) {
            // The blank line goes before every day but the first one opened. As the flag changes
            // only in here, a day that could not be opened leaves no stray blank line.
            if (!first) out.add(QStringLiteral("\n"));
            first = false;
            // Entry lines end in CR LF, the output's in LF: a day of "a", CR LF, "b" is printed as
            // two plain lines.
            out.add(QStringLiteral("== ") + labelOf(day.date) + QStringLiteral(" ==\n") +
                    opened.entryText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")) +
                    u'\n');
        });
    if (context.interrupted()) return context.endInterrupted();
    return leftOut == 0 ? exit_status::kOk : exit_status::kIncomplete;
}

// With no options declared, runCommandLine refuses every option but --diary and the help request
// before runStats is reached.
const Command& statsCommand() {
    static const Command command{
        .name = QStringLiteral("stats"),
        .arguments = QString(),
        .summary = QStringLiteral("月ごと・年ごとの日数と連続日数を表示する"),
        .options = {},
        .help = QStringLiteral("使い方: velmora-tool stats\n"
                               "\n"
                               "年ごと・月ごとの日記の日数、最長の連続日数、今日（または昨日）まで"
                               "続く連続日数を、\n"
                               "ファイル名だけから表示します。パスワードは要りません。\n"
                               "\n") +
                help::kCommon,
        .run = runStats,
    };
    return command;
}

const Command& onThisDayCommand() {
    static const Command command{
        .name = QStringLiteral("on-this-day"),
        .arguments = QStringLiteral("[mm-dd]"),
        .summary = QStringLiteral("各年の同じ日の日記を表示する"),
        .options = {{QStringLiteral("--password-file"), CommandOption::Value}},
        .help = QStringLiteral("使い方: velmora-tool on-this-day [--password-file FILE] [mm-dd]\n"
                               "\n"
                               "各年の同じ月日（省略時は今日）の日記を古い年から表示します。\n"
                               "\n") +
                help::kPasswords + QStringLiteral("\n") + help::kCommon,
        .run = runOnThisDay,
    };
    return command;
}

}  // namespace velmora::tool
