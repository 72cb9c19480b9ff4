// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/application_setup.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "window/form1_layout.h"

namespace velmora {

void setUpApplication(QApplication& app) {
    app.setApplicationName(QStringLiteral("velmora"));
    app.setFont(layout::windowFont());

    // Qt's own Japanese (Debian's qt6-translations-l10n). Without it those words stay English,
    // which spoils the look but nothing else, so a missing file is no reason not to start.
    auto* toolkitJapanese = new QTranslator(&app);
    if (toolkitJapanese->load(QStringLiteral("qtbase_ja"),
                              QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        app.installTranslator(toolkitJapanese);
    } else {
        delete toolkitJapanese;
    }
}

}  // namespace velmora
