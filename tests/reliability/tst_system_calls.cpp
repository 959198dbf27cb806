// Below the file layer's own fault seam: every system call of a save fails once. For each way of
// saving (a temporary file renamed over the old one; the rewrite in place where the folder takes
// no new file; the save after keeping a backup), each call and each errno that call can give, the
// n-th call fails for n = 1, 2, … until a save runs without reaching it. After every run the
// file is the old one whole or the new one complete, no temporary file is left, a failure carries
// its documented number (70 denied or read-only, 71 for the device's faults; none for EINTR,
// which is retried, nor for a fault once the new file is in place, nor in the making of a
// backup), and a Retry of the failed step saves the new content.
#include "backups.h"
#include "follow_store.h"
#include "problem_list.h"
#include "progress_follow.h"
#include "records.h"
#include "system_call_faults.h"
#include "test_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTest>

#include <cerrno>

using namespace kuru;
using test::Call;

namespace {

const QString kFile = QStringLiteral("太郎 2.log");

// Old and new differ in length and in every line, so a mix of the two passes for neither; the new
// one is longer, so the rewrite in place reserves space, and both take several bounded writes.
QByteArray levels(int count, int shift)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray::number((i * 7 + shift) % 5 + 1) + "\r\n";
    return bytes;
}
const QByteArray kOld = levels(700, 0);
const QByteArray kNew = levels(1100, 3);
const QByteArray kOlder = levels(650, 1); // the newest backup before the run
const QByteArray kOldest = levels(600, 2);
constexpr size_t kTransfer = 1000; // bytes per read or write call

enum class Mode { Rename, InPlace, WithBackup };

int documentedNumber(Call call, int error)
{
    // The lock only keeps the start-up clean-up of another copy away, and the permissions are
    // carried over where the file system keeps them (vfat refuses): neither stops a save.
    if (call == Call::Lock || call == Call::Fchmod)
        return 0;
    switch (error) {
    case EINTR:
        return 0; // made again
    case EROFS:
    case EACCES:
        return failure::PermissionDenied;
    default:
        return failure::DiskNotReady;
    }
}

// The errnos each call can give on a local or network file system.
QList<int> errnosOf(Call call)
{
    switch (call) {
    case Call::Open:
        return { EIO, ENOSPC, EDQUOT, EROFS, EINTR };
    case Call::Write:
    case Call::Pwrite:
    case Call::Fallocate:
        return { EIO, ENOSPC, EDQUOT, EFBIG, EINTR };
    case Call::Pread:
        return { EIO, EINTR };
    case Call::Fstat:
        return { EIO };
    case Call::Fsync:
    case Call::Close:
        return { EIO, ENOSPC, EDQUOT, EINTR };
    case Call::Rename:
        return { EIO, ENOSPC, EDQUOT, EROFS };
    case Call::Unlink:
    case Call::Fchmod:
        return { EIO, EROFS };
    case Call::Ftruncate:
        return { EIO, EFBIG, EROFS, EINTR };
    case Call::Lock:
        return { ENOLCK };
    case Call::Mkdir:
        return { EIO, ENOSPC, EDQUOT, EROFS };
    case Call::Lstat:
        return { EIO };
    case Call::Fdatasync:
        return { EIO, ENOSPC, EDQUOT, EINTR };
    }
    return {};
}

// Every file of the working folder and of the backup folder, with its content.
QMap<QString, QByteArray> filesNow()
{
    QMap<QString, QByteArray> files;
    for (const QString& folder : { QStringLiteral("."), Backups::folderName() })
        for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
            files[folder == u"." ? name : folder + u'/' + name] = test::readBytes(folder + u'/' + name);
    return files;
}

QString describe(const QMap<QString, QByteArray>& files)
{
    QStringList names;
    for (auto it = files.begin(); it != files.end(); ++it)
        names << QStringLiteral("%1 (%2 bytes)").arg(it.key()).arg(it.value().size());
    return names.join(u", ");
}

// The runs of the whole loop, for the summary at the end.
struct Tally {
    int runs = 0;
    int faultsReached = 0;
    int failuresReported = 0;
    int savedDespiteFault = 0;
};
Tally g_tally;

} // namespace

