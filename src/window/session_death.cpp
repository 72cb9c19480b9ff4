// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/session_death.h"

#include <QCoreApplication>
#include <QEvent>
#include <utility>

namespace velmora {

namespace {

class QuitFilter final : public QObject {
public:
    // The application object must exist by now; as its child, the filter is deleted with it at the
    // latest.
    explicit QuitFilter(std::function<bool()> onDeath)
        : QObject(QCoreApplication::instance()), onDeath_(std::move(onDeath)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // A filter on the application sees events for other objects too, so the receiver is
        // checked. True from `onDeath_` stops the event before Qt acts on it.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit)
            return onDeath_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<bool()> onDeath_;
};

// At most one filter at a time: a later call replaces the earlier one.
QuitFilter* installed = nullptr;

}  // namespace

void callOnSessionDeath(std::function<bool()> onDeath) {
    delete installed;  // removes its filter
    installed = nullptr;
    if (!onDeath) return;
    installed = new QuitFilter(std::move(onDeath));
    QCoreApplication::instance()->installEventFilter(installed);
}

}  // namespace velmora
