// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/qt_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QThread>
#include <cstdio>

#include "common/line_breaks.h"
#include "window/form1_layout.h"
#include "window/password_prompt.h"
#include "window/window_texts.h"

namespace velmora {

namespace {

// The window when it is up; before it is shown, dialogs stand on their own, centred on the screen.
QWidget* dialogParent() { return QApplication::activeWindow(); }

// A short message in a box sized to it would cut its own title short in the title bar.
void makeRoomForTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    // Room for the window manager's icon and buttons beside the title.
    constexpr int kTitleBarButtons = 120;
    const int width =
        QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + kTitleBarButtons;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

QString dialogText(const QString& crlfText) { return fromCrLf(crlfText); }

void QtPlatform::messageBox(const QString& text, const QString& title) {
    if (sessionEnding_) {
        // One line each, for a log: "ヴェルモラ: title: text".
        const QString line =
            QStringLiteral("%1: %2: %3\n")
                .arg(texts::kProgramName, title, dialogText(text).replace(u'\n', u' '));
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, dialogText(text), QMessageBox::Ok, dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setFont(layout::windowFont());
    box.button(QMessageBox::Ok)->setText(texts::kOk);
    makeRoomForTitle(box);
    box.exec();
}

void QtPlatform::notice(const QString& text, const QString& title) {
    if (sessionEnding_) {
        messageBox(text, title);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::NoIcon, title, dialogText(text), QMessageBox::Ok,
                                dialogParent());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setTextFormat(Qt::PlainText);
    box->setFont(layout::windowFont());
    box->button(QMessageBox::Ok)->setText(texts::kOk);
    makeRoomForTitle(*box);
    box->show();
}

bool QtPlatform::askYesNo(const QString& text, const QString& title) {
    if (sessionEnding_) return false;
    QMessageBox box(QMessageBox::NoIcon, title, dialogText(text),
                    QMessageBox::Yes | QMessageBox::No, dialogParent());
    box.setTextFormat(Qt::PlainText);
    box.setFont(layout::windowFont());
    box.button(QMessageBox::Yes)->setText(texts::kYes);
    box.button(QMessageBox::No)->setText(texts::kNo);
    // The questions asked here guard against losing text: Enter alone must not lose it.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    makeRoomForTitle(box);
    return box.exec() == QMessageBox::Yes;
}

QString QtPlatform::textPrompt(const QString& prompt, const QString& title) {
    if (sessionEnding_) return {};
    PasswordPrompt dialog(prompt, title, dialogParent());
    dialog.setFont(layout::windowFont());
    return dialog.ask();
}

void QtPlatform::pumpEvents() {
    // While the session ends, nothing more may come in: the display may be gone, and Qt ends
    // the process when it finds that out while dispatching.
    if (sessionEnding_) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void QtPlatform::endProgram() {
    // Asked to quit with no event loop running, Qt would make every later event loop, and so
    // every dialog, return at once; at startup the caller's return value ends the start instead.
    if (QThread::currentThread()->loopLevel() > 0) QCoreApplication::exit();
}

QDate QtPlatform::today() const { return QDate::currentDate(); }

}  // namespace velmora