Q_DECLARE_METATYPE(Mode)
Q_DECLARE_METATYPE(kuru::test::Call)

class TestSystemCalls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FileFaults::reset(); }
    void everyCallFailsOnce_data();
    void everyCallFailsOnce();
    void inPlaceRewriteIsUndoneAfterAnErrorMidWrite_data();
    void inPlaceRewriteIsUndoneAfterAnErrorMidWrite();
    void everyFollowUpLeavesOneWholeState_data();
    void everyFollowUpLeavesOneWholeState();
    void cleanupTestCase();
};

void TestSystemCalls::everyCallFailsOnce_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("error");
    const QList<QPair<Mode, const char*>> modes
        = { { Mode::Rename, "rename" }, { Mode::InPlace, "in place" }, { Mode::WithBackup, "with backup" } };
    for (const auto& [mode, modeName] : modes)
        for (int kind = 0; kind < test::kCallKinds; ++kind)
            for (int error : errnosOf(Call(kind)))
                QTest::addRow(
                    "%s/%s/%s", modeName, qPrintable(test::callName(Call(kind))), qPrintable(test::errnoName(error)))
                    << mode << Call(kind) << error;
}

void TestSystemCalls::everyCallFailsOnce()
{
    QFETCH(Mode, mode);
    QFETCH(Call, call);
    QFETCH(int, error);
    test::FailingSystemCalls calls;
    calls.limitTransfers(kTransfer);
    calls.denyNewFiles(mode == Mode::InPlace);
    calls.answerSyncsAtOnce(true); // the disk's own syncs are for the kernel fault and crash tests

    bool reached = true;
    for (int nth = 1; reached; ++nth) {
        test::FreshWorkDir dir;
        test::writeBytes(kFile, kOld);
        if (mode == Mode::WithBackup) {
            QVERIFY(QDir::current().mkdir(Backups::folderName()));
            test::writeBytes(Backups::copyName(kFile, 1), kOlder);
            test::writeBytes(Backups::copyName(kFile, 2), kOldest);
        }
        const QString run = QStringLiteral("call %1 of %2 failing with %3")
                                .arg(nth)
                                .arg(test::callName(call), test::errnoName(error));

        // The save is done once the new file is in place: renamed over the old one, or rewritten
        // in place and synced. A fault after that moment is no failure of the save.
        const Call commitCall = mode == Mode::InPlace ? Call::Fsync : Call::Rename;
        int commitsBefore = 0;
        bool afterCommit = false;
        calls.atFailure = [&] { afterCommit = calls.count(commitCall) - (call == commitCall ? 1 : 0) > commitsBefore; };
        calls.failAt(call, nth, error);
        bool inBackup = false;
        if (mode == Mode::WithBackup) {
            (void)Backups::keep(kFile); // never throws nor stops the save; a copy it could not make is allowed
            inBackup = calls.reached();
            commitsBefore = calls.count(commitCall);
        }
        RecordWriter writer;
        bool created = false;
        const auto save = [&] {
            if (!created) {
                writer.create(kFile);
                created = true;
                for (const QByteArray& line : kNew.split('\n'))
                    if (!line.isEmpty())
                        writer.writeRecord({ line.trimmed().toInt() });
            }
            writer.close();
        };
        const int number = test::failureOf(save);
        reached = calls.reached();
        calls.disarm();
        const int expected = reached && !inBackup && !afterCommit ? documentedNumber(call, error) : 0;
        ++g_tally.runs;
        g_tally.faultsReached += reached ? 1 : 0;
        g_tally.failuresReported += number != 0 ? 1 : 0;
        g_tally.savedDespiteFault += reached && number == 0 ? 1 : 0;

        // One whole version, nothing written aside left over.
        QMap<QString, QByteArray> files = filesNow();
        const QByteArray target = files.take(kFile);
        QVERIFY2(
            number == 0 || reached, qPrintable(run + QStringLiteral(": failure %1 without the fault").arg(number)));
        QVERIFY2(number == expected,
            qPrintable(run + QStringLiteral(": failure %1, documented %2").arg(number).arg(expected)));
        QVERIFY2(target == (number == 0 ? kNew : kOld),
            qPrintable(
                run + QStringLiteral(": the file holds %1 bytes after failure %2").arg(target.size()).arg(number)));
        if (mode == Mode::WithBackup) {
            // The newest copy is the file from before the save or the one from before that; the
            // others moved down one place or not at all.
            const QByteArray newest = files.take(Backups::copyName(kFile, 1));
            QVERIFY2(newest == kOld || newest == kOlder || newest.isEmpty(),
                qPrintable(run + QStringLiteral(": backup 1 damaged")));
            for (int generation = 2; generation <= Backups::Generations; ++generation) {
                const QString copy = Backups::copyName(kFile, generation);
                if (files.contains(copy)) {
                    const QByteArray bytes = files.take(copy);
                    QVERIFY2(bytes == kOlder || bytes == kOldest,
                        qPrintable(run + QStringLiteral(": ") + copy + QStringLiteral(" damaged")));
                }
            }
        }
        QVERIFY2(files.isEmpty(), qPrintable(run + QStringLiteral(": left behind: ") + describe(files)));

        // Retry repeats the failed step and saves the new content.
        if (number != 0) {
            QCOMPARE(test::failureOf(save), 0);
            QVERIFY2(test::readBytes(kFile) == kNew, qPrintable(run + QStringLiteral(": Retry did not save")));
            QMap<QString, QByteArray> after = filesNow();
            after.remove(kFile);
            after.removeIf([](const auto& entry) { return entry.key().startsWith(Backups::folderName() + u'/'); });
            QVERIFY2(after.isEmpty(), qPrintable(run + QStringLiteral(": Retry left ") + describe(after)));
        }
        QVERIFY2(nth < 100, qPrintable(run + QStringLiteral(": the save never ends")));
    }
}

