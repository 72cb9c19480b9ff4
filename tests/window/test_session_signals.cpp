// SPDX-License-Identifier: GPL-3.0-or-later
// How the end of a session reaches the program: termination signals through the event loop,
// and the warning with which Qt's X11 platform ends the process when the display is gone.

#include <QSignalSpy>
#include <QTest>
#include <csignal>

#include "window/display_loss.h"
#include "window/termination_signals.h"

using namespace velmora;

namespace {

bool handledByDefault(int signalNumber) {
    struct sigaction current {};
    ::sigaction(signalNumber, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

}  // namespace

class TestSessionSignals final : public QObject {
    Q_OBJECT
private slots:
    void terminationArrivesThroughTheEventLoop_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM, logout and shutdown") << SIGTERM;
        QTest::newRow("SIGHUP, the terminal closed") << SIGHUP;
        QTest::newRow("SIGINT, Ctrl+C") << SIGINT;
    }
    void terminationArrivesThroughTheEventLoop() {
        QFETCH(int, signalNumber);
        {
            TerminationSignals terminations;
            QVERIFY(terminations.isActive());
            QVERIFY(!TerminationSignals().isActive());  // one program, one set of handlers
            QSignalSpy requested(&terminations, &TerminationSignals::terminationRequested);

            // Without the handler this would end the test.
            QCOMPARE(std::raise(signalNumber), 0);
            QCOMPARE(requested.count(), 0);  // nothing runs inside the signal handler

            QTRY_COMPARE(requested.count(), 1);
            QCOMPARE(requested.at(0).at(0).toInt(), signalNumber);
            // Two signals in a row are two requests, in order.
            std::raise(SIGTERM);
            std::raise(signalNumber);
            QTRY_COMPARE(requested.count(), 3);
            QCOMPARE(requested.at(1).at(0).toInt(), SIGTERM);
            QCOMPARE(requested.at(2).at(0).toInt(), signalNumber);
        }
        QVERIFY(handledByDefault(signalNumber));
    }

    void displayLossRunsTheHandlerOnceBeforeQtEnds() {
        int losses = 0;
        callOnDisplayLoss([&] { ++losses; });
        qWarning("Some other warning");
        qDebug("The X11 connection broke (error 1). Did the X11 server die?");
        QCOMPARE(losses, 0);
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        QCOMPARE(losses, 1);
        qWarning("The X11 connection broke (error 1). Did the X11 server die?");
        QCOMPARE(losses, 1);
    }
};

QTEST_GUILESS_MAIN(TestSessionSignals)
#include "test_session_signals.moc"
