// Locks in a folder that several accounts share: a stale lock that another account left behind
// (killed, or on another machine) does not lock anyone out, whatever its mode; and in a folder where
// no new file can be made, so that no lock file can be either, the progress log itself carries the
// lock, so a second copy of the same learner and set is refused as everywhere else.
//
// A folder standing where a lock file goes can never be taken over by anyone: every save that
// needs that lock says so once, naming it, instead of waiting or offering Retry for ever.
//
// The other account is `nobody`: forked children that give up root before they lock. Root passes
// every permission, which is why the children must not stay root; without root (or without the
// account) these cases cannot be played and say so.
#include "drill_data.h"
#include "drill_settings.h"
#include "fake_drill_view.h"
#include "game_settings.h"
#include "high_scores.h"
#include "lock_file.h"
#include "question_cycle.h"
#include "records.h"
#include "scripted_toolkit.h"
#include "skip.h"
#include "study_history.h"
#include "test_files.h"
#include "user_names.h"
#include "word_deck.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTest>

#include <functional>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kuru;

namespace {

const QString kLog = QStringLiteral("太郎 2.log");
const QString kLock = LockFile::lockFileName(kLog);
const QString kList = QStringLiteral("Unit1.csv");

QByteArray path(const QString& name)
{
    return QFile::encodeName(name);
}

// Why the other account cannot be played here, or empty when it can.
QString whyNoOtherAccount()
{
    if (::geteuid() != 0)
        return QStringLiteral("becoming another account (nobody) needs root");
    if (!::getpwnam("nobody"))
        return QStringLiteral("there is no account nobody here");
    return {};
}

// Runs `work` as nobody in a forked child; its exit code (work's result), or -1 when it failed to
// become nobody, crashed or did not end within the alarm.
pid_t startAsNobody(const std::function<int()>& work)
{
    const passwd* nobody = ::getpwnam("nobody");
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(20); // a bound on the child, whatever it meets
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(100);
        ::_exit(work());
    }
    return pid;
}

int exitCodeOf(pid_t pid)
{
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

int runAsNobody(const std::function<int()>& work)
{
    return exitCodeOf(startAsNobody(work));
}

void setAge(const QString& name, qint64 seconds)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-seconds), QFileDevice::FileModificationTime));
}

// A pid that no process has now: a child that has ended and been reaped.
qint64 deadPid()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// The drill's deck as the drill program keeps it, for one copy.
struct DeckRig {
    DeckRig()
    {
        settings.UserName = QStringLiteral("太郎");
        settings.SetName = QStringLiteral("Unit1");
        settings.SetIndex = 2;
        toolkit.randomFallback = [] { return 0.0; };
    }
    test::ScriptedToolkit toolkit;
    drill::DrillData data;
    drill::DrillSettings settings;
    test::FakeDrillView view;
    drill::QuestionCycle cycle { data, settings, toolkit, view };
    drill::WordDeck deck { data, settings, toolkit, view };
    kuru::drill::DrillSession session { data, settings, deck, cycle, toolkit, view };
};

} // namespace

