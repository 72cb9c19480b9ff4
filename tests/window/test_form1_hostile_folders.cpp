// SPDX-License-Identifier: GPL-3.0-or-later
// The start of the real window in folders that fight back: a second copy on the same data
// folder reached another way, a data folder that cannot be locked, a diary that cannot be
// written, and a working directory whose name is not UTF-8.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <filesystem>

#include "faults/mount_faults.h"
#include "storage/day_entry_texts.h"
#include "support/ordinary_user.h"
#include "window/entry_text_box.h"
#include "window/exit_codes.h"
#include "window/window_texts.h"
#include "window_diary.h"

using namespace velmora;
using velmora::testing::FakePlatform;
using velmora::testing::OrdinaryUser;
using velmora::testing::WindowDiary;
namespace mounts = velmora::testing::mounts;

namespace {

const QDate kToday{2000, 5, 13};
const QDate kNextDay{2000, 5, 14};
// Used in two forms: as a number when an entry file is made or opened, and as digits when the
// prompt is answered.
constexpr qint32 kPassword = 1234;

// The POSIX calls below take a path as bytes, in the encoding Qt uses for file names.
QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

// Lets an ordinary user reach the files of a test's folder.
void openToAll(const QString& path) { QCOMPARE(::chmod(encoded(path).constData(), 0755), 0); }

// The ways in which data/ refuses a write while its entries can still be read.
enum class Unwritable { ReadOnlyMount, NoPermission, FullDisk };

}  // namespace

// QTest keeps each row's values as QVariant, which has to know the enum. The macro must stand
// outside every namespace.
Q_DECLARE_METATYPE(Unwritable)

class TestForm1HostileFolders final : public QObject {
    Q_OBJECT
private slots:
    // The lock belongs to the data folder, wherever the working directory is.
    void secondCopyOnTheSameDataFolderIsRefused_data() {
        QTest::addColumn<QString>("firstData");   // "" for a real folder, else a link's target
        QTest::addColumn<QString>("secondDir");   // the second copy's working directory
        QTest::addColumn<QString>("secondData");  // what its data is, likewise
        QTest::newRow("same working directory") << ""
                                                << "A"
                                                << "";
        QTest::newRow("data/ a link to the first one's") << ""
                                                         << "B"
                                                         << "../A/data";
        // Neither copy has a real data folder here: A/data and B/data both lead to C. The working
        // directories differ and so do the paths, so only the folder reached in the end can tell
        // that the diary is the same.
        QTest::newRow("both data/ links to one folder") << "../C"
                                                        << "B"
                                                        << "../C";
    }
    void secondCopyOnTheSameDataFolderIsRefused() {
        QFETCH(QString, firstData);
        QFETCH(QString, secondDir);
        QFETCH(QString, secondData);
        WindowDiary diary(kToday);
        const QDir root(diary.dir.path());
        QVERIFY(root.mkdir("A") && root.mkdir("B") && root.mkdir("C"));
        // Makes data/ in the given directory, as a real folder or as a link. A relative target
        // counts from the directory that holds the link, so ../A/data in B leads to A's folder.
        auto makeData = [&](const QString& dir, const QString& linkTo) {
            if (linkTo.isEmpty()) return QDir(root.filePath(dir)).mkdir("data");
            return ::symlink(encoded(linkTo).constData(),
                             encoded(root.filePath(dir + "/data")).constData()) == 0;
        };
        QVERIFY(makeData("A", firstData));
        // In the first row both copies share A, where data/ exists by now and a second mkdir would
        // fail.
        if (secondDir != "A") QVERIFY(makeData(secondDir, secondData));

        // On the heap, so that the test can end this copy and free the folder while the rest goes
        // on.
        auto first = std::make_unique<Form1>(diary.platform, root.filePath("A"));
        QVERIFY(first->Form_Load());

        // The second copy gets a platform of its own, so its single message is not mixed with what
        // the first one showed.
        FakePlatform secondPlatform;
        secondPlatform.todayValue = kToday;
        {
            Form1 second(secondPlatform, root.filePath(secondDir));
            // The refused copy is destroyed at the end of this block, while the first still runs.
            QVERIFY(!second.Form_Load());
            QCOMPARE(second.exitCode(), exit_codes::kAlreadyRunning);
        }
        QCOMPARE(secondPlatform.shown.size(), 1);
        QCOMPARE(secondPlatform.shown[0].title, texts::kProgramName);
        QVERIFY2(secondPlatform.shown[0].text.startsWith(
                     QStringLiteral("ヴェルモラは既にこのフォルダで起動しています。")),
                 qPrintable(secondPlatform.shown[0].text));

        // Once the first copy is gone, the diary is free.
        first.reset();
        FakePlatform laterPlatform;
        Form1 later(laterPlatform, root.filePath(secondDir));
        QVERIFY(later.Form_Load());
    }

