// SPDX-License-Identifier: GPL-3.0-or-later
// The lock that keeps a second copy of the program off the same diary.

#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <QDir>
#include <QScopeGuard>
#include <QSysInfo>
#include <cstdio>
#include <cstdlib>

#include "support/ordinary_user.h"
#include "window/single_instance.h"

using velmora::SingleInstanceLock;
using velmora::testing::OrdinaryUser;

namespace {

// Run as a child: takes the lock and dies without releasing it, as a crashed copy would.
constexpr char kVanishEnv[] = "VELMORA_TEST_LOCK_AND_VANISH";
// Run as a child: tries the lock, says how it went, and holds it until its input closes.
constexpr char kHoldEnv[] = "VELMORA_TEST_LOCK_AND_HOLD";

QProcess* startChild(const char* env, const QString& folder, QObject* parent) {
    auto* child = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(env, folder);
    child->setProcessEnvironment(environment);
    child->start(QCoreApplication::applicationFilePath(), {});
    return child;
}

// A file named velmora.lock, as earlier copies of the program or a power cut may leave it.
enum class Leftover {
    Empty,
    Garbage,
    PidZero,
    OtherProgram,
    Folder,
    Fifo,
    ReadOnlyStale,
    OtherUsersStale,
    LiveDiary
};

}  // namespace

Q_DECLARE_METATYPE(Leftover)

class TestSingleInstance final : public QObject {
    Q_OBJECT
private slots:
    void secondCopyIsRefusedUntilTheFirstEnds() {
        QTemporaryDir dir;
        {
            SingleInstanceLock first(dir.path());
            QCOMPARE(first.acquire(), SingleInstanceLock::Outcome::Acquired);
            SingleInstanceLock second(dir.path());
            QCOMPARE(second.acquire(), SingleInstanceLock::Outcome::HeldByAnother);
        }
        SingleInstanceLock later(dir.path());
        QCOMPARE(later.acquire(), SingleInstanceLock::Outcome::Acquired);
    }

    void otherFoldersAreOtherDiaries() {
        QTemporaryDir one, two;
        SingleInstanceLock first(one.path());
        SingleInstanceLock second(two.path());
        QCOMPARE(first.acquire(), SingleInstanceLock::Outcome::Acquired);
        QCOMPARE(second.acquire(), SingleInstanceLock::Outcome::Acquired);
    }

