// SPDX-License-Identifier: GPL-3.0-or-later
// The names of a day: its key, its file, and the second versions synchronisers keep beside it.

#include <QTest>

#include "storage/day_keys.h"

using namespace velmora;

// Checks how day_keys tells file names apart. One table feeds names to dateOfConflictCopy, which
// answers with the day or with an invalid date, and another feeds isSynchroniserOwn. Between them
// a test goes the other way, building a copy's name and reading it back, so the code that writes
// names and the code that recognises them must change together.
class TestDayKeys final : public QObject {
    Q_OBJECT
private slots:
    void conflictCopiesAreKnownByTheirDay_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QDate>("day");
        // The leading six digits are year, month and day. The later 20261220 dates the copy itself
        // and must not be returned.
        const QDate day(2020, 2, 2);
        QTest::newRow("Syncthing") << "200202.sync-conflict-20261220-150916-MDMPARD.dia" << day;
        QTest::newRow("Syncthing, capital extension")
            << "200202.sync-conflict-20261220-150916-MDMPARD.DIA" << day;
        QTest::newRow("Syncthing before device marks")
            << "200202.sync-conflict-20261220-150916.dia" << day;
        QTest::newRow("Nextcloud") << "200202 (conflicted copy 2026-12-20 150916).dia" << day;
        QTest::newRow("Dropbox") << "200202 (Hanako's conflicted copy 2026-12-20).dia" << day;
        // Two-digit years turn over between 78 and 79: 79 gives 1979 here, while the test below
        // writes 2078 as 78.
        QTest::newRow("year 79 is 1979")
            << "790101.sync-conflict-20261220-150916-MDMPARD.dia" << QDate(1979, 1, 1);
        QTest::newRow("the day file itself") << "200202.dia" << QDate();
        // The digits would mean month 13, so the name is refused although the rest of it fits.
        QTest::newRow("not a date")
            << "201302.sync-conflict-20261220-150916-MDMPARD.dia" << QDate();
        QTest::newRow("another extension")
            << "200202.sync-conflict-20261220-150916-MDMPARD.txt" << QDate();
        QTest::newRow("Syncthing's temporary") << ".syncthing.200202.dia.tmp" << QDate();
        QTest::newRow("a copy of a copy, by hand") << "200202 (copy).dia" << QDate();
    }
    void conflictCopiesAreKnownByTheirDay() {
        QFETCH(QString, name);
        QFETCH(QDate, day);
        QCOMPARE(day_keys::dateOfConflictCopy(name), day);
    }

    void theDiarysOwnCopyNameIsOneItKnowsAgain() {
        const QDate day(2078, 12, 31);
        const QString mark = day_keys::thisComputersMark();
        // The mark differs between computers, so only its length is fixed, and the expected name
        // is put together from it.
        QCOMPARE(mark.size(), 7);
        const QString name =
            day_keys::conflictCopyNameOf(day, QDateTime({2026, 12, 20}, {15, 9, 16}), mark);
        QCOMPARE(name, QStringLiteral("781231.sync-conflict-20261220-150916-") + mark +
                           QStringLiteral(".dia"));
        QCOMPARE(day_keys::dateOfConflictCopy(name), day);
        // If this gave a date, a copy could be taken for the day's own file.
        QVERIFY(!day_keys::dateOfFileName(name).isValid());
    }

    void synchronisersOwnNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("own");
        QTest::newRow("marker") << ".stfolder" << true;
        QTest::newRow("ignore list") << ".stignore" << true;
        QTest::newRow("old versions") << ".stversions" << true;
        QTest::newRow("temporary") << ".syncthing.200202.dia.tmp" << true;
        QTest::newRow("temporary on Windows") << "~syncthing~200202.dia.tmp" << true;
        QTest::newRow("the diary's own temporary") << ".200202.dia.AbC123" << false;
        // The marker has to match as a whole name, not as a prefix.
        QTest::newRow("a name like the marker") << ".stfolder2" << false;
    }
    void synchronisersOwnNames() {
        QFETCH(QString, name);
        QFETCH(bool, own);
        QCOMPARE(day_keys::isSynchroniserOwn(name), own);
    }
};

QTEST_GUILESS_MAIN(TestDayKeys)
#include "test_day_keys.moc"