void TestSystemCalls::inPlaceRewriteIsUndoneAfterAnErrorMidWrite_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<int>("failingWrite");
    QTest::newRow("growing, second write") << kOld << kNew << 2;
    QTest::newRow("growing, last write") << kOld << kNew << 3;
    QTest::newRow("shrinking, second write") << kNew << kOld << 2;
}

// A device error after part of the new content is in the file: the old content is back, byte for
// byte, when the failure is reported; at the moment of the error the file was indeed part new.
void TestSystemCalls::inPlaceRewriteIsUndoneAfterAnErrorMidWrite()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(int, failingWrite);
    test::FreshWorkDir dir;
    test::writeBytes(kFile, before);
    test::FailingSystemCalls calls;
    calls.limitTransfers(kTransfer);
    calls.denyNewFiles(true);
    QByteArray atTheError;
    calls.atFailure = [&] { atTheError = test::readBytes(kFile); };
    calls.failAt(Call::Pwrite, failingWrite, EIO);

    RecordWriter writer;
    writer.create(kFile);
    for (const QByteArray& line : after.split('\n'))
        if (!line.isEmpty())
            writer.writeRecord({ line.trimmed().toInt() });
    QCOMPARE(test::failureOf([&] { writer.close(); }), failure::DiskNotReady);
    QVERIFY(calls.reached());
    QCOMPARE(atTheError.left(qsizetype(kTransfer)), after.left(qsizetype(kTransfer)));
    QVERIFY(atTheError != before);
    QCOMPARE(test::readBytes(kFile), before);
    QCOMPARE(QDir::current().entryList(QDir::Files | QDir::Hidden), QStringList { kFile });
}

namespace {

// The files of a follow-up, old and new: a word inserted into Unit1 since its record (two learners'
// logs follow it), the two sets swapped in 問題.txt by hand (each place's log, history and high
// scores go to the other), or the editor's save that renames Unit1 to Unit3 and puts it second (its
// list and every file of both places go with it).
} // namespace

enum class FollowKind { WordList, ProblemList, EditorRename };
Q_DECLARE_METATYPE(FollowKind)

