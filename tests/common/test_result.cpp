// SPDX-License-Identifier: GPL-3.0-or-later
#include <QTest>
#include <memory>

#include "common/result.h"

using namespace velmora;

namespace {

// A text whose reason is a text too: which of the two a Result holds is never guessed from types.
Result<QString> firstLine(const QString& text) {
    if (text.isEmpty()) return Failure{QStringLiteral("空です")};
    return text.section(u'\n', 0, 0);
}

Result<void> nonEmpty(const QString& text) {
    if (text.isEmpty()) return Failure{QStringLiteral("空です")};
    return {};
}

}  // namespace

class TestResult final : public QObject {
    Q_OBJECT
private slots:
    void aValueOrItsReason() {
        const auto line = firstLine(QStringLiteral("一\n二"));
        QVERIFY(line.ok());
        QCOMPARE(*line, QStringLiteral("一"));
        const auto none = firstLine(QString());
        QVERIFY(!none);
        QCOMPARE(none.error(), QStringLiteral("空です"));

        QVERIFY(nonEmpty(QStringLiteral("x")).ok());
        const auto refused = nonEmpty(QString());
        QVERIFY(!refused);
        QCOMPARE(refused.error(), QStringLiteral("空です"));
    }

    // A value that can only be moved, such as a lock held for the writes to come, is handed on.
    void aMoveOnlyValue() {
        Result<std::unique_ptr<int>> held = std::make_unique<int>(7);
        QVERIFY(held);
        const std::unique_ptr<int> taken = *std::move(held);
        QCOMPARE(*taken, 7);
    }
};

QTEST_GUILESS_MAIN(TestResult)
#include "test_result.moc"