    void lockOfACopyThatDiedIsTakenOver() {
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kVanishEnv, dir.path());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitCode(), 0);

        SingleInstanceLock lock(dir.path());
        QCOMPARE(lock.acquire(), SingleInstanceLock::Outcome::Acquired);
    }

    // The lock is the kernel's, on the folder: no file left in the folder can keep a diary shut,
    // whatever it holds and whoever owns it.
    void leftoverLockFilesLockNothing_data() {
        QTest::addColumn<Leftover>("leftover");
        QTest::newRow("empty (a power cut right after it was made)") << Leftover::Empty;
        QTest::newRow("garbage") << Leftover::Garbage;
        QTest::newRow("PID 0") << Leftover::PidZero;
        QTest::newRow("PID of another program") << Leftover::OtherProgram;
        QTest::newRow("a folder") << Leftover::Folder;
        QTest::newRow("a FIFO, which would block whoever opens it") << Leftover::Fifo;
        QTest::newRow("stale and read-only") << Leftover::ReadOnlyStale;
        QTest::newRow("stale and another user's") << Leftover::OtherUsersStale;
        QTest::newRow("a live diary of another folder") << Leftover::LiveDiary;
    }
    void leftoverLockFilesLockNothing() {
        QFETCH(Leftover, leftover);
        QTemporaryDir dir;
        const QString path = dir.filePath("velmora.lock");
        // A PID that no process has: beyond the largest the kernel hands out.
        const QByteArray stale = "4194305\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        // This very process is a live program of the same name holding a lock elsewhere.
        const QByteArray live = QByteArray::number(QCoreApplication::applicationPid()) + "\n" +
                                QCoreApplication::applicationName().toUtf8() + "\n" +
                                QSysInfo::machineHostName().toUtf8() + "\n";
        const QByteArray name = QFile::encodeName(path);
        const QByteArray folder = QFile::encodeName(dir.path());
        QCOMPARE(::chmod(folder.constData(), 0755), 0);  // for the ordinary user below
        // Root gives the folder to the ordinary user it becomes below; an ordinary user owns it
        // already, and cannot give a file to anyone else.
        const bool root = ::geteuid() == 0;
        const auto toOrdinaryUser = [&] {
            return !root ||
                   ::chown(folder.constData(), OrdinaryUser::kUid, OrdinaryUser::kGid) == 0;
        };
        auto write = [&](const QByteArray& content) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        };
        switch (leftover) {
            case Leftover::Empty:
                write({});
                break;
            case Leftover::Garbage:
                write("\x89PNG not a lock at all\n\n\n");
                break;
            case Leftover::PidZero:
                write("0\nvelmora\n\n");
                break;
            case Leftover::OtherProgram:
                write("1\nvelmora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
                break;
            case Leftover::Folder:
                QVERIFY(QDir(dir.path()).mkdir("velmora.lock"));
                break;
            case Leftover::Fifo:
                QCOMPARE(::mkfifo(name.constData(), 0600), 0);
                break;
            case Leftover::ReadOnlyStale:
                // The folder is the ordinary user's, and neither it nor the lock may be changed.
                write(stale);
                QCOMPARE(::chmod(name.constData(), 0444), 0);
                QVERIFY(toOrdinaryUser());
                QCOMPARE(::chmod(folder.constData(), 0500), 0);
                break;
            case Leftover::OtherUsersStale:
                // The folder is the ordinary user's; the lock is root's and unreadable to others.
                if (!root) QSKIP("needs root: only root can leave a file of another user's");
                write(stale);
                QCOMPARE(::chmod(name.constData(), 0600), 0);
                QVERIFY(toOrdinaryUser());
                break;
            case Leftover::LiveDiary:
                write(live);
                break;
        }
        const auto restore = qScopeGuard([&] {
            // Back to root, so that the temporary folder can be removed.
            if (root) ::chown(folder.constData(), 0, 0);
            ::chmod(folder.constData(), 0700);
        });
        OrdinaryUser user;
        QVERIFY(user.ok());
        SingleInstanceLock lock(dir.path());
        QCOMPARE(lock.acquire(), SingleInstanceLock::Outcome::Acquired);
        SingleInstanceLock second(dir.path());
        QCOMPARE(second.acquire(), SingleInstanceLock::Outcome::HeldByAnother);
    }

    // Two copies started at the same moment: exactly one gets the diary, every time.
    void startsAtOnceGiveOneCopy() {
        for (int attempt = 0; attempt < 20; ++attempt) {
            QTemporaryDir dir;
            QObject owner;
            QProcess* one = startChild(kHoldEnv, dir.path(), &owner);
            QProcess* two = startChild(kHoldEnv, dir.path(), &owner);
            QStringList outcomes;
            for (QProcess* child : {one, two}) {
                QVERIFY(child->waitForStarted(10000));
                while (!child->canReadLine()) QVERIFY(child->waitForReadyRead(10000));
                outcomes << QString::fromLatin1(child->readLine().trimmed());
            }
            for (QProcess* child : {one, two}) {
                child->closeWriteChannel();
                QVERIFY(child->waitForFinished(10000));
            }
            outcomes.sort();
            QCOMPARE(outcomes, (QStringList{"acquired", "held by another"}));
        }
    }

    void unwritableFolderIsReported() {
        QTemporaryDir dir;
        QFile file(dir.filePath("not-a-folder"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        SingleInstanceLock lock(file.fileName());
        QCOMPARE(lock.acquire(), SingleInstanceLock::Outcome::CannotLock);
    }
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kVanishEnv)) {
        SingleInstanceLock lock(qEnvironmentVariable(kVanishEnv));
        if (lock.acquire() != SingleInstanceLock::Outcome::Acquired) return 1;
        std::_Exit(0);  // no destructor: the lock file stays
    }
    if (qEnvironmentVariableIsSet(kHoldEnv)) {
        SingleInstanceLock lock(qEnvironmentVariable(kHoldEnv));
        const auto outcome = lock.acquire();
        std::fputs(outcome == SingleInstanceLock::Outcome::Acquired        ? "acquired\n"
                   : outcome == SingleInstanceLock::Outcome::HeldByAnother ? "held by another\n"
                                                                           : "cannot lock\n",
                   stdout);
        std::fflush(stdout);
        while (std::fgetc(stdin) != EOF) {
        }
        return 0;
    }
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_single_instance.moc"
