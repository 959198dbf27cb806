// Saves that meet the kernel's own failures, not a seam of ours: a file-size limit (EFBIG), a full
// tmpfs (ENOSPC) and a read-only bind mount (EROFS). Each writer of both programs must show its
// window's message, leave the old file whole with no temporary file beside it, and save the
// complete new content once the fault is gone. A folder that takes no new file while the file
// itself is writable is rewritten in place. The follow-ups of an edited word list and of an
// edited 問題.txt likewise leave every file and their record as they were, and follow the edit
// once the fault is gone.
//
// The same executable is the child: started with "--child <writer> <fault>" in the working folder,
// it arms the fault (the limit, or a mount in a mount namespace of its own), runs the save, lifts
// the fault (from the answer to the Retry dialog where the window offers one) and prints what the
// folder held at each phase, since a tmpfs of its namespace is gone once it ends.
#include "backups.h"
#include "child_process.h"
#include "drill_app.h"
#include "fake_drill_view.h"
#include "game_settings.h"
#include "high_scores.h"
#include "login_form.h"
#include "progress_follow.h"
#include "question_cycle.h"
#include "records.h"
#include "save_retry.h"
#include "scripted_toolkit.h"
#include "skip.h"
#include "test_files.h"
#include "word_deck.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QListWidget>
#include <QMap>
#include <QTest>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

using namespace kuru;

