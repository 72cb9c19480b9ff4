// SPDX-License-Identifier: GPL-3.0-or-later
// The reasons shown inside messages, and reading files of any size or kind.

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cstring>

#include "common/file_system.h"

using namespace velmora;

class TestFileSystem final : public QObject {
    Q_OBJECT
private slots:
    // A message in Japanese gives the common reasons in Japanese, then the system's own text.
    void reasonsAreJapaneseForTheCommonCases_data() {
        QTest::addColumn<int>("err");
        QTest::addColumn<QString>("japanese");
        QTest::newRow("no space") << ENOSPC << "ディスクの空きがありません";
        QTest::newRow("no permission") << EACCES << "アクセスする権限がありません";
        QTest::newRow("operation not permitted") << EPERM << "アクセスする権限がありません";
        QTest::newRow("read-only file system") << EROFS << "読み取り専用のファイルシステムです";
        QTest::newRow("a folder") << EISDIR << "ファイルではなくフォルダです";
        QTest::newRow("input/output error") << EIO << "ディスクの読み書きでエラーが起きました";
        QTest::newRow("quota") << EDQUOT << "ディスクの使用量の上限（クォータ）を超えています";
        QTest::newRow("name too long") << ENAMETOOLONG << "名前が長すぎます";
        QTest::newRow("anything else: the system's text") << EXDEV << "";
    }
    void reasonsAreJapaneseForTheCommonCases() {
        QFETCH(int, err);
        QFETCH(QString, japanese);
        const QString system = QString::fromLocal8Bit(std::strerror(err));
        QCOMPARE(systemReason(err),
                 japanese.isEmpty() ? system : japanese + u'（' + system + u'）');
    }

    // The largest entry a long run could write still reads; only what no run could write is
    // refused, before a byte of it is read. A file of exactly the limit is still read.
    void sizeLimit_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<bool>("read");
        // 100 MB of text, two hex digits a byte, and the password field.
        QTest::newRow("a 100 MB entry")
            << qint64(200) * 1024 * 1024 + 18 << kLargestReadableFile << true;
        QTest::newRow("just above the limit")
            << kLargestReadableFile + 1 << kLargestReadableFile << false;
        // A limit of 64 KiB, so that the file read is not one of a gigabyte.
        QTest::newRow("exactly at the limit") << qint64(65536) << qint64(65536) << true;
    }
    void sizeLimit() {
        QFETCH(qint64, size);
        QFETCH(qint64, limit);
        QFETCH(bool, read);
        QTemporaryDir dir;
        const QString path = dir.filePath("000513.dia");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(size));
        }
        const FileRead result = readRegularFile(path, limit);
        QCOMPARE(result.status, read ? ReadStatus::Read : ReadStatus::Failed);
        QCOMPARE(result.content.size(), read ? size : 0);
        QCOMPARE(result.error.isEmpty(), read);
    }
};

QTEST_GUILESS_MAIN(TestFileSystem)
#include "test_file_system.moc"
