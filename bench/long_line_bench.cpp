// SPDX-License-Identifier: GPL-3.0-or-later
// Long lines in the real window, beside ordinary text of the same size.
//
// A day holding one line of a million characters without a space or any other place to break
// is shown (the click onto it and the box's first paint), saved (the click away) and loaded
// again; beside it, a day holding a line of the same number of characters of ordinary spaced
// words goes through the same clicks. A second pair pastes a megabyte of digits into an empty
// day's box, beside a paste of the same size of spaced text. Text layout that looks for a word
// boundary first, and breaks anywhere only when it finds none, is quadratic in the length of a
// line without one: the targets are ratios of the medians of the two.

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_platform.h"
#include "bench_stats.h"
#include "common/memory_return.h"
#include "diary_fixture.h"
#include "ratio_line.h"
#include "window/form1.h"
#include "window/form1_layout.h"
#include "window/month_view.h"

using namespace velmora;
using namespace velmora::bench;

namespace {

constexpr double kTarget = 3;

// Ordinary text of the same length, as one line too: a line is laid out whole, while lines
// apart are laid out only as they come into view.
QString spacedText(qsizetype characters) {
    static const char* const words[] = {"today", "the",  "rain", "kept", "on", "and",
                                        "I",     "read", "a",    "book", "at", "home"};
    QString text;
    text.reserve(characters + 16);
    for (unsigned i = 0; text.size() < characters; ++i)
        text += QString::fromLatin1(words[(i * 7) % std::size(words)]) + u' ';
    text.truncate(characters);
    return text;
}

// Lets every window paint what the last step left to paint.
void settle() {
    QCoreApplication::processEvents();
    QTest::qWait(30);
}

struct Timings {
    double day = 0;    // median seconds to show, save and load the day
    double paste = 0;  // median seconds to paste into an empty day and show it
};

Timings measure(const QString& dayText, const QString& pasted, int repetitions) {
    QTemporaryDir dir;
    const QString data = dir.path() + QStringLiteral("/data");
    QDir(dir.path()).mkdir(QStringLiteral("data"));
    const QDate measuredDay = kToday.addDays(1), emptyDay = kToday.addDays(2);
    if (!writeEntry(data, kToday, QStringLiteral("a short day")) ||
        !writeEntry(data, measuredDay, dayText))
        std::exit(2);

    BenchPlatform platform(kToday, QString::number(kPassword));
    Form1 form(platform, dir.path());
    if (!form.Form_Load()) std::exit(2);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) std::exit(2);
    auto* calendar = form.findChild<MonthView*>(QStringLiteral("MonthView1"));
    auto* text1 = form.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
    // The box paints at once, so that its layout is part of what is measured.
    auto clickAndPaint = [&](QDate day) {
        const QPoint at = calendar->cellRect(day).center();
        QWidget* cells = calendar->childAt(at);
        if (!cells) std::exit(2);
        QTest::mouseClick(cells, Qt::LeftButton, {}, cells->mapFrom(calendar, at));
        if (calendar->selectedDate() != day) std::exit(2);
        text1->viewport()->repaint();
    };

    std::vector<double> days, pastes;
    for (int r = 0; r < repetitions; ++r) {
        days.push_back(secondsOf([&] {
            clickAndPaint(measuredDay);  // load and show
            clickAndPaint(kToday);       // save
            clickAndPaint(measuredDay);  // load again
        }));
        clickAndPaint(kToday);
        settle();

        clickAndPaint(emptyDay);
        QApplication::clipboard()->setText(pasted);
        text1->setFocus();
        pastes.push_back(secondsOf([&] {
            text1->paste();
            text1->viewport()->repaint();
        }));
        if (text1->document()->characterCount() < pasted.size() / 2) {
            std::fprintf(stderr, "the paste did not arrive\n");
            std::exit(2);
        }
        text1->clear();  // the empty day stays empty
        clickAndPaint(kToday);
        settle();
    }
    return {median(days), median(pastes)};
}

}  // namespace

int main(int argc, char** argv) {
    returnLargeBlocksAtOnce();  // as the program's own start does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(layout::windowFont());

    // "--quick": a short line and one run, to check that the benchmark works at all;
    // "--characters=N" for another length, "--repetitions=N" for more runs.
    const QStringList args = QCoreApplication::arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    const qsizetype characters =
        countArgument(args, QStringLiteral("characters"), quick ? 20'000 : 1'000'000);
    const int repetitions = countArgument(args, QStringLiteral("repetitions"), quick ? 1 : 3);

    const QString spaced = spacedText(characters);
    const Timings ordinary = measure(spaced, spaced, repetitions);
    const Timings unbroken =
        measure(QString(characters, u'x'), QString(characters, u'7'), repetitions);
    std::printf(
        "%lld characters: a day of spaced text %.2f ms, of one unbroken line %.2f ms; "
        "pasting spaced text %.2f ms, digits %.2f ms\n",
        static_cast<long long>(characters), ordinary.day * 1e3, unbroken.day * 1e3,
        ordinary.paste * 1e3, unbroken.paste * 1e3);
    printRatio("longline/day vs spaced text", unbroken.day / ordinary.day, Bound::AtMost, kTarget);
    printRatio("longline/paste vs spaced text", unbroken.paste / ordinary.paste, Bound::AtMost,
               kTarget);
    return 0;
}
