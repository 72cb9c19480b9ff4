// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/display_loss.h"

#include <QtGlobal>
#include <cstdio>
#include <utility>

namespace velmora {

namespace {

QtMessageHandler previousHandler = nullptr;
std::function<void()> lossHandler;

void onMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (previousHandler) {
        previousHandler(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    }
    if (type != QtWarningMsg || !lossHandler || !isDisplayLossWarning(message)) return;
    // Once only: whatever the handler does cannot bring the display back.
    const std::function<void()> handler = std::exchange(lossHandler, {});
    handler();
}

}  // namespace

bool isDisplayLossWarning(const QString& message) {
    // Qt 6's X11 platform: "The X11 connection broke (error %d). Did the X11 server die?"
    return message.startsWith(QLatin1String("The X11 connection broke"));
}

void callOnDisplayLoss(std::function<void()> onLoss) {
    lossHandler = std::move(onLoss);
    const QtMessageHandler previous = qInstallMessageHandler(onMessage);
    if (previous != onMessage) previousHandler = previous;
}

}  // namespace velmora