class TestForeignLocks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<test::FreshWorkDir>();
        // Shared by the class: every account may make and remove files here.
        QVERIFY(::chmod(path(m_dir->path()).constData(), 0777) == 0);
        test::writeBytes(kLog, "2\r\n2\r\n2\r\n");
    }
    void cleanup() { m_dir.reset(); }

    void aStaleLockOfAnotherAccountIsTakenOver_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("taken");
        // As an older copy (QLockFile) left it: readable by all, writable by its owner only.
        QTest::newRow("a killed copy on this machine, mode 0644") << "dead here" << 0644 << qint64(0) << true;
        QTest::newRow("another machine's, silent past the stale time, 0644")
            << "elsewhere" << 0644 << qint64(600) << true;
        QTest::newRow("one that cannot be read, past the stale time") << "elsewhere" << 0600 << qint64(600) << true;
        QTest::newRow("one that cannot be read, within the stale time") << "elsewhere" << 0600 << qint64(0) << false;
        QTest::newRow("another machine's, refreshed just now") << "elsewhere" << 0644 << qint64(0) << false;
    }
    void aStaleLockOfAnotherAccountIsTakenOver()
    {
        QFETCH(QString, holder);
        QFETCH(int, mode);
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, taken);
        if (const QString why = whyNoOtherAccount(); !why.isEmpty())
            KURU_SKIP(qPrintable(why));

        const QByteArray lines = holder == u"dead here"
            ? QByteArray::number(deadPid()) + "\nkurumina\n" + QSysInfo::machineHostName().toUtf8() + '\n'
                + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n'
            : QByteArray("4242\nkurumina\nclassroom-pc-7\n0123456789abcdef0123456789abcdef\nboot-id\n");
        test::writeBytes(kLock, lines);
        QVERIFY(::chmod(path(kLock).constData(), mode_t(mode)) == 0);
        setAge(kLock, ageSeconds);

        const int code = runAsNobody([] {
            LockFile lock(kLog);
            if (!lock.tryLock(0))
                return lock.heldByAnother() ? 1 : 2;
            // Kept by this account past the end of this child, as a killed copy would leave it.
            ::_exit(0);
        });
        QCOMPARE(code, taken ? 0 : 1);
        struct stat st { };
        QCOMPARE(::stat(path(kLock).constData(), &st), 0);
        if (taken) {
            // Now nobody's, and open to the next account in turn.
            QCOMPARE(st.st_uid, ::getpwnam("nobody")->pw_uid);
            QCOMPARE(st.st_mode & 0777, mode_t(0666));
        } else {
            QCOMPARE(test::readBytes(kLock), lines);
        }
    }

    // A folder that takes no new file while its files can be rewritten (in-place saving): two copies
    // of the same learner and set. The first one's lock is a record lock on the log itself.
    void twoCopiesWhereOnlyInPlaceSavingWorks()
    {
        if (const QString why = whyNoOtherAccount(); !why.isEmpty())
            KURU_SKIP(qPrintable(why));
        test::writeShiftJis(kList, QStringLiteral("a,あ\r\nb,い\r\nc,う\r\n"));
        const passwd* nobody = ::getpwnam("nobody");
        for (const QString& name : { kLog, kList, m_dir->path() })
            QVERIFY(::chown(path(name).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
        QVERIFY(::chmod(path(m_dir->path()).constData(), 0555) == 0);
        const QByteArray before = test::readBytes(kLog);

        int held[2];
        int letGo[2];
        QVERIFY(::pipe(held) == 0 && ::pipe(letGo) == 0);
        const pid_t first = startAsNobody([&] {
            ::close(held[0]);
            ::close(letGo[1]);
            DeckRig copy;
            if (!copy.session.load() || !copy.toolkit.failure.isEmpty())
                return 3;
            const char byte = '.';
            if (::write(held[1], &byte, 1) != 1)
                return 4;
            char ignored;
            while (::read(letGo[0], &ignored, 1) > 0) { }
            return 0;
        });
        ::close(held[1]);
        ::close(letGo[0]);
        char byte = 0;
        QCOMPARE(::read(held[0], &byte, 1), ssize_t(1));
        QVERIFY(!test::fileExists(kLock));

        // The second copy is refused with the message of every other folder.
        const int second = runAsNobody([] {
            DeckRig copy;
            copy.toolkit.expectMessage(
                QStringLiteral("太郎さんは、ほかのクルミナさんでこの問題「Unit1」を学習中です。\n"
                               "同じ問題を二か所で同時に学習すると記録が失われるため、ここでは開け"
                               "ません。あちらを終了してから選んでください。\n"
                               "（あちらが強制終了していたときは、30秒ほどたってからもう一度選んで"
                               "ください。）"),
                QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
            const bool loaded = copy.session.load();
            return loaded ? 5 : copy.toolkit.failure.isEmpty() && copy.toolkit.pendingDialogs() == 0 ? 0 : 6;
        });
        QCOMPARE(second, 0);
        QCOMPARE(test::readBytes(kLog), before);

        // Once the first copy is gone, its record lock is gone with it.
        ::close(letGo[1]);
        QCOMPARE(exitCodeOf(first), 0);
        ::close(held[0]);
        // It opens now, saves in place, and the history it cannot start is said in the history window.
        const int third = runAsNobody([] {
            DeckRig copy;
            if (!copy.session.load() || !copy.toolkit.failure.isEmpty())
                return 7;
            copy.data.Levels[1] = 1;
            copy.session.unload();
            if (!copy.toolkit.failure.isEmpty())
                return 8;
            return copy.data.HistoryTrouble
                    == QStringLiteral("作業フォルダーに新しいファイルを作れないため、学習の記録「太郎 2.hst」を"
                                      "作れませんでした。(70)")
                ? 0
                : 9;
        });
        QCOMPARE(third, 0);
        QCOMPARE(test::readBytes(kLog), QByteArray("2\r\n1\r\n2\r\n"));
        QVERIFY(!test::fileExists(kLock));
        QVERIFY(::chmod(path(m_dir->path()).constData(), 0755) == 0);
    }

    void aFolderWhereTheLockGoesIsSaidOnce_data()
    {
        QTest::addColumn<QString>("save");
        QTest::addColumn<QString>("file");
        QTest::newRow("the user list") << "users" << QStringLiteral("ログイン.txt");
        QTest::newRow("a high-score table") << "scores" << QStringLiteral("ﾗﾝｸ0.txt");
        QTest::newRow("a history") << "history" << QStringLiteral("太郎 2.hst");
        QTest::newRow("the drill's set") << "drill" << kLog;
    }
    void aFolderWhereTheLockGoesIsSaidOnce()
    {
        QFETCH(QString, save);
        QFETCH(QString, file);
        const QString lockName = LockFile::lockFileName(file);
        QVERIFY(QDir().mkdir(lockName));
        if (!test::fileExists(file))
            test::writeBytes(file, "");
        test::writeShiftJis(kList, QStringLiteral("a,あ\r\nb,い\r\nc,う\r\n"));
        const QByteArray before = test::readBytes(file);
        const QString text = LockFile(file).blockedText();
        QVERIFY(text.contains(QStringLiteral("「%1」").arg(lockName)));

        QElapsedTimer clock;
        clock.start();
        QString said;
        if (save == u"users") {
            try {
                drill::saveUserListChanges({ {}, {}, { QStringLiteral("花子") } });
            } catch (const LockBlocked& blocked) {
                said = blocked.text;
            }
        } else if (save == u"history") {
            try {
                drill::StudyHistory::append(file, drill::HistoryRecord {});
            } catch (const LockBlocked& blocked) {
                said = blocked.text;
            }
        } else if (save == u"scores") {
            test::ScriptedToolkit toolkit;
            toolkit.expectMessage(text, QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
            jump::GameSettings settings;
            settings.SetIndex = 0;
            jump::HighScoreTable().Save(toolkit, settings);
            QCOMPARE(toolkit.pendingDialogs(), 0);
            QVERIFY2(toolkit.failure.isEmpty(), qPrintable(toolkit.failure));
            said = text;
        } else {
            DeckRig copy;
            copy.toolkit.expectMessage(text, QStringLiteral("エラー"), Buttons::Ok, Icon::Critical, Answer::Ok);
            QVERIFY(!copy.session.load());
            QCOMPARE(copy.toolkit.pendingDialogs(), 0);
            QVERIFY2(copy.toolkit.failure.isEmpty(), qPrintable(copy.toolkit.failure));
            said = text;
        }
        QCOMPARE(said, text);
        QVERIFY(clock.elapsed() < LockFile::SaveWaitMs); // refused at once, not waited on
        QCOMPARE(test::readBytes(file), before);
        QVERIFY(QFileInfo(lockName).isDir());
    }

private:
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

QTEST_GUILESS_MAIN(TestForeignLocks)
#include "tst_foreign_locks.moc"
