// SPDX-License-Identifier: GPL-3.0-or-later
// Settings files as they may be found in a working directory: empty, binary, hand-edited with
// huge or negative numbers, or holding a line of ten megabytes. Reading them is fast, and what
// comes out is either nothing or values the window can take.

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "hostile_settings_files.h"
#include "settings/settings_format.h"
#include "settings/settings_procedures.h"
#include "support/fake_diary.h"

using namespace velmora;
using velmora::testing::FakeControls;
using velmora::testing::FakePlatform;
using velmora::testing::kAbsent;

namespace {

// Far above what a linear reading takes even under the sanitizers, far below a quadratic one.
constexpr qint64 kFastMs = 2000;

void compareValue(const std::optional<float>& value, double expected) {
    if (std::isnan(expected)) {
        QVERIFY2(!value, qPrintable(QString::number(value.value_or(0))));
    } else {
        QVERIFY(value.has_value());
        QCOMPARE(double(*value), expected);
    }
}

}  // namespace

class TestHostileSettings final : public QObject {
    Q_OBJECT
private slots:
    void readingIsSaneAndFast_data() { velmora::testing::addHostileSettingsFiles(); }
    void readingIsSaneAndFast() {
        QFETCH(QByteArray, content);
        QFETCH(int, fontSize);
        QFETCH(double, width);
        QFETCH(double, height);

        QElapsedTimer timer;
        timer.start();
        const SettingsValues values = parseSettings(content);
        QVERIFY2(timer.elapsed() < kFastMs, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(values.fontSize ? int(*values.fontSize) : -1, fontSize);
        compareValue(values.outerWidth, width);
        compareValue(values.outerHeight, height);
    }

    // The same files at startup: read quickly, and only what the reader gives is applied.
    void startupReadsThemQuickly_data() { readingIsSaneAndFast_data(); }
    void startupReadsThemQuickly() {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath("velmora.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
        file.close();

        DiaryState state;
        FakeControls controls;
        FakePlatform platform;
        const FakeControls untouched;
        SettingsProcedures settings(state, controls, platform, dir.path());
        QElapsedTimer timer;
        timer.start();
        settings.LOAD_INI();
        QVERIFY2(timer.elapsed() < kFastMs, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(platform.shown.size(), 0);

        // Only the head of a huge file is read; it gives what the reader makes of that head.
        const SettingsValues head = parseSettings(content.left(kSettingsReadLimit));
        QCOMPARE(int(state.FONT_SIZE), head.fontSize ? int(*head.fontSize) : 9);
        QCOMPARE(controls.text3, head.fontSize ? QString::number(*head.fontSize) : untouched.text3);
        QCOMPARE(controls.outerWidth,
                 head.outerWidth ? double(*head.outerWidth) : untouched.outerWidth);
        QCOMPARE(controls.outerHeight,
                 head.outerHeight ? double(*head.outerHeight) : untouched.outerHeight);
    }
};

QTEST_APPLESS_MAIN(TestHostileSettings)
#include "test_hostile_settings.moc"