namespace {

const QString kError = QStringLiteral("エラー");
const QString kList = QStringLiteral("Unit1.csv");
const QString kLog = QStringLiteral("太郎 2.log");
const QString kUsers = QStringLiteral("ログイン.txt");
const QString kScores = QStringLiteral("ﾗﾝｸ0.txt");
const QString kSeed = QStringLiteral("seed"); // the files before the save, copied onto the faulty disk
const QString kDisk = QStringLiteral("disk"); // where the save runs

QByteArray levels(const QList<int>& values)
{
    QByteArray bytes;
    for (int value : values)
        bytes += QByteArray::number(value) + "\r\n";
    return bytes;
}

QByteArray scoreFile(const QList<QPair<QString, int>>& rows)
{
    QString text;
    for (const auto& row : rows)
        text += QStringLiteral("\"%1\",%2\r\n").arg(row.first).arg(row.second);
    return test::shiftJis(text);
}

const QByteArray kWords = test::shiftJis(QStringLiteral("head,頭\r\ndog,犬\r\ncat,猫\r\nfox,狐\r\n"));
const QByteArray kOldLevels = levels({ 2, 1, 3, 5 });
const QByteArray kNewLevels = levels({ 2, 1, 1, 5 });
const QByteArray kFreshLevels = levels({ 2, 2, 2, 2 });
const QByteArray kOlderLevels = levels({ 1, 1, 1, 1 });
const QByteArray kOldUsers = test::shiftJis(QStringLiteral("\"太郎\"\r\n\"花子\"\r\n"));
const QByteArray kNewUsers = test::shiftJis(QStringLiteral("\"太郎\"\r\n\"花子\"\r\n\"次郎\"\r\n"));
const QByteArray kOldScores = scoreFile({ { QStringLiteral("一郎"), 900 }, { QStringLiteral("二郎"), 700 },
    { QStringLiteral("三郎"), 500 }, { QStringLiteral("四郎"), 300 }, { QStringLiteral("五郎"), 100 } });
const QByteArray kNewScores = scoreFile({ { QStringLiteral("一郎"), 900 }, { QStringLiteral("二郎"), 700 },
    { QStringLiteral("花子"), 600 }, { QStringLiteral("三郎"), 500 }, { QStringLiteral("四郎"), 300 } });

// Below every new content written under a fault, so a write is cut short and then refused.
constexpr rlim_t kSizeLimit = 8;

using Files = QMap<QString, QByteArray>;

// ---- the child ----

[[noreturn]] void fail(const char* what)
{
    std::printf("error\t%s: %s\n", what, std::strerror(errno));
    std::fflush(stdout);
    ::_exit(2);
}

// Only a refusal of the permission (no root, a container without the capability) skips the row;
// any other error of a mount or a namespace is a failure of the test's set-up.
[[noreturn]] void skip(const char* what)
{
    if (errno != EPERM)
        fail(what);
    std::printf("skip\t%s (%s)\n", what, std::strerror(errno));
    std::fflush(stdout);
    ::_exit(0);
}

// Every file under the working folder, by its relative path.
void printFolder(const char* phase)
{
    QDirIterator it(QStringLiteral("."), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(2);
        // The drill window holds its set's lock file while it is open, and every close adds a line to
        // the learner's history; both have tests of their own.
        if (path == u"filler" || path.endsWith(u".lock") || path.endsWith(u".hst"))
            continue;
        QFile file(path);
        const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArrayLiteral("<unreadable>");
        std::printf("file\t%s\t%s\t%s\n", phase, path.toUtf8().toBase64().constData(), bytes.toBase64().constData());
    }
    std::fflush(stdout);
}

void copySeed(const QString& to)
{
    // Subfolders too: the backups, and the record of what the logs refer to.
    QDirIterator it(kSeed, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString path = to + from.mid(kSeed.size());
        QDir().mkpath(QFileInfo(path).path());
        const QByteArray bytes = test::readBytes(from);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
            fail("copying the folder's files");
    }
}

// Arms the fault on the folder "disk" and returns how to lift it.
std::function<void()> armFault(const QString& fault)
{
    QDir().mkdir(kDisk);
    const auto raiseLimit = [] {
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            fail("raising the file-size limit");
    };
    if (fault == u"EFBIG") {
        copySeed(kDisk);
        return raiseLimit;
    }
    if (fault.endsWith(u"read-only folder")) {
        copySeed(kDisk);
        // Root passes any folder permission: the save runs as an ordinary user who owns the file.
        if (::geteuid() == 0) {
            const uid_t nobody = 65534;
            QDirIterator it(kDisk, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
            QStringList paths = { kDisk };
            while (it.hasNext())
                paths << it.next();
            for (const QString& path : paths)
                if (::chown(QFile::encodeName(path).constData(), nobody, nobody) != 0)
                    fail("handing the files to nobody");
        }
        if (::chmod(QFile::encodeName(kDisk).constData(), 0555) != 0)
            fail("making the folder read-only");
        if (fault.startsWith(u"EFBIG"))
            return raiseLimit;
        return [] {};
    }
    if (::unshare(CLONE_NEWNS) != 0)
        skip("no mount namespace may be made here");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        skip("mounts cannot be made private here");
    const QByteArray disk = QFile::encodeName(QDir(kDisk).absolutePath());
    if (fault == u"ENOSPC") {
        if (::mount("tmpfs", disk.constData(), "tmpfs", 0, "size=64k") != 0)
            skip("no tmpfs may be mounted here");
        copySeed(kDisk);
        // Filled page by page until the kernel refuses.
        const int fd = ::open((disk + "/filler").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            fail("opening the filler");
        const QByteArray page(4096, 'x');
        while (::write(fd, page.constData(), size_t(page.size())) > 0) { }
        if (errno != ENOSPC)
            fail("filling the tmpfs");
        ::close(fd);
        return [disk] {
            if (::unlink((disk + "/filler").constData()) != 0)
                fail("freeing the tmpfs");
        };
    }
    copySeed(kDisk);
    if (::mount(disk.constData(), disk.constData(), nullptr, MS_BIND, nullptr) != 0)
        skip("no bind mount may be made here");
    if (::mount(nullptr, disk.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
        skip("a bind mount cannot be made read-only here");
    return [disk] {
        if (::mount(nullptr, disk.constData(), nullptr, MS_REMOUNT | MS_BIND, nullptr) != 0)
            fail("making the mount writable again");
    };
}

// The drill window's deck as the drill program keeps it.
struct DeckRig {
    explicit DeckRig(test::ScriptedToolkit& tk)
        : toolkit(tk)
    {
        settings.UserName = QStringLiteral("太郎");
        settings.SetName = QStringLiteral("Unit1");
        settings.SetIndex = 2;
        toolkit.randomFallback = [] { return 0.0; };
    }
    test::ScriptedToolkit& toolkit;
    drill::DrillData data;
    drill::DrillSettings settings;
    test::FakeDrillView view;
    drill::QuestionCycle cycle { data, settings, toolkit, view };
    drill::WordDeck deck { data, settings, toolkit, view };
    kuru::drill::DrillSession session { data, settings, deck, cycle, toolkit, view };
};

class SilentScoreView : public jump::HighScoreView {
public:
    void showRow(int, const QString&, const QString&) override { }
    void markRow(int) override { }
};

void expectCreation(test::ScriptedToolkit& toolkit)
{
    toolkit.expectMessage(QStringLiteral("ファイルがありません新規作成します｡"), QStringLiteral("新規作成"),
        Buttons::Ok, Icon::Information, Answer::Ok);
}

int failureNumber(const QString& fault)
{
    return fault == u"EROFS" ? failure::PermissionDenied : failure::DiskNotReady;
}

// Runs one writer under the fault. Prints the folder when the failure is shown ("fault") and once the
// save went through after the fault was lifted ("after").
void runChild(const QString& writer, const QString& fault)
{
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
    const std::function<void()> lift = armFault(fault);
    if (!QDir::setCurrent(kDisk))
        fail("entering the folder");
    if (fault.endsWith(u"read-only folder") && ::geteuid() == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            fail("becoming nobody");
    }
    auto armLimit = [&] {
        if (!fault.startsWith(u"EFBIG"))
            return;
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = kSizeLimit;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            fail("setting the file-size limit");
    };
    auto liftAndShow = [&] {
        printFolder("fault");
        lift();
    };
    const bool fails = fault != u"read-only folder";
    const int number = failureNumber(fault);

    test::ScriptedToolkit toolkit;
    if (writer == u"progress log") {
        DeckRig rig(toolkit);
        if (!rig.session.load())
            fail("loading the deck");
        rig.data.Levels[2] = 1;
        if (fails) // the closing save offers Retry, and its answer frees the disk first
            toolkit.expectMessage(number == failure::DiskNotReady ? QStringLiteral("ディスクがありません")
                                                                  : QStringLiteral("ファイルが書き込み禁止です。"),
                kError, Buttons::RetryCancel, Icon::Critical, Answer::Retry, liftAndShow);
        armLimit();
        rig.session.unload();
    } else if (writer == u"log creation") {
        auto create = [&] {
            DeckRig rig(toolkit);
            expectCreation(toolkit);
            try {
                rig.session.load();
            } catch (const ProgramEnded&) {
                std::printf("ended\n");
            }
        };
        if (fails) {
            expectCreation(toolkit);
            toolkit.expectMessage(QStringLiteral("進捗ファイル「太郎 2.log」を作成できません。(%1)").arg(number),
                kError, Buttons::Ok, Icon::Critical, Answer::Ok);
            toolkit.expectMessage(QStringLiteral("クルミナさんを強制終了します。"), QStringLiteral("ごきげんよう"),
                Buttons::Ok, Icon::Critical, Answer::Ok);
            armLimit();
            DeckRig rig(toolkit);
            try {
                rig.session.load();
            } catch (const ProgramEnded&) {
                std::printf("ended\n");
            }
            liftAndShow();
        }
        create();
    } else if (writer == u"backups") {
        armLimit();
        std::printf("kept\t%d\n", int(Backups::keep(kLog)));
        liftAndShow();
        std::printf("kept\t%d\n", int(Backups::keep(kLog)));
    } else if (writer == u"user list") {
        drill::DrillApp app(toolkit);
        auto registerJiro = [&] {
            app.login.show();
            app.login.get()->findChild<QListWidget*>(QStringLiteral("List1"))->addItem(QStringLiteral("次郎"));
            app.login.close();
        };
        if (fails) {
            // Asked while the fault still holds: Cancel keeps the old list, which the next save replaces.
            toolkit.expectMessage(QStringLiteral("ユーザー一覧（ログイン.txt）を保存できませんでした。\n")
                    + saveFailureReason(number)
                    + QStringLiteral("\n[再試行] でもう一度保存します。[キャンセル] では、この画面での登録と削除は"
                                     "保存されません。"),
                QStringLiteral("クルミナさん Ver 1.50"), Buttons::RetryCancel, Icon::Critical, Answer::Cancel);
            armLimit();
            registerJiro();
            liftAndShow();
        }
        registerJiro();
    } else if (writer.endsWith(u"follow-up")) {
        // No dialog of its own: the outcome's message is what the set selection shows.
        const auto follow = [&] {
            return writer.startsWith(u"word") ? followWordList(2, QStringLiteral("Unit1"))
                                              : followProblemList({ QStringLiteral("Unit1"), QStringLiteral("A") });
        };
        if (fails) {
            armLimit();
            const FollowOutcome outcome = follow();
            // A fault that keeps even the follow-up's lock from being made stops it before it
            // starts: the files stay by place, and the learner is told so once.
            const bool refusedWithNumber
                = !outcome.ok && !outcome.inUse && outcome.message.endsWith(QStringLiteral("(%1)").arg(number));
            const bool leftByPlace = outcome.ok && !outcome.notice.isEmpty();
            if (!refusedWithNumber && !leftByPlace)
                fail(qPrintable(QStringLiteral("the follow-up under the fault gave: ") + outcome.message));
            liftAndShow();
        }
        const FollowOutcome outcome = follow();
        if (!outcome.ok)
            fail(qPrintable(QStringLiteral("the follow-up once the fault was gone gave: ") + outcome.message));
    } else {
        jump::HighScoreTable table;
        jump::GameSettings settings;
        settings.SetName = QStringLiteral("Unit1");
        settings.Score = 600;
        SilentScoreView view;
        toolkit.expectInput(QStringLiteral("ハイスコアです！！名前を入力して下さい。"), QStringLiteral("ハイスコア"),
            QStringLiteral("花子"));
        // The save as the name is entered meets the fault too, and says nothing; the closing reports it.
        if (fails)
            armLimit();
        table.Open(toolkit, settings, view);
        if (fails) {
            toolkit.expectMessage(QStringLiteral("ハイスコアを保存できませんでした。(%1)").arg(number), kError,
                Buttons::Ok, Icon::Critical, Answer::Ok);
            table.Save(toolkit, settings);
            liftAndShow();
        }
        table.Save(toolkit, settings);
    }
    printFolder("after");
    std::printf("dialogs\t%s\n", toolkit.dialogLog.join(QStringLiteral(" / ")).toUtf8().toBase64().constData());
    std::printf("mismatch\t%s\t%d\n", toolkit.failure.toUtf8().toBase64().constData(), toolkit.pendingDialogs());
    std::fflush(stdout);
}

// ---- the parent ----

struct Report {
    QString skipped;
    QString error;
    QMap<QString, Files> phases;
    QString dialogs;
    QString mismatch;
    int pending = -1;
    QList<int> kept;
    bool ended = false;
};

Report parse(const QByteArray& output)
{
    Report report;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        const QByteArray& what = parts.first();
        if (what == "skip" && parts.size() > 1)
            report.skipped = QString::fromUtf8(parts[1]);
        else if (what == "error" && parts.size() > 1)
            report.error = QString::fromUtf8(parts[1]);
        else if (what == "file" && parts.size() == 4)
            report.phases[QString::fromUtf8(parts[1])][QString::fromUtf8(QByteArray::fromBase64(parts[2]))]
                = QByteArray::fromBase64(parts[3]);
        else if (what == "dialogs" && parts.size() > 1)
            report.dialogs = QString::fromUtf8(QByteArray::fromBase64(parts[1]));
        else if (what == "mismatch" && parts.size() == 3) {
            report.mismatch = QString::fromUtf8(QByteArray::fromBase64(parts[1]));
            report.pending = parts[2].toInt();
        } else if (what == "kept" && parts.size() > 1)
            report.kept << parts[1].toInt();
        else if (what == "ended")
            report.ended = true;
    }
    return report;
}

QString describe(const Files& files)
{
    QStringList lines;
    for (auto it = files.begin(); it != files.end(); ++it)
        lines << QStringLiteral("%1 (%2 bytes)").arg(it.key()).arg(it.value().size());
    return lines.join(QStringLiteral(", "));
}

// The working folder before the save, and what it must hold once the save went through.
struct Case {
    Files before;
    Files after;
};

Case caseFor(const QString& writer)
{
    if (writer == u"progress log")
        return { { { kList, kWords }, { kLog, kOldLevels } }, { { kList, kWords }, { kLog, kNewLevels } } };
    if (writer == u"log creation")
        return { { { kList, kWords } }, { { kList, kWords }, { kLog, kFreshLevels } } };
    if (writer == u"backups") {
        const QString newest = Backups::copyName(kLog, 1);
        const QString older = Backups::copyName(kLog, 2);
        return { { { kLog, kNewLevels }, { newest, kOldLevels }, { older, kOlderLevels } },
            { { kLog, kNewLevels }, { newest, kNewLevels }, { older, kOldLevels },
                { Backups::copyName(kLog, 3), kOlderLevels } } };
    }
    if (writer == u"user list")
        return { { { kUsers, kOldUsers } }, { { kUsers, kNewUsers } } };
    if (writer == u"word list follow-up") {
        // A word inserted after the heading, by hand, since the record was made.
        const QByteArray inserted
            = test::shiftJis(QStringLiteral("head,頭\r\nant,蟻\r\ndog,犬\r\ncat,猫\r\nfox,狐\r\n"));
        const QString record = QStringLiteral("follow/lists/Unit1.txt");
        const QString hanako = QStringLiteral("花子 2.log");
        return { { { kList, inserted }, { kLog, kOldLevels }, { hanako, kOlderLevels },
                     { record, QStringLiteral("head\t頭\r\ndog\t犬\r\ncat\t猫\r\nfox\t狐\r\n").toUtf8() } },
            { { kList, inserted }, { kLog, levels({ 2, 2, 1, 3, 5 }) }, { hanako, levels({ 1, 2, 1, 1, 1 }) },
                { Backups::copyName(kLog, 1), kOldLevels }, { Backups::copyName(hanako, 1), kOlderLevels },
                { record, QStringLiteral("head\t頭\r\nant\t蟻\r\ndog\t犬\r\ncat\t猫\r\nfox\t狐\r\n").toUtf8() } } };
    }
    if (writer == u"problem list follow-up") {
        // The two sets swapped in 問題.txt since the record was made.
        const QString record = QStringLiteral("follow/sets.txt");
        return { { { record, QByteArray("A\r\nUnit1\r\n") }, { QStringLiteral("太郎 0.log"), kOldLevels },
                     { kScores, kOldScores }, { QStringLiteral("太郎 1.log"), kNewLevels } },
            { { record, QByteArray("Unit1\r\nA\r\n") }, { QStringLiteral("太郎 1.log"), kOldLevels },
                { QStringLiteral("ﾗﾝｸ1.txt"), kOldScores }, { QStringLiteral("太郎 0.log"), kNewLevels } } };
    }
    return { { { kScores, kOldScores } }, { { kScores, kNewScores } } };
}

Report runInChild(const QString& writer, const QString& fault, const Files& before)
{
    test::WorkDir dir;
    for (auto it = before.begin(); it != before.end(); ++it) {
        QDir().mkpath(QFileInfo(kSeed + u'/' + it.key()).path());
        test::writeBytes(kSeed + u'/' + it.key(), it.value());
    }
    test::ChildProcess::Options options;
    options.workingDirectory = dir.path();
    options.keepErrors = true;
    test::ChildProcess child({ QStringLiteral("--child"), writer, fault }, options);
    Report report;
    if (!child.started()) {
        report.error = child.errorString();
    } else if (const int status = child.waitForExit(60000); status != 0) {
        report = parse(child.output());
        report.error += QStringLiteral(" (the child ended with %1: %2)")
                            .arg(status)
                            .arg(QString::fromLocal8Bit(child.errors().right(2000)));
    } else {
        report = parse(child.output());
    }
    // The read-only folder was the child's to keep; the parent clears it away.
    ::chmod(QFile::encodeName(dir.path() + u'/' + kDisk).constData(), 0755);
    return report;
}

const QStringList kWriters = { QStringLiteral("progress log"), QStringLiteral("log creation"),
    QStringLiteral("backups"), QStringLiteral("user list"), QStringLiteral("high scores"),
    QStringLiteral("word list follow-up"), QStringLiteral("problem list follow-up") };
// A missing log cannot be made in a read-only folder, and no copy can be kept there.
const QStringList kInPlaceWriters
    = { QStringLiteral("progress log"), QStringLiteral("user list"), QStringLiteral("high scores") };

} // namespace

class TestKernelFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FileFaults::reset(); }
    void failedSaveKeepsTheOldFileAndRetrySavesAll_data();
    void failedSaveKeepsTheOldFileAndRetrySavesAll();
    void readOnlyFolderRewritesTheFileInPlace_data();
    void readOnlyFolderRewritesTheFileInPlace();
};

void TestKernelFaults::failedSaveKeepsTheOldFileAndRetrySavesAll_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<QString>("fault");
    for (const QString& fault : { QStringLiteral("EFBIG"), QStringLiteral("ENOSPC"), QStringLiteral("EROFS") })
        for (const QString& writer : kWriters)
            QTest::addRow("%s, %s", qPrintable(writer), qPrintable(fault)) << writer << fault;
    // The in-place rewrite meets the limit too: its space is taken first, so the old content stands.
    for (const QString& writer : kInPlaceWriters)
        QTest::addRow("%s, EFBIG in a read-only folder", qPrintable(writer))
            << writer << QStringLiteral("EFBIG, read-only folder");
}

