// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_procedures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

#include "common/atomic_file.h"
#include "common/file_system.h"
#include "common/leading_number.h"
#include "settings/settings_format.h"
#include "settings/settings_texts.h"

namespace velmora {

SettingsProcedures::SettingsProcedures(DiaryState& state, DiaryControls& controls,
                                       DiaryPlatform& platform, QString workingDirectory)
    : state_(state),
      controls_(controls),
      platform_(platform),
      path_((workingDirectory.isEmpty() ? QStringLiteral(".") : workingDirectory) +
            QStringLiteral("/velmora.ini")) {}

void SettingsProcedures::LOAD_INI() {
    state_.FONT_SIZE = 9;

    // A missing or unreadable file is the first start, or a file the user removed to get the
    // defaults back: nothing to report, and the next close writes a good one. A FIFO, a device
    // or a socket in its place is never waited for: it is reported and left alone for this run.
    // (A folder cannot be replaced anyway; the close reports that.)
    const FileRead file =
        readRegularFile(path_, std::numeric_limits<qint64>::max(), kSettingsReadLimit);
    if (file.special) {
        keepFile_ = true;
        platform_.messageBox(texts::kSettingsUnreadable.arg(pathForDisplay(path_), file.error),
                             texts::kSettingsReadErrorTitle);
    }
    if (file.status != ReadStatus::Read) return;
    const QByteArray& content = file.content;

    const SettingsValues values = parseSettings(content);
    if (!values.fontSize) return;
    state_.FONT_SIZE = *values.fontSize;
    controls_.Text3_setText(digitsOf(state_.FONT_SIZE));
    // 0 points is no size a font can take: the box shows what is stored, and the entry text keeps
    // the size it has.
    if (state_.FONT_SIZE != 0) controls_.Text1_setFontSize(state_.FONT_SIZE);

    if (!values.outerWidth) return;
    controls_.Form1_setOuterWidth(*values.outerWidth);
    if (!values.outerHeight) return;
    controls_.Form1_setOuterHeight(*values.outerHeight);
}

bool SettingsProcedures::SAVE_INI() {
    const QByteArray content =
        formatSettings(state_.FONT_SIZE, static_cast<float>(controls_.Form1_outerWidth()),
                       static_cast<float>(controls_.Form1_outerHeight()));

    // The user was told at the start that this file is left as it is.
    if (keepFile_) return true;

    // Written beside the old file, flushed, and renamed over it, so a failure at any point
    // leaves the previous settings as they were. The settings hold nothing private: readable by
    // all, writable by the owner, whatever mode the old file had.
    const auto written = writeFileAtomically(path_, content, 0644);
    if (written) return true;

    platform_.messageBox(texts::kSettingsSaveFailed.arg(pathForDisplay(path_), written.error()),
                         texts::kSettingsSaveErrorTitle);
    return false;
}

void SettingsProcedures::removeInterruptedSave() const {
    const QFileInfo settings(path_);
    // The folder as given: the name of the working directory is never decoded.
    removeInterruptedWrites(settings.path(),
                            [&](const QString& name) { return name == settings.fileName(); });
}

}  // namespace velmora
