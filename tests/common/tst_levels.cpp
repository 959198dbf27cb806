// A word's level steps up and down within 1..5 as the drill has always held it, and a level that a
// person wrote outside that range by hand steps on as it is.
#include "levels.h"

#include <QTest>

using namespace kuru;

class TestLevels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepsHoldAtTheEnds_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("raised");
        QTest::addColumn<int>("lowered");
        QTest::newRow("known") << 1 << 2 << 1;
        QTest::newRow("new") << 2 << 3 << 1;
        QTest::newRow("middle") << 3 << 4 << 2;
        QTest::newRow("hardest") << 5 << 5 << 4;
        QTest::newRow("written as 0") << 0 << 1 << -1;
        QTest::newRow("written as 7") << 7 << 8 << 6;
        QTest::newRow("written as -3") << -3 << -2 << -4;
    }
    void stepsHoldAtTheEnds()
    {
        QFETCH(int, level);
        QFETCH(int, raised);
        QFETCH(int, lowered);
        QCOMPARE(int(raisedLevel(qint16(level))), raised);
        QCOMPARE(int(loweredLevel(qint16(level))), lowered);
    }
};

QTEST_GUILESS_MAIN(TestLevels)
#include "tst_levels.moc"