namespace {

struct FollowCase {
    QMap<QString, QByteArray> before;
    QMap<QString, QByteArray> after;
};

FollowCase wordListCase()
{
    const QByteArray record = QStringLiteral("head\t頭\r\ndog\t犬\r\ncat\t猫\r\n").toUtf8();
    const QByteArray list = test::shiftJis(QStringLiteral("head,頭\r\nant,蟻\r\ndog,犬\r\ncat,猫\r\n"));
    return { { { QStringLiteral("Unit1.csv"), list }, { QStringLiteral("太郎 0.log"), "2\r\n1\r\n5\r\n" },
                 { QStringLiteral("花子 0.log"), "2\r\n4\r\n3\r\n" },
                 { QStringLiteral("follow/lists/Unit1.txt"), record } },
        { { QStringLiteral("Unit1.csv"), list }, { QStringLiteral("太郎 0.log"), "2\r\n2\r\n1\r\n5\r\n" },
            { QStringLiteral("花子 0.log"), "2\r\n2\r\n4\r\n3\r\n" },
            { Backups::copyName(QStringLiteral("太郎 0.log"), 1), "2\r\n1\r\n5\r\n" },
            { Backups::copyName(QStringLiteral("花子 0.log"), 1), "2\r\n4\r\n3\r\n" },
            { QStringLiteral("follow/lists/Unit1.txt"),
                QStringLiteral("head\t頭\r\nant\t蟻\r\ndog\t犬\r\ncat\t猫\r\n").toUtf8() } } };
}

FollowCase followCase(FollowKind kind)
{
    if (kind == FollowKind::WordList)
        return wordListCase();
    const QString second = kind == FollowKind::EditorRename ? QStringLiteral("Unit3") : QStringLiteral("Unit1");
    FollowCase files { { { QStringLiteral("follow/sets.txt"), "Unit1\r\nUnit2\r\n" },
                           { QStringLiteral("太郎 0.log"), "1\r\n" }, { QStringLiteral("太郎 0.hst"), "h0\r\n" },
                           { QStringLiteral("ﾗﾝｸ0.txt"), "s0\r\n" }, { QStringLiteral("太郎 1.log"), "2\r\n" } },
        { { QStringLiteral("follow/sets.txt"), "Unit2\r\n" + second.toUtf8() + "\r\n" },
            { QStringLiteral("太郎 1.log"), "1\r\n" }, { QStringLiteral("太郎 1.hst"), "h0\r\n" },
            { QStringLiteral("ﾗﾝｸ1.txt"), "s0\r\n" }, { QStringLiteral("太郎 0.log"), "2\r\n" } } };
    if (kind == FollowKind::EditorRename) {
        files.before.insert(QStringLiteral("問題.txt"), "\"Unit1\"\r\n\"Unit2\"\r\n");
        files.before.insert(QStringLiteral("Unit1.csv"), "\"one\",\"1\"\r\n");
        files.before.insert(QStringLiteral("Unit2.csv"), "\"two\",\"2\"\r\n");
        files.after.insert(QStringLiteral("問題.txt"), "\"Unit2\"\r\n\"Unit3\"\r\n");
        files.after.insert(QStringLiteral("Unit3.csv"), "\"one\",\"1\"\r\n");
        files.after.insert(QStringLiteral("Unit2.csv"), "\"two\",\"2\"\r\n");
    }
    return files;
}

FollowOutcome followUp(FollowKind kind)
{
    switch (kind) {
    case FollowKind::WordList:
        return followWordList(0, QStringLiteral("Unit1"));
    case FollowKind::ProblemList:
        return followProblemList({ QStringLiteral("Unit2"), QStringLiteral("Unit1") });
    case FollowKind::EditorRename:
        return saveProblemList({ { QStringLiteral("Unit2"), QStringLiteral("Unit3") },
            { { QStringLiteral("Unit1"), QStringLiteral("Unit3") } }, {} });
    }
    return {};
}

// Every file under the working folder (follow/ included, lock files aside), by its path. The
// backups are kept where they can be, and a fault may cost one: each that is there must be right.
QMap<QString, QByteArray> everyFile(const QMap<QString, QByteArray>& expectedBackups)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(QStringLiteral("."), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(2);
        if (path.endsWith(u".lock"))
            continue;
        const QByteArray bytes = test::readBytes(path);
        if (path.startsWith(Backups::folderName() + u'/') && expectedBackups.value(path) == bytes)
            continue;
        files.insert(path, bytes);
    }
    return files;
}

QMap<QString, QByteArray> withoutBackups(QMap<QString, QByteArray> files)
{
    files.removeIf([](const auto& entry) { return entry.key().startsWith(Backups::folderName() + u'/'); });
    return files;
}

} // namespace

