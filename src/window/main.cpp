// Velmora, a personal diary: one window with a month calendar and the day's entry.

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>

#include "window/application_setup.h"
#include "window/display_loss.h"
#include "window/exit_codes.h"
#include "window/form1.h"
#include "window/qt_platform.h"
#include "window/single_instance.h"
#include "window/termination_signals.h"
#include "window/window_texts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    velmora::setUpApplication(app);

    velmora::QtPlatform platform;
    const QString workingDirectory = QDir::currentPath();

    velmora::SingleInstanceLock lock(workingDirectory);
    switch (lock.acquire()) {
        case velmora::SingleInstanceLock::Outcome::Acquired:
            break;
        case velmora::SingleInstanceLock::Outcome::HeldByAnother:
            platform.messageBox(velmora::texts::kAlreadyRunning, velmora::texts::kProgramName);
            return velmora::exit_codes::kAlreadyRunning;
        case velmora::SingleInstanceLock::Outcome::CannotCreate:
            platform.messageBox(
                velmora::texts::kLockFailed.arg(QDir::toNativeSeparators(lock.path())),
                velmora::texts::kProgramName);
            return velmora::exit_codes::kDataFolderUnusable;
    }

    velmora::Form1 window(platform, workingDirectory);
    // The end of the session, from here on: what the window saves, it saves first; where the
    // program must end where it stands (before the window shows, when the display is gone),
    // nothing is left to unwind but the lock.
    const auto endAtOnce = [&lock](int exitCode) {
        lock.release();
        std::fflush(nullptr);
        std::_Exit(exitCode);
    };
    velmora::TerminationSignals terminations;
    QObject::connect(&terminations, &velmora::TerminationSignals::terminationRequested, [&] {
        if (window.endSession() == velmora::Form1::SessionEnd::AtOnce) endAtOnce(window.exitCode());
    });
    velmora::callOnDisplayLoss([&] { endAtOnce(window.saveBeforeExit()); });

    if (!window.Form_Load()) return window.exitCode();
    window.show();
    QApplication::exec();
    return window.exitCode();
}
