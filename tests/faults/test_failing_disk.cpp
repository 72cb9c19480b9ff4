// SPDX-License-Identifier: GPL-3.0-or-later
// A save that meets a full disk or a read-only data folder: it is reported as failed with one
// message naming the file, the old file stays whole, the text stays on screen, and once the
// fault is gone the next save succeeds.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "mount_faults.h"
#include "storage/day_entries.h"
#include "storage/day_entry_texts.h"
#include "storage/entry_codec.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"
#include "support/windowless_diary.h"

using namespace velmora;
using velmora::testing::FakePlatform;
using velmora::testing::readFile;
namespace mounts = velmora::testing::mounts;

namespace {

enum class Fault { FileSizeLimit, FullDisk, ReadOnlyFolder };

const QString kOldEntry = QStringLiteral("昨日の日記。\r\n二行目");
constexpr std::int32_t kPassword = 1234;

// A diary in a working directory, driven without a window.
struct Diary : velmora::testing::WindowlessDiary {
    explicit Diary(const QString& workingDirectory) : WindowlessDiary(workingDirectory) {
        givePassword(kPassword);
    }
};

// The entry a fresh start would show for the day.
QString entryShownAtNextStart(const QString& workingDirectory) {
    Diary next(workingDirectory);
    if (next.entries.DATA_LOAD() != DayEntries::LoadOutcome::Shown) return QStringLiteral("<none>");
    return next.controls.text1;
}

// Big enough to pass any limit below, and over 64 KB of content.
QString largeEntry() { return QStringLiteral("今日は長い日記を書いた。\r\n").repeated(3000); }

}  // namespace

class TestFailingDisk final : public QObject {
    Q_OBJECT
private slots:
    void saveIsReportedAndTheOldFileKept_data() {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<QString>("newText");
        QTest::newRow("disk fills up in the middle of the write (file size limit)")
            << Fault::FileSizeLimit << largeEntry();
        QTest::newRow("disk already full (tmpfs)") << Fault::FullDisk << QStringLiteral("短い");
        QTest::newRow("disk fills up in the middle of the write (tmpfs)")
            << Fault::FullDisk << largeEntry();
        QTest::newRow("read-only data folder") << Fault::ReadOnlyFolder << QStringLiteral("新しい");
        // An emptied entry deletes its file; a read-only folder refuses that too.
        QTest::newRow("read-only data folder, emptied entry") << Fault::ReadOnlyFolder << QString();
    }
    void saveIsReportedAndTheOldFileKept() {
        QFETCH(Fault, fault);
        QFETCH(QString, newText);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString data = dir.filePath("data");
        QVERIFY(QDir().mkdir(data));
        if (fault == Fault::FullDisk) {
            if (const QString why = mounts::mountTmpfs(data, 256 * 1024); !why.isEmpty())
                QSKIP(qPrintable(why));
        }
        // Unmounted however the case ends; the namespace takes them away at exit at the latest.
        const auto unmountAtEnd = qScopeGuard([&] {
            while (mounts::unmount(data)) {
            }
        });

        Diary diary(dir.path());
        diary.controls.text1 = kOldEntry;
        QVERIFY(diary.entries.DATA_SAVE());
        const QString entryFile = data + "/000513.dia";
        const QByteArray oldBytes = readFile(entryFile);
        QVERIFY(!oldBytes.isEmpty());

        // The fault.
        std::optional<velmora::testing::FileSizeLimit> sizeLimit;
        switch (fault) {
            case Fault::FileSizeLimit:
                sizeLimit.emplace(16 * 1024);
                break;
            case Fault::FullDisk:
                QVERIFY(mounts::fillUp(data + "/filler"));
                break;
            case Fault::ReadOnlyFolder:
                if (const QString why = mounts::makeReadOnly(data); !why.isEmpty()) {
                    // Without mounts, permissions do it, for anyone but root.
                    if (::geteuid() == 0) QSKIP(qPrintable(why));
                    QVERIFY(QFile::setPermissions(data, QFile::ReadOwner | QFile::ExeOwner));
                }
                break;
        }
        const auto makeWritable = [&] {
            return QFile::setPermissions(data,
                                         QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        const auto writableAtEnd = qScopeGuard(makeWritable);
        diary.controls.text1 = newText;
        const bool saved = diary.entries.DATA_SAVE();
        sizeLimit.reset();

        QVERIFY(!saved);
        QCOMPARE(diary.platform.shown.size(), 1);
        const FakePlatform::Shown& message = diary.platform.shown.first();
        QCOMPARE(message.kind, QStringLiteral("message"));
        QCOMPARE(message.title, texts::kSaveErrorTitle);
        QVERIFY2(message.text.contains(QDir::toNativeSeparators(entryFile)),
                 qPrintable(message.text));
        QCOMPARE(diary.platform.ends, 0);
        QCOMPARE(readFile(entryFile), oldBytes);
        QCOMPARE(entryShownAtNextStart(dir.path()), kOldEntry);
        QCOMPARE(diary.controls.text1, newText);  // what was typed is still on screen
        QCOMPARE(diary.controls.label5, QString());
        // Nothing half-written is left beside the entry.
        QStringList left =
            QDir(data).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        left.removeOne("filler");
        QCOMPARE(left, QStringList{"000513.dia"});

        // The fault gone, the same save goes through.
        switch (fault) {
            case Fault::FileSizeLimit:
                break;
            case Fault::FullDisk:
                QVERIFY(QFile::remove(data + "/filler"));
                break;
            case Fault::ReadOnlyFolder:
                QVERIFY(mounts::unmount(data) || makeWritable());
                break;
        }
        QVERIFY(diary.entries.DATA_SAVE());
        QCOMPARE(diary.platform.shown.size(), 1);
        if (newText.isEmpty())
            QVERIFY(!QFile::exists(entryFile));
        else
            QCOMPARE(entryShownAtNextStart(dir.path()), newText);
    }
};

QTEST_APPLESS_MAIN(TestFailingDisk)
#include "test_failing_disk.moc"
