// The lock file that copies on one working folder take turns with: a live holder in another
// process keeps it; a holder that is gone (killed on this machine, or silent for the stale time on
// another machine) does not block the next copy.
//
// The same executable is the other process: "--hold <file>" takes the lock, writes one byte to
// stdout and keeps it until its stdin closes or it is killed.
#include "child_process.h"
#include "lock_file.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace kuru;

namespace {

const QString kData = QStringLiteral("ログイン.txt");

// A lock file as a copy on another machine leaves it, last touched `age` seconds ago.
void writeForeignLock(qint64 ageSeconds)
{
    const QString name = LockFile::lockFileName(kData);
    test::writeBytes(name, "4242\nkurumina\nclassroom-pc-7\n0123456789abcdef0123456789abcdef\nboot-id\n");
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

qint64 ageOfLockSeconds()
{
    return QFileInfo(LockFile::lockFileName(kData)).lastModified().secsTo(QDateTime::currentDateTime());
}

} // namespace

class TestLockFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_dir = std::make_unique<test::FreshWorkDir>(); }
    void cleanup() { m_dir.reset(); }

    void aLiveHolderInAnotherProcessKeepsIt_andADeadOneDoesNot()
    {
        test::ChildProcess holder({ QStringLiteral("--hold"), kData });
        QCOMPARE(holder.nextByte(), '.');

        LockFile lock(kData);
        QVERIFY(!lock.tryLock(200));
        QVERIFY(lock.heldByAnother());

        // Killed with its lock file left behind: on the same machine a dead holder is stale at once.
        QVERIFY(holder.kill());
        QVERIFY(test::fileExists(LockFile::lockFileName(kData)));
        QVERIFY(lock.tryLock(0));
        QVERIFY(lock.isLocked());
        lock.unlock();
        QVERIFY(!test::fileExists(LockFile::lockFileName(kData)));
    }

    // Another machine's pid means nothing here: its lock counts as long as it is refreshed.
    void aLockFromAnotherMachine_data()
    {
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("taken");
        QTest::newRow("just refreshed") << qint64(0) << false;
        QTest::newRow("refreshed within the stale time") << qint64(LockFile::StaleMs / 1000 - 10) << false;
        QTest::newRow("silent for longer than the stale time") << qint64(LockFile::StaleMs / 1000 + 10) << true;
        QTest::newRow("silent for a day") << qint64(86400) << true;
    }
    void aLockFromAnotherMachine()
    {
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, taken);
        writeForeignLock(ageSeconds);
        LockFile lock(kData);
        QCOMPARE(lock.tryLock(0), taken);
        QCOMPARE(lock.heldByAnother(), !taken);
    }

    // A holder that keeps its lock for long touches it, so its lock never ages into a stale one.
    void refreshKeepsAHeldLockYoung()
    {
        LockFile lock(kData);
        QVERIFY(lock.tryLock(0));
        QFile file(LockFile::lockFileName(kData));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600), QFileDevice::FileModificationTime));
        file.close();
        QVERIFY(ageOfLockSeconds() >= 600);
        lock.refresh();
        QVERIFY(ageOfLockSeconds() < 5);
    }

    // Another copy's lock that this one no longer owns is left alone.
    void refreshLeavesAnotherCopysLockAlone()
    {
        LockFile lock(kData);
        lock.refresh(); // not held: nothing happens
        QVERIFY(!test::fileExists(LockFile::lockFileName(kData)));
        writeForeignLock(600);
        lock.refresh();
        QVERIFY(ageOfLockSeconds() >= 600);
    }

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0)
        return test::holdLockUntilLetGo(QString::fromUtf8(argv[2]));
    TestLockFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lock_file.moc"
