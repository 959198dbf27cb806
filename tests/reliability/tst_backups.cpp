// Rotating copies of progress logs: three generations, newest first, made before the drill
// window's unload replaces a log, and never in the way of that save.
#include "backups.h"
#include "fake_drill_view.h"
#include "question_cycle.h"
#include "records.h"
#include "scripted_toolkit.h"
#include "test_files.h"
#include "word_deck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kuru;
using namespace kuru::drill;

namespace {

const QString kLog = QStringLiteral("太郎 2.log");

QByteArray levels(const QList<int>& values)
{
    QByteArray bytes;
    for (int value : values)
        bytes += QByteArray::number(value) + "\r\n";
    return bytes;
}

// A loaded drill of four words for 太郎 on the third set, ready to unload.
struct Drill {
    Drill()
    {
        settings.UserName = QStringLiteral("太郎");
        settings.SetName = QStringLiteral("Unit1");
        settings.SetIndex = 2;
        toolkit.randomFallback = [] { return 0.0; };
        test::writeShiftJis(QStringLiteral("Unit1.csv"), QStringLiteral("head,頭\r\ndog,犬\r\ncat,猫\r\nfox,狐\r\n"));
    }
    DrillData data;
    DrillSettings settings;
    test::ScriptedToolkit toolkit;
    test::FakeDrillView view;
    QuestionCycle cycle { data, settings, toolkit, view };
    WordDeck deck { data, settings, toolkit, view };
    kuru::drill::DrillSession session { data, settings, deck, cycle, toolkit, view };
};

} // namespace

class TestBackups : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FileFaults::reset(); }

    void keepsThreeGenerationsNewestFirst()
    {
        test::WorkDir dir;
        for (int version = 1; version <= 5; ++version) {
            test::writeBytes(kLog, levels({ version, version }));
            QVERIFY(Backups::keep(kLog));
        }
        QCOMPARE(test::readBytes(QStringLiteral("backup/太郎 2.log.1")), levels({ 5, 5 }));
        QCOMPARE(test::readBytes(QStringLiteral("backup/太郎 2.log.2")), levels({ 4, 4 }));
        QCOMPARE(test::readBytes(QStringLiteral("backup/太郎 2.log.3")), levels({ 3, 3 }));
        QCOMPARE(QDir(QStringLiteral("backup")).entryList(QDir::Files).size(), 3);
    }

    void unchangedFileDoesNotPushOlderCopiesOut()
    {
        test::WorkDir dir;
        test::writeBytes(kLog, levels({ 1 }));
        QVERIFY(Backups::keep(kLog));
        test::writeBytes(kLog, levels({ 2 }));
        QVERIFY(Backups::keep(kLog));
        QVERIFY(Backups::keep(kLog));
        QVERIFY(Backups::keep(kLog));
        QCOMPARE(test::readBytes(Backups::copyName(kLog, 1)), levels({ 2 }));
        QCOMPARE(test::readBytes(Backups::copyName(kLog, 2)), levels({ 1 }));
        QVERIFY(!test::fileExists(Backups::copyName(kLog, 3)));
    }

    void missingFileNeedsNoCopy()
    {
        test::WorkDir dir;
        QVERIFY(Backups::keep(kLog));
        QVERIFY(!QFileInfo::exists(Backups::folderName()));
    }

    void unloadKeepsThePreviousLog()
    {
        test::WorkDir dir;
        Drill drill;
        test::writeBytes(kLog, levels({ 2, 1, 3, 5 }));
        QVERIFY(drill.session.load());
        drill.data.Levels[2] = 1;
        drill.session.unload();
        QCOMPARE(test::readBytes(kLog), levels({ 2, 1, 1, 5 }));
        QCOMPARE(test::readBytes(Backups::copyName(kLog, 1)), levels({ 2, 1, 3, 5 }));

        // A hand edit that breaks the log is undone by copying the kept version back.
        test::writeBytes(kLog, levels({ 2 }));
        QVERIFY(QFile::remove(kLog));
        QVERIFY(QFile::copy(Backups::copyName(kLog, 1), kLog));
        QVERIFY(drill.session.load());
        QCOMPARE(drill.data.Levels[2], qint16(3));
        QCOMPARE(drill.toolkit.pendingDialogs(), 0);
        QVERIFY2(drill.toolkit.failure.isEmpty(), qPrintable(drill.toolkit.failure));
    }

    // Whatever stands where the copies go, the log itself is saved and no dialog appears.
    void aCopyThatCannotBeMadeNeverStopsTheSave_data()
    {
        QTest::addColumn<int>("spoil");
        QTest::newRow("backup is a file") << 0;
        QTest::newRow("backup leads outside") << 1;
        QTest::newRow("an older copy is a folder") << 2;
    }
    void aCopyThatCannotBeMadeNeverStopsTheSave()
    {
        QFETCH(int, spoil);
        QTemporaryDir outside;
        test::WorkDir dir;
        Drill drill;
        test::writeBytes(kLog, levels({ 2, 1, 3, 5 }));
        QVERIFY(drill.session.load());
        if (spoil == 0) {
            test::writeBytes(Backups::folderName(), "not a folder");
        } else if (spoil == 1) {
            QVERIFY(QFile::link(outside.path(), Backups::folderName()));
        } else {
            QVERIFY(QDir().mkpath(Backups::copyName(kLog, 2) + QStringLiteral("/inside")));
            test::writeBytes(Backups::copyName(kLog, 1), "older");
        }
        drill.data.Levels[1] = 4;
        drill.session.unload();
        QCOMPARE(test::readBytes(kLog), levels({ 2, 4, 3, 5 }));
        QVERIFY(QDir(outside.path()).isEmpty());
        QCOMPARE(drill.toolkit.pendingDialogs(), 0);
        QVERIFY2(drill.toolkit.failure.isEmpty(), qPrintable(drill.toolkit.failure));
    }
};

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
