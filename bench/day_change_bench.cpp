// SPDX-License-Identifier: GPL-3.0-or-later
// The change of day in the real window, beside the entry box's own floor.
//
// Two days of the same month each hold an entry of the same size. A mouse click on the other day
// runs the whole day change (save the day on screen, load the clicked one); beside it, a plain
// QPlainTextEdit of the same size is given the same text and asked for it back. Both are measured
// in turn, in the same process, several times; the target is the median of the ratios of each day
// change to the floor measured right after it, since this machine's speed drifts over seconds.
// Short entries take more turns, their times being the noisier. Sizes far apart show that the day
// change grows with the entry as the widget does, and no faster.

#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bench_platform.h"
#include "bench_stats.h"
#include "common/line_breaks.h"
#include "common/memory_return.h"
#include "diary_fixture.h"
#include "ratio_line.h"
#include "window/form1.h"
#include "window/form1_layout.h"
#include "window/month_view.h"

using namespace velmora;
using namespace velmora::bench;

namespace {

constexpr double kTarget = 1.3;
// Linear work gives 1; a path that is quadratic in the entry's size or line count gives 2.
constexpr double kGrowthTarget = 1.2;

// Lets every window paint what the last measurement left to paint. A window's repaint waits for
// its platform's update timer, so one plain pass of the event loop can leave the floor box's
// repaint to fire inside the next day change's own event pump, and count it there.
void settle() {
    QCoreApplication::processEvents();
    QTest::qWait(30);
}

struct Timings {
    double dayChange = 0;  // median seconds
    double floor = 0;
    double ratio = 0;  // median of each turn's day change over its floor
};

Timings measure(qsizetype entryBytes, int repetitions) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("data"));
    const QDate days[2] = {kToday, kToday.addDays(1)};
    const QString texts[2] = {entryText(entryBytes, 11), entryText(entryBytes, 12)};
    for (int i = 0; i < 2; ++i)
        if (!writeEntry(dir.path() + QStringLiteral("/data"), days[i], texts[i])) std::exit(2);

    BenchPlatform platform(kToday, QString::number(kPassword));
    Form1 form(platform, dir.path());
    if (!form.Form_Load()) std::exit(2);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) std::exit(2);
    auto* calendar = form.findChild<MonthView*>(QStringLiteral("MonthView1"));
    const QPoint centres[2] = {calendar->cellRect(days[0]).center(),
                               calendar->cellRect(days[1]).center()};
    QWidget* cells = calendar->childAt(centres[0]);
    if (!cells) std::exit(2);
    const QPoint at[2] = {cells->mapFrom(calendar, centres[0]),
                          cells->mapFrom(calendar, centres[1])};

    // The floor: the same kind of box, as large as Text1, in a window of its own.
    QPlainTextEdit floorBox;
    floorBox.setFont(form.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->font());
    floorBox.resize(form.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->size());
    floorBox.show();
    if (!QTest::qWaitForWindowExposed(&floorBox)) std::exit(2);
    const QString boxTexts[2] = {fromCrLf(texts[0]), fromCrLf(texts[1])};
    floorBox.setPlainText(boxTexts[0]);

    std::vector<double> dayChanges, floors, ratios;
    for (int r = 0; r < repetitions; ++r) {
        const int to = (r + 1) % 2;  // today is on screen first
        dayChanges.push_back(
            secondsOf([&] { QTest::mouseClick(cells, Qt::LeftButton, {}, at[to]); }));
        if (calendar->selectedDate() != days[to]) std::exit(2);
        settle();

        floors.push_back(secondsOf([&] {
            floorBox.setPlainText(boxTexts[to]);
            const QString back = floorBox.toPlainText();
            if (back.size() != boxTexts[to].size()) std::exit(2);
        }));
        ratios.push_back(dayChanges.back() / floors.back());
        settle();
    }
    return {median(dayChanges), median(floors), median(ratios)};
}

}  // namespace

int main(int argc, char** argv) {
    returnLargeBlocksAtOnce();  // as the program's own start does; the widget's floor shares it
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(layout::windowFont());

    // "--quick": small sizes and few runs, to check that the benchmark works at all;
    // "--repetitions=N" for more runs (under a profiler, say).
    const QStringList args = QCoreApplication::arguments();
    const bool quick = args.contains(QStringLiteral("--quick"));
    std::vector<qsizetype> sizes = quick ? std::vector<qsizetype>{2 << 10, 20 << 10}
                                         : std::vector<qsizetype>{100 << 10, 1 << 20, 5 << 20};
    // "--kilobytes=N": that one size alone, twice (under a profiler, say).
    if (const int kilobytes = countArgument(args, QStringLiteral("kilobytes"), -1); kilobytes > 0)
        sizes = {qsizetype(kilobytes) << 10, qsizetype(kilobytes) << 10};
    const int asked = countArgument(args, QStringLiteral("repetitions"), -1);
    const auto repetitionsFor = [&](qsizetype size) {
        if (asked > 0) return asked;
        if (quick) return 3;
        return static_cast<int>(std::clamp<qsizetype>((8 << 20) / size, 9, 81));
    };

    std::vector<Timings> timings;
    for (qsizetype size : sizes) {
        const Timings t = measure(size, repetitionsFor(size));
        std::printf("day change, %8lld bytes: %9.2f ms; QPlainTextEdit set and get: %9.2f ms\n",
                    static_cast<long long>(size), t.dayChange * 1e3, t.floor * 1e3);
        timings.push_back(t);
    }
    for (size_t i = 0; i < sizes.size(); ++i) {
        const QByteArray name = "daychange/" + QByteArray::number(sizes[i] >> 10) + "K vs widget";
        printRatio(name.constData(), timings[i].ratio, Bound::AtMost, kTarget);
    }
    if (sizes.front() == sizes.back()) return 0;  // one size: no growth to tell
    // How time grows with size: t ~ size^k, from the smallest and the largest.
    const double sizeRatio = std::log(static_cast<double>(sizes.back()) / sizes.front());
    const double growth =
        std::log(timings.back().dayChange / timings.front().dayChange) / sizeRatio;
    const double floorGrowth = std::log(timings.back().floor / timings.front().floor) / sizeRatio;
    std::printf("growth exponent: day change %.3f, widget alone %.3f (1 is linear)\n", growth,
                floorGrowth);
    printCheck("daychange growth exponent", growth, Bound::AtMost, kGrowthTarget);
    return 0;
}
