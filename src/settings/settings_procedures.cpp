#include "settings/settings_procedures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/atomic_file.h"
#include "common/leading_number.h"
#include "settings/settings_format.h"
#include "settings/settings_texts.h"

namespace velmora {

SettingsProcedures::SettingsProcedures(DiaryState& state, DiaryControls& controls,
                                       DiaryPlatform& platform, QString workingDirectory)
    : state_(state),
      controls_(controls),
      platform_(platform),
      path_(QDir(workingDirectory).absoluteFilePath(QStringLiteral("velmora.ini"))) {}

void SettingsProcedures::LOAD_INI() {
    state_.FONT_SIZE = 9;

    // A missing or unreadable file is the first start, or a file the user removed to get the
    // defaults back: nothing to report.
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray content = file.read(kSettingsReadLimit);
    if (file.error() != QFileDevice::NoError) return;
    file.close();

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

    // Written beside the old file, flushed, and renamed over it, so a failure at any point
    // leaves the previous settings as they were. The settings hold nothing private.
    QString reason;
    if (writeFileAtomically(path_, content, &reason, 0644)) return true;

    platform_.messageBox(texts::kSettingsSaveFailed.arg(QDir::toNativeSeparators(path_), reason),
                         texts::kSettingsSaveErrorTitle);
    return false;
}

void SettingsProcedures::removeInterruptedSave() const {
    const QFileInfo settings(path_);
    removeInterruptedWrites(settings.absolutePath(),
                            [&](const QString& name) { return name == settings.fileName(); });
}

}  // namespace velmora
