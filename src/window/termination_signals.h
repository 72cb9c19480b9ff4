// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QSocketNotifier;

namespace velmora {

// SIGTERM (logout, shutdown), SIGHUP (the terminal the program was started from closed) and
// SIGINT (Ctrl+C there) would end the program at once, losing the entry on screen. While an
// object of this class lives, they are caught instead and reported through the event loop as
// terminationRequested(). The signal handler only writes the signal's number into a socket
// pair, which is all that is safe inside a handler; the rest runs on the window's thread.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    Q_DISABLE_COPY_MOVE(TerminationSignals)

    // False when the socket pair could not be made, or another object already catches the
    // signals; this one then reports nothing.
    bool isActive() const { return notifier_ != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignals();

    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace velmora
