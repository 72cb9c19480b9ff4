#include <QTest>

#include "common/line_breaks.h"

using namespace velmora;

class TestLineBreaks final : public QObject {
    Q_OBJECT
  private slots:
    void toCrLf_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("crlf");
        QTest::newRow("no breaks") << "abc"
                                   << "abc";
        QTest::newRow("newline") << "a\nb"
                                 << "a\r\nb";
        QTest::newRow("trailing newline") << "a\n"
                                          << "a\r\n";
        QTest::newRow("empty lines") << "\n\n"
                                     << "\r\n\r\n";
        QTest::newRow("already crlf") << "a\r\nb"
                                      << "a\r\nb";
        QTest::newRow("lone cr") << "a\rb"
                                 << "a\r\nb";
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << "a\r\nb";
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a\r\nb";
    }
    void toCrLf() {
        QFETCH(QString, box);
        QFETCH(QString, crlf);
        QCOMPARE(velmora::toCrLf(box), crlf);
    }

    void fromCrLf_data() {
        QTest::addColumn<QString>("crlf");
        QTest::addColumn<QString>("box");
        QTest::newRow("crlf") << "a\r\nb\r\n"
                              << "a\nb\n";
        QTest::newRow("lone cr") << "a\rb"
                                 << "a\nb";
        QTest::newRow("lone lf stays") << "a\nb"
                                       << "a\nb";
    }
    void fromCrLf() {
        QFETCH(QString, crlf);
        QFETCH(QString, box);
        QCOMPARE(velmora::fromCrLf(crlf), box);
    }
};

QTEST_APPLESS_MAIN(TestLineBreaks)
#include "test_line_breaks.moc"
