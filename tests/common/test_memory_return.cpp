// SPDX-License-Identifier: GPL-3.0-or-later
#include <unistd.h>
#include <QFile>
#include <QTest>

#include "common/memory_return.h"

namespace {

qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

}  // namespace

class TestMemoryReturn final : public QObject {
    Q_OBJECT
private slots:
    // The buffers of a long entry, freed, leave the process: the second and later ones too,
    // which glibc on its own would keep in its heap once a larger one had been freed.
    void largeBuffersLeaveWhenFreed() {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
        QSKIP("the bound is glibc's allocator's");
#endif
        velmora::returnLargeBlocksAtOnce();
        const qint64 before = residentBytes();
        QVERIFY(before > 0);
        // As days of several megabytes are loaded one after another, each buffer freed while
        // what was made after it (the box's own copy, say) lives on.
        QList<QByteArray> keptAfterEach;
        for (const int megabytes : {12, 16, 16, 8}) {
            QByteArray buffer(qsizetype(megabytes) << 20, '\1');
            keptAfterEach.append(QByteArray(64 << 10, '\2'));
        }
        const qint64 kept = residentBytes() - before;
        QVERIFY2(kept < (2 << 20), qPrintable(QStringLiteral("%1 bytes kept").arg(kept)));
    }
};

QTEST_APPLESS_MAIN(TestMemoryReturn)
#include "test_memory_return.moc"
