// The lock file that copies on one working folder take turns with: a live holder in another
// process keeps it; a holder that is gone (killed on this machine, or silent for the stale time on
// another machine) does not block the next copy; a holder that lost its lock to another machine's
// copy notices it before it saves and never touches that copy's lock.
//
// The same executable is the other process, in one of these child modes:
//   --hold <file>                      takes the lock, writes '.', keeps it until stdin closes
//   --holder <file> <staleMs>          takes the lock ('.'), then for each byte read: 'c' confirm()
//                                      and answer 'H' held, 'L' lost or 'N' not held; 'u' unlock, '.'
//   --copy <host> <file> <staleMs> <waitMs>
//                                      a copy on another machine when <host> is not "-": its own
//                                      host name (a UTS namespace; 's' and a reason when that is not
//                                      allowed), then tryLock(waitMs): 'T' taken or 'F' not, and
//                                      keeps what it got until stdin closes
#include "child_process.h"
#include "lock_file.h"
#include "skip.h"
#include "test_files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kuru;

namespace {

const QString kData = QStringLiteral("ログイン.txt");
const QString kLock = LockFile::lockFileName(kData);
constexpr int kShortStaleMs = 300;

// A lock file as a copy on another machine leaves it, last touched `age` seconds ago: a new file,
// as that copy makes one after removing a stale lock.
void writeForeignLock(qint64 ageSeconds)
{
    QFile::remove(kLock);
    test::writeBytes(kLock, "4242\nkurumina\nclassroom-pc-7\n0123456789abcdef0123456789abcdef\nboot-id\n");
    QFile file(kLock);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

void ageLock(qint64 seconds)
{
    QFile file(kLock);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime));
}

qint64 ageOfLockSeconds()
{
    return QFileInfo(kLock).lastModified().secsTo(QDateTime::currentDateTime());
}

// The host line of the lock file: who holds it now.
QByteArray lockHost()
{
    return test::readBytes(kLock).split('\n').value(2);
}

char confirmInChild(test::ChildProcess& holder)
{
    holder.write("c");
    return holder.nextByte();
}

// --- Child modes --------------------------------------------------------------------------------

int holderMode(const QString& file, int staleMs)
{
    LockFile lock(file, staleMs);
    if (!lock.tryLock(0))
        return 2;
    test::tellParent('.');
    char command;
    while (::read(STDIN_FILENO, &command, 1) == 1) {
        if (command == 'c') {
            const LockFile::Check check = lock.confirm();
            test::tellParent(check == LockFile::Check::Held ? 'H' : check == LockFile::Check::Lost ? 'L' : 'N');
        } else if (command == 'u') {
            lock.unlock();
            test::tellParent('.');
        }
    }
    return 0;
}

