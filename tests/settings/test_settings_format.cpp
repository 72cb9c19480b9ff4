// SPDX-License-Identifier: GPL-3.0-or-later
#include <QRandomGenerator>
#include <QTest>
#include <bit>
#include <limits>

#include "settings/settings_format.h"

using namespace velmora;

namespace {
// Pins down the exact bytes formatSettings writes and checks that parseSettings gets the same
// values back. Qt Test runs each function once per row of the _data function that shares its name.
// The round trip compares bit patterns, and the last test builds its content by hand around
// kSettingsReadLimit.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}  // namespace

class TestSettingsFormat final : public QObject {
    Q_OBJECT
private slots:
    void writesExactBytes_data() {
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("whole sizes")
            << 9 << 9000.0f << 6500.0f << QByteArray(" 9\r\n 9000\r\n 6500\r\n");
        QTest::newRow("fractions")
            << 12 << 9123.5f << 6500.25f << QByteArray(" 12\r\n 9123.5\r\n 6500.25\r\n");
        // 16777217 is 2^24 + 1, which a float cannot hold, so the literal is already 16777216
        // before it is formatted.
        QTest::newRow("shortest form, not every digit of the float")
            << 0 << 0.1f << 16777217.0f << QByteArray(" 0\r\n 0.1\r\n 16777216\r\n");
        // The digits after 1000000015 are the exact value of the float nearest to 1e30, not
        // padding.
        QTest::newRow("large, no exponent")
            << 255 << 1e10f << 1e30f
            << QByteArray(" 255\r\n 10000000000\r\n 1000000015047466219876688855040\r\n");
        QTest::newRow("minus stands where the blank would")
            << 9 << -9000.0f << -0.5f << QByteArray(" 9\r\n-9000\r\n-0.5\r\n");
        // The sign of the infinity does not matter: minus infinity as height also gives 6500.
        QTest::newRow("infinite sizes become the minimum")
            << 9 << kInf << -kInf << QByteArray(" 9\r\n 9000\r\n 6500\r\n");
        QTest::newRow("NaN sizes become the minimum")
            << 9 << kNaN << kNaN << QByteArray(" 9\r\n 9000\r\n 6500\r\n");
    }
    void writesExactBytes() {
        QFETCH(int, fontSize);
        QFETCH(float, width);
        QFETCH(float, height);
        QFETCH(QByteArray, expected);
        QCOMPARE(formatSettings(static_cast<std::uint8_t>(fontSize), width, height), expected);
    }

    // Whatever is written reads back as the very same values, bit for bit.
    void roundTrips_data() {
        QTest::addColumn<float>("width");
        QTest::addColumn<float>("height");
        QTest::newRow("design size") << 9000.0f << 6500.0f;
        QTest::newRow("fractions") << 9123.5f << 0.1f;
        QTest::newRow("negative") << -9000.25f << -0.0f;
        QTest::newRow("largest") << std::numeric_limits<float>::max()
                                 << std::numeric_limits<float>::lowest();
        QTest::newRow("smallest") << std::numeric_limits<float>::min()
                                  << std::numeric_limits<float>::denorm_min();
        // The fixed seed makes the same 200 rows in every run, so a failing row can be repeated by
        // name.
        QRandomGenerator random(20000513);
        for (int i = 0; i < 200; ++i) {
            float w, h;
            // Any 32 random bits form a float, but an exponent of all ones means infinity or NaN.
            // Those are drawn again, because formatSettings replaces them and they cannot
            // round-trip.
            do w = std::bit_cast<float>(random.generate());
            while (!std::isfinite(w));
            do h = std::bit_cast<float>(random.generate());
            while (!std::isfinite(h));
            QTest::addRow("random %d", i) << w << h;
        }
    }
    void roundTrips() {
        QFETCH(float, width);
        QFETCH(float, height);
        for (int fontSize : {0, 9, 48, 255}) {
            const SettingsValues values =
                parseSettings(formatSettings(static_cast<std::uint8_t>(fontSize), width, height));
            QCOMPARE(values.fontSize, std::optional<std::uint8_t>(fontSize));
            // Both sizes must be present before they are dereferenced below.
            QVERIFY(values.outerWidth && values.outerHeight);
            // QCOMPARE on floats allows a small difference and takes -0.0 as equal to 0.0;
            // comparing the bits does neither.
            QCOMPARE(std::bit_cast<quint32>(*values.outerWidth), std::bit_cast<quint32>(width));
            QCOMPARE(std::bit_cast<quint32>(*values.outerHeight), std::bit_cast<quint32>(height));
        }
    }

    // A settings file is three short lines; content past the first 64 KiB is never looked at.
    void ignoresContentPastReadLimit() {
        const QByteArray lines = " 12\r\n 9500\r\n";
        // The two lines take 12 bytes and blanks fill the rest, so the content ends exactly at the
        // limit and an appended "7000" starts on the first byte beyond it.
        QByteArray content = lines + QByteArray(kSettingsReadLimit - lines.size(), ' ');
        const SettingsValues withinLimit = parseSettings(content + "7000\r\n");
        // The width was inside the limit, yet it stays unset because no third value follows it.
        QVERIFY(!withinLimit.outerWidth);
        QCOMPARE(withinLimit.fontSize, std::optional<std::uint8_t>(12));

        content.chop(1);  // now "7000" starts just inside the limit, cut to "7"
        const SettingsValues cut = parseSettings(content + "7000\r\n");
        // Even the shortened height is enough to let the width through.
        QCOMPARE(cut.outerWidth, std::optional<float>(9500));
        QCOMPARE(cut.outerHeight, std::optional<float>(7));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFormat)
#include "test_settings_format.moc"