void TestSystemCalls::everyFollowUpLeavesOneWholeState_data()
{
    QTest::addColumn<FollowKind>("kind");
    QTest::addColumn<Call>("call");
    QTest::addColumn<int>("error");
    const QList<std::pair<FollowKind, const char*>> kinds { { FollowKind::WordList, "word list" },
        { FollowKind::ProblemList, "problem list" }, { FollowKind::EditorRename, "editor rename" } };
    for (const auto& [kind, name] : kinds)
        for (int call = 0; call < test::kCallKinds; ++call)
            for (int error : { EIO, ENOSPC })
                if (errnosOf(Call(call)).contains(error) || error == EIO)
                    QTest::addRow(
                        "%s/%s/%s", name, qPrintable(test::callName(Call(call))), qPrintable(test::errnoName(error)))
                        << kind << Call(call) << error;
}

// The follow-up's renames, folders, journal, records and locks go through the same calls as a save.
// Each call fails once, for n = 1, 2, … until a follow-up runs without reaching it: every run leaves
// the files as they were, or all of them followed, or a journal that the next opening carries to
// the end. That next opening, without a fault, ends with every file followed; after an editor's
// save that failed it leaves everything as it was, and the teacher's second save then follows all.
void TestSystemCalls::everyFollowUpLeavesOneWholeState()
{
    QFETCH(FollowKind, kind);
    QFETCH(Call, call);
    QFETCH(int, error);
    const FollowCase files = followCase(kind);
    const QMap<QString, QByteArray> backups = files.after;
    const QMap<QString, QByteArray> before = withoutBackups(files.before);
    const QMap<QString, QByteArray> followed = withoutBackups(files.after);
    test::FailingSystemCalls calls;
    calls.answerSyncsAtOnce(true);
    bool reached = true;
    for (int nth = 1; reached; ++nth) {
        test::FreshWorkDir dir;
        QVERIFY(QDir().mkpath(QStringLiteral("follow/lists")));
        for (auto it = files.before.begin(); it != files.before.end(); ++it)
            test::writeBytes(it.key(), it.value());
        const QString run = QStringLiteral("call %1 of %2 failing with %3")
                                .arg(nth)
                                .arg(test::callName(call), test::errnoName(error));
        calls.failAt(call, nth, error);
        (void)followUp(kind);
        reached = calls.reached();
        calls.disarm();
        const QMap<QString, QByteArray> atFault = everyFile(backups);
        if (!QFileInfo::exists(follow::pendingFolderName()))
            QVERIFY2(
                atFault == before || atFault == followed, qPrintable(run + QStringLiteral(": ") + describe(atFault)));
        if (kind == FollowKind::EditorRename) {
            const FollowOutcome opened = followProblemList(readProblemList().sets);
            QVERIFY2(opened.ok, qPrintable(run + QStringLiteral(": ") + opened.message));
            const QMap<QString, QByteArray> atOpening = everyFile(backups);
            QVERIFY2(atOpening == before || atOpening == followed,
                qPrintable(run + QStringLiteral(": opened ") + describe(atOpening)));
        }
        const FollowOutcome next = kind == FollowKind::EditorRename && everyFile(backups) == followed
            ? followProblemList(readProblemList().sets)
            : followUp(kind);
        QVERIFY2(next.ok, qPrintable(run + QStringLiteral(": ") + next.message));
        const QMap<QString, QByteArray> after = everyFile(backups);
        QVERIFY2(after == followed, qPrintable(run + QStringLiteral(": then ") + describe(after)));
        QVERIFY2(nth < 400, qPrintable(run + QStringLiteral(": the follow-up never ends")));
    }
}

void TestSystemCalls::cleanupTestCase()
{
    qInfo("%d (call, n, errno) runs: %d reached their fault, %d reported a failure, %d saved all the same "
          "(EINTR retried, a fault in the backup, the lock or the permissions, or after the new file was in place)",
        g_tally.runs, g_tally.faultsReached, g_tally.failuresReported, g_tally.savedDespiteFault);
}

QTEST_GUILESS_MAIN(TestSystemCalls)
#include "tst_system_calls.moc"
