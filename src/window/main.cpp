// SPDX-License-Identifier: GPL-3.0-or-later
// Velmora, a personal diary: one window with a month calendar and the day's entry.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/memory_return.h"
#include "common/no_core_dumps.h"
#include "common/program_version.h"
#include "window/application_setup.h"
#include "window/display_loss.h"
#include "window/form1.h"
#include "window/qt_platform.h"
#include "window/session_death.h"
#include "window/termination_signals.h"

int main(int argc, char** argv) {
    velmora::keepOutOfCoreDumps();
    velmora::returnLargeBlocksAtOnce();
    // Answered before Qt starts, so that it needs no display.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("velmora %s\n", velmora::kProgramVersion);
        return 0;
    }
    QApplication app(argc, argv);
    velmora::setUpApplication(app);

    velmora::QtPlatform platform;
    // Every file is named relative to the working directory, whose own name is never decoded:
    // any name the kernel accepts works.
    const QString workingDirectory = QStringLiteral(".");

    velmora::Form1 window(platform, workingDirectory);
    // The end of the session, from here on: what the window saves, it saves first; where the
    // program must end where it stands (before the window shows, when the display is gone),
    // nothing is left to unwind: the kernel lets go of the diary's lock with the process.
    const auto endAtOnce = [](int exitCode) {
        std::fflush(nullptr);
        std::_Exit(exitCode);
    };
    velmora::TerminationSignals terminations;
    QObject::connect(&terminations, &velmora::TerminationSignals::terminationRequested, [&] {
        if (window.endSession() == velmora::Form1::SessionEnd::AtOnce) endAtOnce(window.exitCode());
    });
    velmora::callOnDisplayLoss([&] { endAtOnce(window.saveBeforeExit()); });
    // The session manager waits for the program to end: it ends at once, whatever dialog is up,
    // saving only what the close would save where it could run.
    velmora::callOnSessionDeath([&] {
        if (!window.isRunning()) return false;
        endAtOnce(window.saveBeforeExit());
        return true;
    });
    // Neither may reach the window once it is gone: Qt goes on dispatching and writing warnings
    // while the application object is torn down.
    struct Uninstall {
        Uninstall() = default;
        Q_DISABLE_COPY_MOVE(Uninstall)
        ~Uninstall() {
            velmora::callOnSessionDeath({});
            velmora::callOnDisplayLoss({});
        }
    } uninstall;

    if (!window.Form_Load()) return window.exitCode();
    window.show();
    QApplication::exec();
    return window.exitCode();
}