int copyMode(const QByteArray& host, const QString& file, int staleMs, int waitMs)
{
    if (host != "-") {
        if (::unshare(CLONE_NEWUTS) != 0 || ::sethostname(host.constData(), size_t(host.size())) != 0) {
            std::printf("s%s\n", std::strerror(errno));
            std::fflush(stdout);
            return 0;
        }
    }
    LockFile lock(file, staleMs);
    test::tellParent(lock.tryLock(waitMs) ? 'T' : 'F');
    test::waitForParent();
    return 0;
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
        QVERIFY(test::fileExists(kLock));
        QVERIFY(lock.tryLock(0));
        QVERIFY(lock.isLocked());
        lock.unlock();
        QVERIFY(!test::fileExists(kLock));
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

    // Every account that shares the folder must be able to take over what this one leaves behind.
    void aLockFileIsSharedWithEveryAccount()
    {
        const mode_t before = ::umask(022);
        LockFile lock(kData);
        QVERIFY(lock.tryLock(0));
        ::umask(before);
        struct stat st { };
        QCOMPARE(::stat(QFile::encodeName(kLock).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, mode_t(0666));
    }

    // A holder that keeps its lock for long touches it, so its lock never ages into a stale one.
    void refreshKeepsAHeldLockYoung()
    {
        LockFile lock(kData);
        QVERIFY(lock.tryLock(0));
        ageLock(600);
        QVERIFY(ageOfLockSeconds() >= 600);
        lock.refresh();
        QVERIFY(ageOfLockSeconds() < 5);
    }

    // The lock was ours and another machine's copy made a new one in its place: neither the refresh
    // nor the unlock touches that one.
    void refreshAndUnlockLeaveAnotherCopysNewLockAlone()
    {
        LockFile lock(kData);
        QVERIFY(lock.tryLock(0));
        writeForeignLock(600);
        const QByteArray theirs = test::readBytes(kLock);
        lock.refresh();
        QVERIFY(ageOfLockSeconds() >= 600);
        lock.unlock();
        QVERIFY(test::fileExists(kLock));
        QCOMPARE(test::readBytes(kLock), theirs);
    }

    // The timer keepFresh() starts is what keeps a long hold young; its tick is run here directly.
    void keepFreshRefreshesOnItsTimer()
    {
        LockFile lock(kData);
        QVERIFY(lock.tryLock(0));
        QVERIFY(!lock.refreshTimer());
        lock.keepFresh();
        QTimer* timer = lock.refreshTimer();
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QVERIFY(!timer->isSingleShot());
        // Two missed ticks must still leave the lock within its stale time.
        QVERIFY(timer->interval() > 0 && timer->interval() * 3 <= LockFile::StaleMs);
        ageLock(600);
        QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
        QVERIFY(ageOfLockSeconds() < 5);
        lock.unlock();
        QVERIFY(!lock.refreshTimer());
    }

    // Before a save: the lock is still ours, taken back when nobody else took it (made again when it
    // was removed, which the caller hears, as only its file can tell whether a copy came and went),
    // or lost to another copy, which is then never touched again.
    void confirmBeforeASave_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<int>("check");
        QTest::newRow("nothing happened") << "nothing" << int(LockFile::Check::Held);
        QTest::newRow("silent past the stale time, nobody came") << "aged" << int(LockFile::Check::Held);
        QTest::newRow("removed as stale, nobody made a new one") << "removed" << int(LockFile::Check::Remade);
        QTest::newRow("replaced by another machine's copy") << "replaced" << int(LockFile::Check::Lost);
        QTest::newRow("replaced, then that copy's lock went stale too")
            << "replaced and aged" << int(LockFile::Check::Lost);
    }
    void confirmBeforeASave()
    {
        QFETCH(QString, meanwhile);
        QFETCH(int, check);
        const bool held = LockFile::Check(check) != LockFile::Check::Lost;
        LockFile lock(kData);
        QVERIFY(lock.tryLock(0));
        const QByteArray ours = test::readBytes(kLock);
        if (meanwhile == u"aged")
            ageLock(600);
        else if (meanwhile == u"removed")
            QVERIFY(QFile::remove(kLock));
        else if (meanwhile == u"replaced")
            writeForeignLock(0);
        else if (meanwhile == u"replaced and aged")
            writeForeignLock(600);
        const QByteArray before = test::readBytes(kLock);

        QCOMPARE(lock.confirm(), LockFile::Check(check));
        QCOMPARE(lock.lost(), !held);
        QCOMPARE(lock.isLocked(), held);
        if (held) {
            QCOMPARE(test::readBytes(kLock), ours);
            QVERIFY(ageOfLockSeconds() < 5);
            lock.unlock();
            QVERIFY(!test::fileExists(kLock));
        } else {
            QCOMPARE(lock.confirm(), LockFile::Check::Lost); // once lost, lost for good
            lock.refresh();
            lock.unlock();
            QCOMPARE(test::readBytes(kLock), before);
        }
    }

    // Copies on two machines, played by a second copy with a host name of its own; the holder is
    // stopped (SIGSTOP) as a suspended laptop is, and woken (SIGCONT) before its next save.
    void aStoppedHolderAndACopyOnAnotherMachine_data()
    {
        QTest::addColumn<QString>("otherHost");
        QTest::addColumn<int>("holderStaleMs");
        QTest::addColumn<int>("copyWaitMs");
        QTest::addColumn<bool>("copyTakesIt");
        QTest::newRow("stopped past the stale time: the other machine takes it, the holder notices")
            << "classroom-pc-7" << kShortStaleMs << 5000 << true;
        QTest::newRow("stopped within the stale time: the other machine waits in vain")
            << "classroom-pc-7" << LockFile::StaleMs << 500 << false;
        QTest::newRow("on the same machine a stopped holder keeps it however long")
            << "-" << kShortStaleMs << 4 * kShortStaleMs << false;
    }
    void aStoppedHolderAndACopyOnAnotherMachine()
    {
        QFETCH(QString, otherHost);
        QFETCH(int, holderStaleMs);
        QFETCH(int, copyWaitMs);
        QFETCH(bool, copyTakesIt);
        if (otherHost != u"-" && ::geteuid() != 0)
            KURU_SKIP("a host name of its own needs root (a UTS namespace)");

        test::ChildProcess holder({ QStringLiteral("--holder"), kData, QString::number(holderStaleMs) });
        QCOMPARE(holder.nextByte(), '.');
        QVERIFY(holder.signal(SIGSTOP));
        test::ChildProcess copy({ QStringLiteral("--copy"), otherHost, kData, QString::number(holderStaleMs),
            QString::number(copyWaitMs) });
        const char copied = copy.nextByte();
        if (copied == 's')
            KURU_SKIP(qPrintable(QStringLiteral("no host name of its own may be set here: ") + copy.output()));
        QCOMPARE(copied, copyTakesIt ? 'T' : 'F');
        QVERIFY(holder.signal(SIGCONT));

        QCOMPARE(confirmInChild(holder), copyTakesIt ? 'L' : 'H');
        holder.write("u");
        QCOMPARE(holder.nextByte(), '.');
        if (copyTakesIt) {
            // The other machine's lock stands after the woken holder let go.
            QVERIFY(test::fileExists(kLock));
            QCOMPARE(lockHost(), otherHost.toUtf8());
        } else {
            QVERIFY(!test::fileExists(kLock));
        }
        QCOMPARE(copy.finish(), 0);
        QCOMPARE(holder.finish(), 0);
    }

    // A holder stopped for longer than the stale time that nobody took over keeps its set: woken, it
    // takes the lock back, and the other machine, coming later, finds it fresh.
    void aStoppedHolderThatNobodyReplacedTakesItBack()
    {
        if (::geteuid() != 0)
            KURU_SKIP("a host name of its own needs root (a UTS namespace)");
        test::ChildProcess holder({ QStringLiteral("--holder"), kData, QString::number(LockFile::StaleMs) });
        QCOMPARE(holder.nextByte(), '.');
        QVERIFY(holder.signal(SIGSTOP));
        const QByteArray ours = test::readBytes(kLock);
        ageLock(600); // as long a stop as that, without waiting for it
        QVERIFY(holder.signal(SIGCONT));
        QCOMPARE(confirmInChild(holder), 'H');
        QCOMPARE(test::readBytes(kLock), ours);
        QVERIFY(ageOfLockSeconds() < 5);

        test::ChildProcess copy({ QStringLiteral("--copy"), QStringLiteral("classroom-pc-7"), kData,
            QString::number(LockFile::StaleMs), "0" });
        const char copied = copy.nextByte();
        if (copied == 's')
            KURU_SKIP(qPrintable(QStringLiteral("no host name of its own may be set here: ") + copy.output()));
        QCOMPARE(copied, 'F');
        QCOMPARE(copy.finish(), 0);
        QCOMPARE(holder.finish(), 0);
        QVERIFY(!test::fileExists(kLock));
    }

    // Something that is not a file where the lock file goes can never be taken over: refused at once.
    void aFolderWhereTheLockGoesIsRefused()
    {
        QVERIFY(QDir().mkdir(kLock));
        LockFile lock(kData);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!lock.tryLock(LockFile::SaveWaitMs));
        QVERIFY(clock.elapsed() < LockFile::SaveWaitMs);
        QVERIFY(lock.blocked());
        QVERIFY(!lock.heldByAnother());
        QVERIFY(lock.blockedText().contains(kLock));
        QVERIFY(QFileInfo(kLock).isDir());
    }

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0)
        return test::holdLockUntilLetGo(QString::fromUtf8(argv[2]));
    if (argc == 4 && qstrcmp(argv[1], "--holder") == 0)
        return holderMode(QString::fromUtf8(argv[2]), QByteArray(argv[3]).toInt());
    if (argc == 6 && qstrcmp(argv[1], "--copy") == 0)
        return copyMode(argv[2], QString::fromUtf8(argv[3]), QByteArray(argv[4]).toInt(), QByteArray(argv[5]).toInt());
    TestLockFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_lock_file.moc"
