// SPDX-License-Identifier: GPL-3.0-or-later
// A FIFO, a device, a folder, a socket or a file of gigabytes where a day file or the settings
// file should be: the program never waits for it, never reads it without end, asks no password
// for it, reports it by name and leaves it as it is for the rest of the run.

#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "common/leading_number.h"
#include "settings/settings_procedures.h"
#include "settings/settings_texts.h"
#include "storage/day_entries.h"
#include "storage/day_entry_texts.h"
#include "storage/entry_codec.h"
#include "support/hostile_file_kinds.h"
#include "support/windowless_diary.h"

using namespace velmora;
using velmora::testing::FakePlatform;
using velmora::testing::HostileKind;

namespace {

// A case that would wait for ever is ended by the alarm instead, as a failure.
constexpr unsigned kWatchdogSeconds = 60;

struct Diary : velmora::testing::TemporaryDiary {
    SettingsProcedures settings{state, controls, platform, dir.path()};
};

}  // namespace

class TestHostileFileTypes final : public QObject {
    Q_OBJECT
private slots:
    void init() { ::alarm(kWatchdogSeconds); }
    void cleanup() { ::alarm(0); }

    void dayFileIsReportedBeforeAnyPrompt_data() { testing::addHostileKinds(); }
    void dayFileIsReportedBeforeAnyPrompt() {
        QFETCH(HostileKind, kind);
        Diary diary;
        const QString path = diary.dir.filePath("data/000513.dia");
        QVERIFY(testing::makeHostile(path, kind));
        const unsigned type = testing::fileTypeAt(path);

        // The password box is empty: a file that could be read would be asked for.
        QCOMPARE(diary.entries.DATA_LOAD(), DayEntries::LoadOutcome::Unreadable);
        QCOMPARE(diary.platform.count("prompt"), 0);
        QCOMPARE(diary.platform.shown.size(), 1);
        const FakePlatform::Shown& message = diary.platform.shown.first();
        QCOMPARE(message.title, texts::kLoadErrorTitle);
        QVERIFY2(message.text.contains(QDir::toNativeSeparators(path)), qPrintable(message.text));
        QVERIFY2(!message.text.contains(QStringLiteral("理由: \r")), qPrintable(message.text));
        QVERIFY(diary.controls.text1.isEmpty());
        QCOMPARE(diary.controls.label5, QString());

        // Neither a new entry nor an emptied box touches it in this run.
        diary.controls.text1 = QStringLiteral("新しい日記");
        QVERIFY(!diary.entries.DATA_SAVE());
        QCOMPARE(diary.platform.shown.last().text,
                 texts::kUnreadableNotOverwritten.arg(QDir::toNativeSeparators(path)));
        diary.controls.text1.clear();
        QVERIFY(diary.entries.DATA_SAVE());
        QCOMPARE(testing::fileTypeAt(path), type);
    }

    // The message says what is there instead of a file, in words a user knows.
    void dayFileIsNamedForWhatItIs_data() {
        QTest::addColumn<HostileKind>("kind");
        QTest::addColumn<QString>("named");
        QTest::newRow("FIFO") << HostileKind::Fifo << QStringLiteral("名前付きパイプ");
        QTest::newRow("character device") << HostileKind::LinkToZero << QStringLiteral("デバイス");
        QTest::newRow("block device") << HostileKind::BlockDevice << QStringLiteral("デバイス");
        QTest::newRow("socket") << HostileKind::Socket << QStringLiteral("ソケット");
        QTest::newRow("folder") << HostileKind::Folder << QStringLiteral("フォルダ");
    }
    void dayFileIsNamedForWhatItIs() {
        QFETCH(HostileKind, kind);
        QFETCH(QString, named);
        if (kind == HostileKind::BlockDevice && ::geteuid() != 0)
            QSKIP("needs root: only root can make a block device");
        Diary diary;
        const QString path = diary.dir.filePath("data/000513.dia");
        QVERIFY(testing::makeHostile(path, kind));

        QCOMPARE(diary.entries.DATA_LOAD(), DayEntries::LoadOutcome::Unreadable);
        QCOMPARE(diary.platform.shown.size(), 1);
        const QString text = diary.platform.shown.first().text;
        QVERIFY2(text.contains(named), qPrintable(text));
    }

    void settingsFileIsReportedAndLeftAlone_data() {
        testing::addHostileKinds({HostileKind::Fifo, HostileKind::LinkToFifo,
                                  HostileKind::LinkToZero, HostileKind::Socket});
    }
    void settingsFileIsReportedAndLeftAlone() {
        QFETCH(HostileKind, kind);
        Diary diary;
        const QString path = diary.dir.filePath("velmora.ini");
        QVERIFY(testing::makeHostile(path, kind));
        const unsigned type = testing::fileTypeAt(path);

        diary.settings.LOAD_INI();
        QCOMPARE(diary.state.FONT_SIZE, 9);
        QCOMPARE(diary.controls.text3, QStringLiteral("9"));
        QCOMPARE(diary.platform.shown.size(), 1);
        QCOMPARE(diary.platform.shown.first().title, texts::kSettingsReadErrorTitle);
        QVERIFY2(diary.platform.shown.first().text.contains(QDir::toNativeSeparators(path)),
                 qPrintable(diary.platform.shown.first().text));

        // Closing writes nothing in its place and has nothing more to say.
        QVERIFY(diary.settings.SAVE_INI());
        QCOMPARE(diary.platform.shown.size(), 1);
        QCOMPARE(testing::fileTypeAt(path), type);
    }
};

QTEST_GUILESS_MAIN(TestHostileFileTypes)
#include "test_hostile_file_types.moc"
