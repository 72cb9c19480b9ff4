// SPDX-License-Identifier: GPL-3.0-or-later
// One start of a window, as a whole process, for bench_startup to time and weigh:
//
//   bench_startup_probe bare          a plain window with the same kinds of widgets as Form1
//   bench_startup_probe bare-entry N  the same, its text box given an N-byte entry of the kind
//                                     the large diary holds, before it is shown as Form1 does
//   bench_startup_probe form DIR      the real Form1 on the diary in DIR
//   bench_startup_probe memory DIR    Form1 on DIR, whose today has a large entry: shown at
//                                     startup, edited and saved by a change of day, loaded again
//
// Each ends once its window has painted its first frame (and, for "memory", once the day
// changes are done), so that the process's run time is its startup and its peak memory is what
// the window took. It ends at once, as a kill would: closing Form1 would save the day and write
// the settings file, which is no part of a start.

#include <unistd.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <cstdio>
#include <cstring>
#include <memory>

#include "bench_platform.h"
#include "common/line_breaks.h"
#include "common/memory_return.h"
#include "diary_fixture.h"
#include "first_paint.h"
#include "window/form1.h"
#include "window/form1_layout.h"
#include "window/month_view.h"

using namespace velmora;
using namespace velmora::bench;

namespace {

// The controls of Form1 at their places, with none of its behaviour.
std::unique_ptr<QWidget> bareWindow() {
    using layout::toPixels;
    auto window = std::make_unique<QWidget>();
    window->resize(toPixels(layout::kInnerWidth), toPixels(layout::kInnerHeight));
    (new QPlainTextEdit(window.get()))->setGeometry(toPixels(layout::kText1));
    (new QCalendarWidget(window.get()))->setGeometry(toPixels(layout::kMonthView1));
    (new QLineEdit(window.get()))->setGeometry(toPixels(layout::kText2));
    (new QLineEdit(QStringLiteral("9"), window.get()))->setGeometry(toPixels(layout::kText3));
    const layout::TwipRect labels[] = {layout::kLabel1, layout::kLabel2, layout::kLabel3,
                                       layout::kLabel4, layout::kLabel5, layout::kLabel6};
    for (const auto& at : labels)
        (new QLabel(QStringLiteral("ラベル"), window.get()))->setGeometry(toPixels(at));
    return window;
}

// A mouse click on a day of the calendar's shown month.
void clickDay(Form1& form, QDate day) {
    auto* calendar = form.findChild<MonthView*>(QStringLiteral("MonthView1"));
    const QPoint at = calendar->cellRect(day).center();
    if (QWidget* cells = calendar->childAt(at))
        QTest::mouseClick(cells, Qt::LeftButton, {}, cells->mapFrom(calendar, at));
}

// Ends the process at once, after printing its peak resident memory. The peak is read here,
// from the kernel's high-water mark of this process's own memory: the ru_maxrss that wait4()
// gives a parent starts from the parent's size when the child was spawned.
[[noreturn]] void endNow(int status) {
    QFile proc(QStringLiteral("/proc/self/status"));
    if (proc.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QByteArray& line : proc.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                std::printf("peak-kb %s\n", line.mid(6).trimmed().split(' ').value(0).constData());
    std::fflush(nullptr);
    ::_exit(status);
}

}  // namespace

int main(int argc, char** argv) {
    // The real window's allocator as the program's own start sets it; the bare windows keep
    // glibc's, as any Qt program has it.
    if (argc > 1 && (std::strcmp(argv[1], "form") == 0 || std::strcmp(argv[1], "memory") == 0))
        returnLargeBlocksAtOnce();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(layout::windowFont());  // as the program's own start does
    const QStringList args = QCoreApplication::arguments();
    const QString mode = args.value(1);

    if (mode == QLatin1String("bare") || mode == QLatin1String("bare-entry")) {
        const auto window = bareWindow();
        if (mode == QLatin1String("bare-entry"))
            window->findChild<QPlainTextEdit*>()->setPlainText(
                fromCrLf(entryText(args.value(2).toLongLong(), kLargeEntrySeed)));
        window->show();
        FirstPaint quit(*window, [] { endNow(0); });
        return QApplication::exec();
    }
    if (mode != QLatin1String("form") && mode != QLatin1String("memory")) {
        std::fprintf(stderr, "usage: %s bare | bare-entry BYTES | form DIR | memory DIR\n",
                     argv[0]);
        return 2;
    }

    BenchPlatform platform(kToday, QString::number(kPassword));
    Form1 form(platform, args.value(2));
    if (!form.Form_Load()) return 3;
    form.show();
    FirstPaint next(form, [&] {
        if (mode == QLatin1String("memory")) {
            // An edit, so that leaving the day really writes it; then back to it.
            auto* text = form.findChild<QPlainTextEdit*>(QStringLiteral("Text1"));
            text->setFocus();
            QTest::keyClick(text, Qt::Key_A);
            clickDay(form, kToday.addDays(1));
            clickDay(form, kToday);
            if (form.Text1_text().size() < 2) endNow(4);
        }
        endNow(0);
    });
    return QApplication::exec();
}
