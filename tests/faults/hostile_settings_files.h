// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QRandomGenerator>
#include <QTest>
#include <limits>

namespace velmora::testing {

// Settings files as they may be found in a working directory, as a Qt Test table: the content
// and the values the reader makes of it (fontSize -1 and sizes kAbsent when absent).

inline constexpr double kAbsent = std::numeric_limits<double>::quiet_NaN();
inline constexpr double kInf = std::numeric_limits<double>::infinity();
inline constexpr qsizetype kTenMegabytes = 10 * 1024 * 1024;

inline QByteArray binaryBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(20000513);
    // From 0x80 up: never a digit, a sign, a point or a blank.
    for (char& b : bytes) b = static_cast<char>(0x80 | random.bounded(0x80));
    return bytes;
}

inline void addHostileSettingsFiles() {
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
        << QByteArray(" 9999999999999999999999\r\n 9000\r\n 6500\r\n") << -1 << kAbsent << kAbsent;
    QTest::newRow("negative font size")
        << QByteArray(" -1\r\n 9000\r\n 6500\r\n") << -1 << kAbsent << kAbsent;
    QTest::newRow("sizes beyond single precision")
        << " 12\r\n 1" + QByteArray(60, '0') + "\r\n -1" + QByteArray(60, '0') + "\r\n"
        << 12 << kInf << -kInf;
    QTest::newRow("negative sizes")
        << QByteArray(" 12\r\n -9000\r\n -1\r\n") << 12 << -9000.0 << -1.0;
    QTest::newRow("exponent is no number")
        << QByteArray(" 12\r\n 9e3\r\n 6500\r\n") << 12 << kAbsent << kAbsent;
    QTest::newRow("first line of ten megabytes") << tenMegabytesOfDigits + "\r\n 9000\r\n 6500\r\n"
                                                 << -1 << kAbsent << kAbsent;
    QTest::newRow("height of ten megabytes") << " 12\r\n 9000\r\n" + tenMegabytesOfDigits + "\r\n"
                                             << 12 << 9000.0 << kInf;
    // Only the head of a file is ever read; numbers beyond it count as missing.
    QTest::newRow("ten megabytes of blanks before the numbers")
        << QByteArray(kTenMegabytes, ' ') + "12\r\n 9000\r\n 6500\r\n"
        << -1 << kAbsent << kAbsent;
    QTest::newRow("ten megabytes of text after the numbers")
        << " 12\r\n 9000\r\n 6500\r\n" + QByteArray(kTenMegabytes, 'x') << 12 << 9000.0 << 6500.0;
    QTest::newRow("ten megabytes of line breaks")
        << QByteArray(kTenMegabytes, '\n') << -1 << kAbsent << kAbsent;
}

}  // namespace velmora::testing
