// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/refusal_notice.h"

#include <QGuiApplication>
#include <QTimer>
#include <utility>

#include "window/cp932_input_filter.h"
#include "window/window_texts.h"

namespace velmora {

namespace {

// A paste can bring thousands of characters the entry cannot hold; a message naming them all
// grows taller than the screen, out of reach of its OK button. The first ones are named, the
// rest counted.
constexpr int kCharactersNamed = 20;

QString describeFirstCharacters(QStringView characters) {
    qsizetype end = 0;
    int named = 0;
    while (end < characters.size() && named < kCharactersNamed) {
        end += characterLength(characters, end);
        ++named;
    }
    QString described = describeCharacters(characters.left(end));
    qsizetype rest = 0;
    for (qsizetype i = end; i < characters.size(); i += characterLength(characters, i)) ++rest;
    if (rest > 0) described += texts::kMoreRefusedCharacters.arg(rest);
    return described;
}

}  // namespace

RefusalNotice::RefusalNotice(Show show, QObject* parent)
    : QObject(parent), show_(std::move(show)) {}

void RefusalNotice::charactersRefused(const QString& characters) {
    for (qsizetype i = 0; i < characters.size(); i += characterLength(characters, i)) {
        const QStringView ch = QStringView(characters).mid(i, characterLength(characters, i));
        if (!waitingCharacters_.contains(ch) && !charactersOnScreen_.contains(ch))
            waitingCharacters_ += ch;
    }
    schedule();
}

void RefusalNotice::passwordDigitsRefused() {
    if (!passwordDigitsOnScreen_) waitingPasswordDigits_ = true;
    schedule();
}

void RefusalNotice::setHeld(bool held) {
    held_ = held;
    if (!held_) schedule();
}

void RefusalNotice::schedule() {
    if (queued_ || held_ || showing_ || (waitingCharacters_.isEmpty() && !waitingPasswordDigits_))
        return;
    queued_ = true;
    QMetaObject::invokeMethod(this, &RefusalNotice::showWaiting, Qt::QueuedConnection);
}

void RefusalNotice::showWaiting() {
    queued_ = false;
    if (held_ || showing_) return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        // A press that took the focus from the box made the input method commit; the click it
        // begins (a date, the close button) completes at the release, and a modal message
        // opened in between would swallow it.
        queued_ = true;
        QTimer::singleShot(kButtonPollMs, this, &RefusalNotice::showWaiting);
        return;
    }
    showing_ = true;
    // What is refused while a message is open waits for it to close and is told next.
    while (!held_ && (!waitingCharacters_.isEmpty() || waitingPasswordDigits_)) {
        if (!waitingCharacters_.isEmpty()) {
            charactersOnScreen_ = std::exchange(waitingCharacters_, QString());
            show_(texts::kRefusedCharacters.arg(describeFirstCharacters(charactersOnScreen_)),
                  texts::kRefusedCharactersTitle);
            charactersOnScreen_.clear();
        } else {
            waitingPasswordDigits_ = false;
            passwordDigitsOnScreen_ = true;
            show_(texts::kRefusedPasswordDigits, texts::kRefusedCharactersTitle);
            passwordDigitsOnScreen_ = false;
        }
    }
    showing_ = false;
    schedule();  // anything held back meanwhile
}

}  // namespace velmora
