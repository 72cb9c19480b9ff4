// The lock that keeps a second copy of the program off the same diary.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>

#include "window/single_instance.h"

using velmora::SingleInstanceLock;

namespace {

// Run as a child: takes the lock and dies without releasing it, as a crashed copy would.
constexpr char kVanishEnv[] = "VELMORA_TEST_LOCK_AND_VANISH";

}  // namespace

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
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_single_instance.moc"
