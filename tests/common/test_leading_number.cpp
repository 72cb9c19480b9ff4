// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <limits>

#include "common/leading_number.h"
#include "support/comma_decimal_locale.h"

using namespace velmora;

// Pins how numbers are read from the front of free text, how they are rounded to int, and how
// password texts and digit strings are derived from them. The reader takes what it can and gives 0
// when no number starts the text, so there is no error case to test. Its table runs twice, the
// second time under a locale with a decimal comma, where the results must not change.
class TestLeadingNumber final : public QObject {
    Q_OBJECT
private slots:
    void leadingNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << "12" << 12.0;
        // Space, tab and LF are passed over even between digits, so the four digits join into
        // 1234. CR is not among them and ends the number, as a later row shows.
        QTest::newRow("blanks anywhere") << " 1 2\t3\n4" << 1234.0;
        QTest::newRow("stops at letter") << "12abc" << 12.0;
        QTest::newRow("decimal") << "10.5" << 10.5;
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("negative") << "-5" << -5.0;
        QTest::newRow("sign after blank") << " - 7" << -7.0;
        QTest::newRow("plus") << "+8" << 8.0;
        // One sign at most is taken; the second ends the reading before any digit, which leaves 0.
        QTest::newRow("two signs") << "+-8" << 0.0;
        QTest::newRow("letters only") << "abc" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("sign only") << "-" << 0.0;
        QTest::newRow("date text") << "00/05/13" << 0.0;
        // The slash ends the number, so a date gives its first field: 99 here, and 0 for the row
        // above.
        QTest::newRow("year 99") << "99/12/31" << 99.0;
        QTest::newRow("exponent is not read") << "1e3" << 1.0;
        QTest::newRow("hex prefix is not read") << "&H10" << 0.0;
        QTest::newRow("0x is zero") << "0x10" << 0.0;
        QTest::newRow("CR is not skipped") << "1\r2" << 1.0;
        QTest::newRow("full-width digits are not digits") << "１２" << 0.0;
        QTest::newRow("leading zeros") << "00012" << 12.0;
    }
    void leadingNumber() {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // The qualifier is needed: inside this class the bare name finds the test slot, which
        // takes no arguments.
        QCOMPARE(velmora::leadingNumber(text), expected);
    }
    // The program runs in the user's locale; one with a decimal comma must read every text alike.
    void leadingNumberUnderDecimalComma_data() { leadingNumber_data(); }
    void leadingNumberUnderDecimalComma() {
        // Must stay alive until the comparison is done, since the locale is meant to hold for this
        // scope. Where it cannot be had, the row is skipped instead of passing without testing
        // anything.
        const testing::CommaDecimalLocale locale;
        if (!locale.active()) QSKIP(qPrintable(locale.reason()));
        QFETCH(QString, text);
        QFETCH(double, expected);
        QCOMPARE(velmora::leadingNumber(text), expected);
    }

    void roundHalfEven_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("expected");
        // A tie goes to the even neighbour: 10.5 lies between 10 and 11 and gives 10, while 11.5
        // gives 12.
        QTest::newRow("10.5") << 10.5 << 10;
        QTest::newRow("11.5") << 11.5 << 12;
        QTest::newRow("2.5") << 2.5 << 2;
        QTest::newRow("-2.5") << -2.5 << -2;
        QTest::newRow("0.3") << 0.3 << 0;
        QTest::newRow("10.51") << 10.51 << 11;
        // Converting a double outside the range of int is undefined in C++, so the limits, and 0
        // for NaN, have to be chosen before any cast.
        QTest::newRow("huge saturates") << 1e300 << std::numeric_limits<int>::max();
        QTest::newRow("tiny saturates") << -1e300 << std::numeric_limits<int>::min();
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0;
    }
    void roundHalfEven() {
        QFETCH(double, value);
        QFETCH(int, expected);
        QCOMPARE(roundHalfEvenToInt32(value), expected);
    }

    void passwordNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");
        QTest::newRow("digits") << "1234" << 1234;
        QTest::newRow("leading zeros are the same password") << "00001234" << 1234;
        QTest::newRow("sign dropped so field and shift agree") << "-5" << 5;
        QTest::newRow("letters") << "abcd" << 0;
        QTest::newRow("fraction rounds half even") << "12.5" << 12;
        QTest::newRow("most negative") << "-99999999" << 99999999;
    }
    void passwordNumber() {
        QFETCH(QString, text);
        QFETCH(int, expected);
        QCOMPARE(velmora::passwordNumber(text), expected);
    }

    void digitsOf_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("expected");
        // The casts matter: Qt Test stops the run when a value's type is not exactly that of its
        // column.
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("positive") << qint64(1234) << "1234";
        QTest::newRow("negative without sign") << qint64(-5) << "5";
        QTest::newRow("int32 min") << qint64(std::numeric_limits<qint32>::min()) << "2147483648";
        // The magnitude is one more than the largest qint64, so negating the value in that type
        // would overflow.
        QTest::newRow("int64 min") << std::numeric_limits<qint64>::min() << "9223372036854775808";
    }
    void digitsOf() {
        QFETCH(qint64, value);
        QFETCH(QString, expected);
        QCOMPARE(velmora::digitsOf(value), expected);
    }
};

QTEST_APPLESS_MAIN(TestLeadingNumber)
#include "test_leading_number.moc"
