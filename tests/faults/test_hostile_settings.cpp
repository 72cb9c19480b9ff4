// Settings files as they may be found in a working directory: empty, binary, hand-edited with
// huge or negative numbers, or holding a line of ten megabytes. Reading them is fast, and what
// comes out is either nothing or values the window can take.

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <limits>

#include "settings/settings_format.h"
#include "settings/settings_procedures.h"
#include "support/fake_diary.h"

using namespace velmora;
using velmora::testing::FakeControls;
using velmora::testing::FakePlatform;

namespace {

constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr qsizetype kTenMegabytes = 10 * 1024 * 1024;
// Far above what a linear reading takes even under the sanitizers, far below a quadratic one.
constexpr qint64 kFastMs = 2000;

QByteArray binaryBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(20000513);
    // From 0x80 up: never a digit, a sign, a point or a blank.
    for (char& b : bytes) b = static_cast<char>(0x80 | random.bounded(0x80));
    return bytes;
}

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
    // fontSize -1: absent.
    void readingIsSaneAndFast_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        const QByteArray tenMegabytesOfDigits(kTenMegabytes, '7');

        QTest::newRow("empty") << QByteArray() << -1 << kAbsent << kAbsent;
        QTest::newRow("binary") << binaryBytes(1024 * 1024) << -1 << kAbsent << kAbsent;
        QTest::newRow("NUL bytes") << QByteArray(4096, '\0') << -1 << kAbsent << kAbsent;
        QTest::newRow("binary after good settings")
            << " 12\r\n 9000\r\n 6500\r\n" + binaryBytes(4096) << 12 << 9000.0 << 6500.0;
        QTest::newRow("font size too large")
            << QByteArray(" 256\r\n 9000\r\n 6500\r\n") << -1 << kAbsent << kAbsent;
        QTest::newRow("font size of 22 digits")
            << QByteArray(" 9999999999999999999999\r\n 9000\r\n 6500\r\n") << -1 << kAbsent
            << kAbsent;
        QTest::newRow("negative font size")
            << QByteArray(" -1\r\n 9000\r\n 6500\r\n") << -1 << kAbsent << kAbsent;
        QTest::newRow("sizes beyond single precision")
            << " 12\r\n 1" + QByteArray(60, '0') + "\r\n -1" + QByteArray(60, '0') + "\r\n"
            << 12 << kInf << -kInf;
        QTest::newRow("negative sizes")
            << QByteArray(" 12\r\n -9000\r\n -1\r\n") << 12 << -9000.0 << -1.0;
        QTest::newRow("exponent is no number")
            << QByteArray(" 12\r\n 9e3\r\n 6500\r\n") << 12 << kAbsent << kAbsent;
        QTest::newRow("first line of ten megabytes")
            << tenMegabytesOfDigits + "\r\n 9000\r\n 6500\r\n"
            << -1 << kAbsent << kAbsent;
        QTest::newRow("height of ten megabytes")
            << " 12\r\n 9000\r\n" + tenMegabytesOfDigits + "\r\n"
            << 12 << 9000.0 << kInf;
        // Only the head of a file is ever read; numbers beyond it count as missing.
        QTest::newRow("ten megabytes of blanks before the numbers")
            << QByteArray(kTenMegabytes, ' ') + "12\r\n 9000\r\n 6500\r\n"
            << -1 << kAbsent << kAbsent;
        QTest::newRow("ten megabytes of text after the numbers")
            << " 12\r\n 9000\r\n 6500\r\n" + QByteArray(kTenMegabytes, 'x') << 12 << 9000.0
            << 6500.0;
        QTest::newRow("ten megabytes of line breaks")
            << QByteArray(kTenMegabytes, '\n') << -1 << kAbsent << kAbsent;
    }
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