void TestKernelFaults::failedSaveKeepsTheOldFileAndRetrySavesAll()
{
    QFETCH(QString, writer);
    QFETCH(QString, fault);
    if ((fault == u"ENOSPC" || fault == u"EROFS") && ::geteuid() != 0)
        KURU_SKIP("a tmpfs or a bind mount needs root; the file-size limit rows run for every user");
    const Case files = caseFor(writer);
    const Report report = runInChild(writer, fault, files.before);
    if (!report.skipped.isEmpty())
        KURU_SKIP(qPrintable(report.skipped));
    QVERIFY2(report.error.isEmpty(), qPrintable(report.error));
    QVERIFY2(report.mismatch.isEmpty() && report.pending == 0,
        qPrintable(QStringLiteral("%1; %2 dialogs never came; shown: %3")
                       .arg(report.mismatch)
                       .arg(report.pending)
                       .arg(report.dialogs)));

    // While the fault stood: every file as it was, nothing written aside left behind.
    const Files atFault = report.phases.value(QStringLiteral("fault"));
    QVERIFY2(atFault == files.before,
        qPrintable(QStringLiteral("at the fault: %1; expected %2").arg(describe(atFault), describe(files.before))));
    // Once the fault was lifted: the complete new content, and again no other file.
    const Files after = report.phases.value(QStringLiteral("after"));
    QVERIFY2(after == files.after,
        qPrintable(QStringLiteral("after: %1; expected %2").arg(describe(after), describe(files.after))));
    if (writer == u"backups")
        QCOMPARE(report.kept, QList<int>({ 0, 1 }));
    if (writer == u"log creation")
        QVERIFY(report.ended); // the failed creation ends the program, as it always did
}

void TestKernelFaults::readOnlyFolderRewritesTheFileInPlace_data()
{
    QTest::addColumn<QString>("writer");
    for (const QString& writer : kInPlaceWriters)
        QTest::newRow(qPrintable(writer)) << writer;
}

void TestKernelFaults::readOnlyFolderRewritesTheFileInPlace()
{
    QFETCH(QString, writer);
    const Case files = caseFor(writer);
    const Report report = runInChild(writer, QStringLiteral("read-only folder"), files.before);
    QVERIFY2(report.error.isEmpty(), qPrintable(report.error));
    QVERIFY2(report.mismatch.isEmpty() && report.pending == 0,
        qPrintable(QStringLiteral("%1; shown: %2").arg(report.mismatch, report.dialogs)));
    const Files after = report.phases.value(QStringLiteral("after"));
    QVERIFY2(after == files.after,
        qPrintable(QStringLiteral("after: %1; expected %2").arg(describe(after), describe(files.after))));
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--child") == 0) {
        runChild(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
        return 0;
    }
    TestKernelFaults test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kernel_faults.moc"