    // A data folder that cannot even be opened cannot be locked: the message says where, why,
    // and what to do, and the program ends with a code of its own.
    void lockThatCannotBeTakenIsExplained() {
        WindowDiary diary(kToday);
        openToAll(diary.dir.path());
        QVERIFY(QDir(diary.dir.path()).mkdir("data"));
        // Mode 0300 allows writing and passing through but not reading, so opening the folder
        // itself fails.
        QCOMPARE(::chmod(encoded(diary.path("data")).constData(), 0300), 0);
        // Permission bits do not stop root, so the start has to run as an ordinary user. The
        // folders and their modes are set up before the change of user.
        OrdinaryUser user;
        QVERIFY(user.ok());

        QVERIFY(!diary.start());
        QCOMPARE(diary.form->exitCode(), exit_codes::kLockUnavailable);
        QCOMPARE(diary.platform.shown.size(), 1);
        const QString text = diary.platform.shown[0].text;
        // The message names the folder in full, with the separators of the platform.
        QVERIFY2(text.contains(QDir::toNativeSeparators(diary.path("data"))), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("理由: アクセスする権限がありません")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("もう一度起動してください")), qPrintable(text));
        // The program ends before any entry is opened, so no password is asked for.
        QCOMPARE(diary.platform.count("prompt"), 0);
    }

    // A diary that cannot be written opens for reading, says why once, and moves between
    // unchanged days as usual; only a changed day reports its failed save.
    void unwritableDiaryOpensForReading_data() {
        QTest::addColumn<Unwritable>("fault");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only file system")
            << Unwritable::ReadOnlyMount << "読み取り専用のファイルシステムです";
        QTest::newRow("no permission")
            << Unwritable::NoPermission << "アクセスする権限がありません";
        QTest::newRow("no space left") << Unwritable::FullDisk << "ディスクの空きがありません";
    }
    void unwritableDiaryOpensForReading() {
        QFETCH(Unwritable, fault);
        QFETCH(QString, reason);
        WindowDiary diary(kToday);
        openToAll(diary.dir.path());
        const QString data = diary.path("data");
        QVERIFY(QDir().mkdir(data));
        // Mounted before the entries are written, because a mount placed over data/ later would
        // hide them. It is only 256 KiB, so it fills quickly. Where mounting is not possible the
        // row is skipped with the reason.
        if (fault == Unwritable::FullDisk) {
            if (const QString why = mounts::mountTmpfs(data, 256 * 1024); !why.isEmpty())
                QSKIP(qPrintable(why));
        }
        // Repeats until an unmount fails, so it fits rows with no mount, one, or several on top of
        // each other. It is declared after the diary and before the user: at the end the user goes
        // first, then the mounts, and the temporary folder last.
        const auto unmountAtEnd = qScopeGuard([&] {
            while (mounts::unmount(data)) {
            }
        });
        diary.writeEntry("000513.dia", QStringLiteral("今日の日記"), kPassword);
        diary.writeEntry("000514.dia", QStringLiteral("明日の日記"), kPassword);
        // The entries must stay readable for another user, or the test would meet a failed load
        // instead of a failed save.
        for (const char* name : {"data", "data/000513.dia", "data/000514.dia"})
            QCOMPARE(::chmod(encoded(diary.path(name)).constData(),
                             std::strcmp(name, "data") == 0 ? 0755 : 0644),
                     0);
        // Filled only in the row about permissions. It lasts to the end of the test, so the clicks
        // and the failed save run under that user too.
        std::optional<OrdinaryUser> user;
        switch (fault) {
            case Unwritable::ReadOnlyMount:
                // Only now, after the entries have been written.
                if (const QString why = mounts::makeReadOnly(data); !why.isEmpty())
                    QSKIP(qPrintable(why));
                break;
            case Unwritable::NoPermission:
                // Mode 0555 lets everyone list and read but create nothing, and the 0644 entries
                // are writable for their owner alone.
                QCOMPARE(::chmod(encoded(data).constData(), 0555), 0);
                user.emplace();
                QVERIFY(user->ok());
                break;
            case Unwritable::FullDisk:
                // Takes up the space the two entries have left.
                QVERIFY(mounts::fillUp(data + "/filler"));
                break;
        }
        // Compared after the failed save: the entry on disk must come through it whole, also when
        // the disk is full.
        const QByteArray before = diary.bytes("data/000513.dia");

        // One answer is enough, since the second day has the same password.
        diary.platform.promptAnswers << QString::number(kPassword);
        QVERIFY(diary.startShown());
        QCOMPARE(diary.platform.count("message"), 1);
        const FakePlatform::Shown& told = diary.platform.shown.first();
        QCOMPARE(told.title, texts::kReadOnlyDiaryTitle);
        QVERIFY2(told.text.contains(QDir::toNativeSeparators(data)), qPrintable(told.text));
        QVERIFY2(told.text.contains(QStringLiteral("理由: ") + reason), qPrintable(told.text));
        auto* text1 = diary.control<EntryTextBox>("Text1");
        QCOMPARE(text1->toPlainText(), QStringLiteral("今日の日記"));

        // Two day changes without any typing. The count stays at 1, because an unchanged day is
        // not written and so nothing can fail.
        diary.clickDate(kNextDay);
        QCOMPARE(diary.platform.count("message"), 1);
        QCOMPARE(text1->toPlainText(), QStringLiteral("明日の日記"));
        diary.clickDate(kToday);
        QCOMPARE(diary.platform.count("message"), 1);
        QCOMPARE(text1->toPlainText(), QStringLiteral("今日の日記"));

        testing::typeText(text1, QStringLiteral("追記"));
        diary.clickDate(kNextDay);
        // The second message is the failed save. The selection returns to the 13th, the day whose
        // changed text is still in the box.
        QCOMPARE(diary.platform.count("message"), 2);
        QCOMPARE(diary.platform.shown.last().title, texts::kSaveErrorTitle);
        QCOMPARE(diary.calendar()->selectedDate(), kToday);
        QCOMPARE(diary.bytes("data/000513.dia"), before);
        // The form has to be gone before the guard above runs: what it holds open in data/ would
        // keep the folder busy and the unmount would fail.
        diary.form.reset();
    }

    // Every file is named relative to the working directory, so its own name may be anything
    // the kernel takes: here a byte that is no UTF-8.
    void workingDirectoryOfAnyNameWorks() {
        WindowDiary diary(kToday);
        // The byte \xff occurs nowhere in UTF-8. The literal is split before "disk" because a hex
        // escape takes every hex digit that follows, and the d would become part of \xa0.
        const QByteArray working = encoded(diary.dir.path()) +
                                   "/old\xff\x82\xa0"
                                   "disk";
        QCOMPARE(::mkdir(working.constData(), 0700), 0);
        // QTemporaryDir cannot remove a name it cannot decode.
        const auto removeAtEnd =
            qScopeGuard([&] { std::filesystem::remove_all(working.constData()); });
        QCOMPARE(::mkdir((working + "/data").constData(), 0700), 0);
        {
            const QByteArray content =
                testing::entryFile(QStringLiteral("古いディスクの日記"), kPassword);
            // Plain POSIX calls use the bytes as they are, while a path that went through QString
            // could not be relied on to name the same folder.
            const int fd = ::open((working + "/data/000513.dia").constData(),
                                  O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, content.constData(), static_cast<size_t>(content.size())),
                     content.size());
            ::close(fd);
        }
        // Keeps the starting directory as a descriptor, so the way back needs no name. The guard
        // for it is declared after the one that deletes the folder and so runs first: the process
        // leaves the folder before it is removed.
        const int home = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(home >= 0);
        const auto comeBack = qScopeGuard([&] {
            [[maybe_unused]] const int back = ::fchdir(home);
            ::close(home);
        });
        QCOMPARE(::chdir(working.constData()), 0);

        diary.platform.promptAnswers << QString::number(kPassword);
        // With "." the form never gets to see the name of the folder.
        Form1 form(diary.platform, QStringLiteral("."));
        QVERIFY(form.Form_Load());
        QCOMPARE(diary.platform.count("message"), 0);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* text1 = form.findChild<EntryTextBox*>("Text1");
        QCOMPARE(text1->toPlainText(), QStringLiteral("古いディスクの日記"));
        testing::typeText(text1, QStringLiteral("。"));
        // Taken before the close, which is what saves the text.
        const QString typed = text1->toPlainText();
        QVERIFY(form.close());

        QCOMPARE(diary.platform.count("message"), 0);
        // Checked through stat() for the same reason: the path cannot be given to Qt.
        struct stat st {};
        QCOMPARE(::stat((working + "/velmora.ini").constData(), &st), 0);
        QFile saved;
        const int fd = ::open((working + "/data/000513.dia").constData(), O_RDONLY | O_CLOEXEC);
        // QFile reads from the open descriptor and needs no name. AutoCloseHandle makes it close
        // the descriptor as well.
        QVERIFY(fd >= 0 && saved.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle));
        QCOMPARE(openEntryFile(saved.readAll(), kPassword), std::optional<QString>(typed));
        // Nine characters and the added full stop make ten. Only the length is compared, so it
        // does not matter where in the text the cursor stood.
        QCOMPARE(typed.size(), QStringLiteral("古いディスクの日記。").size());
    }
};

QTEST_MAIN(TestForm1HostileFolders)
#include "test_form1_hostile_folders.moc"
