// Every file step of every load and save of both programs fails in turn: the steps are counted
// in a clean run, then each open, read, write and close fails once with each number the file
// layer can give there. Each failure must bring exactly its window's dialog, Retry must repeat
// only the failed step, and the files on disk must afterwards hold one whole version.
#include "backups.h"
#include "drill_app.h"
#include "fake_drill_view.h"
#include "game_settings.h"
#include "high_scores.h"
#include "login_form.h"
#include "question_cycle.h"
#include "records.h"
#include "save_retry.h"
#include "scripted_toolkit.h"
#include "test_files.h"
#include "word_deck.h"
#include "word_table.h"

#include <QFileInfo>
#include <QListWidget>
#include <QMap>
#include <QTest>

#include <array>
#include <functional>
#include <memory>
#include <optional>

using namespace kuru;

namespace {

const QString kError = QStringLiteral("エラー");
const QString kLog = QStringLiteral("太郎 2.log");
const QString kList = QStringLiteral("Unit1.csv");
const QString kUsers = QStringLiteral("ログイン.txt");
const QString kScores = QStringLiteral("ﾗﾝｸ0.txt");

QByteArray levels(const QList<int>& values)
{
    QByteArray bytes;
    for (int value : values)
        bytes += QByteArray::number(value) + "\r\n";
    return bytes;
}

const QByteArray kWords = test::shiftJis(QStringLiteral("head,頭\r\ndog,犬\r\n\"cat\",\"猫, ねこ\"\r\nfox,狐\r\n"));
const QByteArray kOldLevels = levels({ 2, 1, 3, 5 });
const QByteArray kFreshLevels = levels({ 2, 2, 2, 2 });

QByteArray scoreFile(const QList<QPair<QString, int>>& rows)
{
    QString text;
    for (const auto& row : rows)
        text += QStringLiteral("\"%1\",%2\r\n").arg(row.first).arg(row.second);
    return test::shiftJis(text);
}

const QByteArray kOldScores = scoreFile({ { QStringLiteral("一郎"), 900 }, { QStringLiteral("二郎"), 700 },
    { QStringLiteral("三郎"), 500 }, { QStringLiteral("四郎"), 300 }, { QStringLiteral("五郎"), 100 } });
const QByteArray kNewScores = scoreFile({ { QStringLiteral("一郎"), 900 }, { QStringLiteral("二郎"), 700 },
    { QStringLiteral("花子"), 600 }, { QStringLiteral("三郎"), 500 }, { QStringLiteral("四郎"), 300 } });
const QByteArray kDefaultScores = scoreFile({ { QStringLiteral("名前なし"), 0 }, { QStringLiteral("名前なし"), 0 },
    { QStringLiteral("名前なし"), 0 }, { QStringLiteral("名前なし"), 0 }, { QStringLiteral("名前なし"), 0 } });
const QByteArray kFirstScores = scoreFile({ { QStringLiteral("花子"), 600 }, { QStringLiteral("名前なし"), 0 },
    { QStringLiteral("名前なし"), 0 }, { QStringLiteral("名前なし"), 0 }, { QStringLiteral("名前なし"), 0 } });

using Counts = std::array<int, 4>;

Counts currentCounts()
{
    return { FileFaults::count(FileOp::Open), FileFaults::count(FileOp::Read), FileFaults::count(FileOp::Write),
        FileFaults::count(FileOp::Close) };
}

const char* opName(FileOp op)
{
    static const char* names[] = { "open", "read", "write", "close" };
    return names[int(op)];
}

bool offersRetry(int number)
{
    return number == failure::PermissionDenied || number == failure::DiskNotReady;
}

// What must hold after a run: whether the program ended at once, what each file holds (nullopt:
// no such file), the state the run leaves (compared as text), and whether the run matched the
// clean one step for step with only the failed step done twice.
struct Expectation {
    bool ends = false;
    QMap<QString, std::optional<QByteArray>> files;
    std::optional<QString> state;
    bool onlyFailedStepRepeated = false;
};

// One load or save of one program, with the dialogs its window shows for each failure.
class Scenario {
public:
    virtual ~Scenario() = default;
    virtual void prepare() = 0; // the working folder before the run
    virtual void begin(test::ScriptedToolkit&) { } // what happens before the steps under test
    virtual void run(test::ScriptedToolkit&) = 0;
    virtual QString state() const { return {}; }
    virtual void expectClean(test::ScriptedToolkit&) { }
    virtual Expectation expectFailure(test::ScriptedToolkit&, FileOp op, int nth, int number, Answer answer) = 0;
    virtual Expectation clean() const = 0;
};

// The drill window's deck: the retry dialogs, the creation of a missing log and ForceQuit.
class DeckScenario : public Scenario {
public:
    enum Kind { Load, LoadCreating, Unload };
    explicit DeckScenario(Kind kind)
        : m_kind(kind)
    {
    }

    void prepare() override
    {
        test::writeBytes(kList, kWords);
        if (m_kind != LoadCreating)
            test::writeBytes(kLog, kOldLevels);
    }
    void begin(test::ScriptedToolkit& toolkit) override
    {
        m_rig = std::make_unique<Rig>(toolkit);
        if (m_kind == Unload) {
            QVERIFY(m_rig->session.load());
            m_rig->data.Levels[2] = 1;
        }
    }
    void run(test::ScriptedToolkit&) override
    {
        if (m_kind == Unload)
            m_rig->session.unload();
        else
            m_loaded = m_rig->session.load();
    }
    QString state() const override
    {
        QString text = QStringLiteral("loaded %1 last %2 |").arg(m_loaded).arg(m_rig->settings.LastIndex);
        for (int i = 0; i < 4; ++i)
            text += QStringLiteral(" %1=%2 %3")
                        .arg(m_rig->data.Words[i], m_rig->data.Meanings[i])
                        .arg(m_rig->data.Levels[i]);
        return text;
    }
    void expectClean(test::ScriptedToolkit& toolkit) override
    {
        if (m_kind == LoadCreating)
            expectCreation(toolkit);
    }
    Expectation clean() const override
    {
        Expectation after;
        after.files[kLog] = m_kind == Load ? kOldLevels : m_kind == Unload ? levels({ 2, 1, 1, 5 }) : kFreshLevels;
        if (m_kind == Unload)
            after.files[Backups::copyName(kLog, 1)] = kOldLevels;
        return after;
    }

    Expectation expectFailure(test::ScriptedToolkit& toolkit, FileOp op, int nth, int number, Answer answer) override
    {
        Expectation after = clean();
        // After the log's writer the unload appends to the history (its open, its writer's open, write
        // and close): a failure there is noted for the history window, never asked, and costs the log nothing.
        if (m_kind == Unload
            && ((op == FileOp::Open && nth >= 2) || (op == FileOp::Write && nth >= 5)
                || (op == FileOp::Close && nth >= 2)))
            return after;
        const QByteArray before = m_kind == LoadCreating ? QByteArray() : kOldLevels;
        auto unchanged = [&] {
            if (m_kind == LoadCreating)
                after.files[kLog] = std::nullopt;
            else
                after.files[kLog] = kOldLevels;
        };
        // The steps in order: the word list (load only), the log's open, its creation when
        // missing (open, writes, close), its reopen, its reads and its close; or the unload's writer.
        const bool listStep = m_kind != Unload
            && ((op == FileOp::Open && nth == 1) || (op == FileOp::Read && nth <= 8)
                || (op == FileOp::Close && nth == 1));
        const bool creating = m_kind == LoadCreating
            && ((op == FileOp::Open && nth == 3) || op == FileOp::Write || (op == FileOp::Close && nth == 2));
        const bool logOpen = m_kind != Unload && op == FileOp::Open && nth == 2;

        if (m_kind != Unload && op == FileOp::Open && nth == 1 && number == failure::FileNotFound) {
            toolkit.expectMessage(QStringLiteral("問題ファイル「Unit1.csv」が見つかりません。"), kError, Buttons::Ok,
                Icon::Critical, Answer::Ok);
            unchanged();
            after.state.reset();
            return after;
        }
        if (logOpen && number == failure::FileNotFound) {
            // Taken for a missing log: made afresh, the old one kept among the copies.
            expectCreation(toolkit);
            after.files[kLog] = kFreshLevels;
            if (m_kind == Load)
                after.files[Backups::copyName(kLog, 1)] = kOldLevels;
            return after;
        }
        // A missing log is announced when its open fails, so before any later failure and after
        // a Retry of an earlier one.
        const bool beforeCreation = listStep || logOpen;
        if (m_kind == LoadCreating && !beforeCreation)
            expectCreation(toolkit);
        if (creating) {
            toolkit.expectMessage(QStringLiteral("進捗ファイル「太郎 2.log」を作成できません。(%1)").arg(number),
                kError, Buttons::Ok, Icon::Critical, Answer::Ok);
            expectForceQuit(toolkit);
            after.ends = true;
            after.files[kLog] = std::nullopt;
            return after;
        }
        if (offersRetry(number)) {
            toolkit.expectMessage(retryText(number), kError, Buttons::RetryCancel, Icon::Critical, answer);
            if (answer == Answer::Retry) {
                if (m_kind == LoadCreating && beforeCreation)
                    expectCreation(toolkit);
                after.onlyFailedStepRepeated = true;
                return after;
            }
        } else {
            toolkit.expectMessage(QStringLiteral("予期せぬエラーが発生！！%1").arg(number), kError, Buttons::Ok,
                Icon::Critical, Answer::Ok);
        }
        expectForceQuit(toolkit);
        after.ends = true;
        after.state.reset();
        if (m_kind == LoadCreating)
            after.files[kLog] = beforeCreation ? std::nullopt : std::optional<QByteArray>(kFreshLevels);
        else
            after.files[kLog] = before;
        return after;
    }

private:
    struct Rig {
        explicit Rig(test::ScriptedToolkit& tk)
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

    static QString retryText(int number)
    {
        return number == failure::PermissionDenied ? QStringLiteral("ファイルが書き込み禁止です。")
                                                   : QStringLiteral("ディスクがありません");
    }
    static void expectCreation(test::ScriptedToolkit& toolkit)
    {
        toolkit.expectMessage(QStringLiteral("ファイルがありません新規作成します｡"), QStringLiteral("新規作成"),
            Buttons::Ok, Icon::Information, Answer::Ok);
    }
    static void expectForceQuit(test::ScriptedToolkit& toolkit)
    {
        toolkit.expectMessage(QStringLiteral("クルミナさんを強制終了します。"), QStringLiteral("ごきげんよう"),
            Buttons::Ok, Icon::Critical, Answer::Ok);
    }

    Kind m_kind;
    bool m_loaded = true;
    std::unique_ptr<Rig> m_rig;
};

// The login window: the user list read at its load and written at its close; a new user is
// added in between so that the save has something to lose.
class LoginScenario : public Scenario {
public:
    void prepare() override { test::writeShiftJis(kUsers, QStringLiteral("\"太郎\"\r\n\"花子\"\r\n")); }
    void begin(test::ScriptedToolkit& toolkit) override { m_app = std::make_unique<drill::DrillApp>(toolkit); }
    void run(test::ScriptedToolkit&) override
    {
        m_app->login.show();
        m_app->login.get()->findChild<QListWidget*>(QStringLiteral("List1"))->addItem(QStringLiteral("次郎"));
        m_app->login.close();
    }
    Expectation clean() const override
    {
        Expectation after;
        after.files[kUsers] = test::shiftJis(QStringLiteral("\"太郎\"\r\n\"花子\"\r\n\"次郎\"\r\n"));
        return after;
    }
    Expectation expectFailure(test::ScriptedToolkit& toolkit, FileOp op, int nth, int number, Answer answer) override
    {
        Expectation after = clean();
        // The load reads two names; the save reads the list afresh under its lock (open 2, reads 3
        // and 4, close 2) before it writes.
        const bool reading
            = (op == FileOp::Read && nth <= 2) || ((op == FileOp::Open || op == FileOp::Close) && nth == 1);
        if (op == FileOp::Open && number == failure::FileNotFound && nth <= 2) {
            // No list at the load: the window starts empty, and the save adds to the list it finds.
            // No list at the save: what the window holds becomes the list. Either way nothing is lost.
            return after;
        }
        if (!reading && retryCanMend(number)) {
            // The save says why and offers to try again; the retry reads and writes the list afresh.
            toolkit.expectMessage(QStringLiteral("ユーザー一覧（ログイン.txt）を保存できませんでした。\n")
                    + saveFailureReason(number)
                    + QStringLiteral("\n[再試行] でもう一度保存します。[キャンセル] では、この画面での登録と削除は"
                                     "保存されません。"),
                QStringLiteral("クルミナさん Ver 1.50"), Buttons::RetryCancel, Icon::Critical, answer);
            if (answer == Answer::Retry)
                return after;
        } else {
            const QString text = reading ? QStringLiteral("ユーザー一覧（ログイン.txt）を読み込めませんでした。(%1)\n"
                                                          "この一覧への変更は保存されません。")
                                         : QStringLiteral("ユーザー一覧（ログイン.txt）を保存できませんでした。(%1)");
            toolkit.expectMessage(
                text.arg(number), QStringLiteral("クルミナさん Ver 1.50"), Buttons::Ok, Icon::Critical, Answer::Ok);
        }
        after.files[kUsers] = test::shiftJis(QStringLiteral("\"太郎\"\r\n\"花子\"\r\n"));
        return after;
    }

private:
    std::unique_ptr<drill::DrillApp> m_app;
};

class SilentScoreView : public jump::HighScoreView {
public:
    void showRow(int, const QString&, const QString&) override { }
    void markRow(int) override { }
};

// The high-score window's opening (file read or created, a new score entered) and its closing.
class ScoresScenario : public Scenario {
public:
    explicit ScoresScenario(bool existing)
        : m_existing(existing)
    {
    }
    void prepare() override
    {
        if (m_existing)
            test::writeBytes(kScores, kOldScores);
    }
    void begin(test::ScriptedToolkit&) override { m_table = std::make_unique<jump::HighScoreTable>(); }
    void run(test::ScriptedToolkit& toolkit) override
    {
        jump::GameSettings settings;
        settings.SetName = QStringLiteral("Unit1");
        settings.Score = 600;
        SilentScoreView view;
        m_table->Open(toolkit, settings, view);
        m_table->Save(toolkit, settings);
    }
    void expectClean(test::ScriptedToolkit& toolkit) override { expectName(toolkit); }
    Expectation clean() const override
    {
        Expectation after;
        after.files[kScores] = m_existing ? kNewScores : kFirstScores;
        return after;
    }
    Expectation expectFailure(test::ScriptedToolkit& toolkit, FileOp op, int nth, int number, Answer) override
    {
        Expectation after = clean();
        const QByteArray before = m_existing ? kOldScores : QByteArray();
        // Steps: the read (open 1, reads 1-10, close 1); when the file is missing, its creation
        // (open 2, writes 1-5, close 1) and the read again (open 3, reads 1-10, close 2); then two
        // saves, the one as the name is entered and the closing one, each a fresh read under the
        // file's lock (an open, ten reads, a close) and the writing (an open, five writes, a close).
        const int firstSaveOpen = m_existing ? 2 : 4;
        const int firstSaveClose = m_existing ? 2 : 3;
        const int writesBefore = m_existing ? 0 : 5;
        const auto rereadingIn = [&](int save) {
            return (op == FileOp::Open && nth == firstSaveOpen + 2 * save)
                || (op == FileOp::Read && nth > 10 + 10 * save && nth <= 20 + 10 * save)
                || (op == FileOp::Close && nth == firstSaveClose + 2 * save);
        };
        const auto writingIn = [&](int save) {
            return (op == FileOp::Open && nth == firstSaveOpen + 2 * save + 1)
                || (op == FileOp::Write && nth > writesBefore + 5 * save && nth <= writesBefore + 5 * save + 5)
                || (op == FileOp::Close && nth == firstSaveClose + 2 * save + 1);
        };
        const bool rereading = rereadingIn(0) || rereadingIn(1);
        const bool creating = !m_existing
            && ((op == FileOp::Open && nth == 2) || (op == FileOp::Write && nth <= 5)
                || (op == FileOp::Close && nth == 1));
        if (op == FileOp::Open && nth == 1 && number == failure::FileNotFound) {
            expectName(toolkit); // taken for a first game on the set
            after.files[kScores] = kFirstScores;
            return after;
        }
        if (rereading) {
            // Nothing readable to merge with: the table in memory is saved as it stands.
            expectName(toolkit);
            return after;
        }
        if (writingIn(0)) {
            // The save as the name is entered says nothing; the closing saves the table.
            expectName(toolkit);
            return after;
        }
        if (creating) {
            // The defaults stand in memory; the closing saves the table.
            toolkit.expectMessage(unsavedText(number), kError, Buttons::Ok, Icon::Critical, Answer::Ok);
            expectName(toolkit);
            return after;
        }
        if (writingIn(1)) {
            // The closing save fails and says so; the table is on the disk since the name was entered.
            expectName(toolkit);
            toolkit.expectMessage(unsavedText(number), kError, Buttons::Ok, Icon::Critical, Answer::Ok);
            return after;
        }
        toolkit.expectMessage(
            QStringLiteral("予期せぬエラーの発生%1").arg(number), kError, Buttons::Ok, Icon::Critical, Answer::Ok);
        after.ends = true;
        if (m_existing)
            after.files[kScores] = before;
        else
            after.files[kScores]
                = op == FileOp::Open && nth == 1 ? std::nullopt : std::optional<QByteArray>(kDefaultScores);
        return after;
    }

private:
    static QString unsavedText(int number)
    {
        return QStringLiteral("ハイスコアを保存できませんでした。(%1)").arg(number);
    }
    static void expectName(test::ScriptedToolkit& toolkit)
    {
        toolkit.expectInput(QStringLiteral("ハイスコアです！！名前を入力して下さい。"), QStringLiteral("ハイスコア"),
            QStringLiteral("花子"));
    }

    bool m_existing;
    std::unique_ptr<jump::HighScoreTable> m_table;
};

// The game's word list, read when a game starts; a failure keeps the game from starting with a message.
class WordTableScenario : public Scenario {
public:
    void prepare() override { test::writeBytes(kList, kWords); }
    void run(test::ScriptedToolkit&) override { m_message = m_table.prepare(QStringLiteral("Unit1")); }
    QString state() const override { return m_message; }
    Expectation clean() const override
    {
        Expectation after;
        after.files[kList] = kWords;
        after.state = QString();
        return after;
    }
    Expectation expectFailure(test::ScriptedToolkit&, FileOp op, int, int number, Answer) override
    {
        Expectation after = clean();
        after.state = op == FileOp::Open && number == failure::FileNotFound
            ? QStringLiteral("問題ファイル「Unit1.csv」が見つかりません。")
            : QStringLiteral("問題ファイル「Unit1.csv」を読み込めません（エラー番号 %1）。").arg(number);
        return after;
    }

private:
    jump::WordTable m_table;
    QString m_message;
};

std::unique_ptr<Scenario> makeScenario(const QString& name)
{
    if (name == u"drill load")
        return std::make_unique<DeckScenario>(DeckScenario::Load);
    if (name == u"drill load creating the log")
        return std::make_unique<DeckScenario>(DeckScenario::LoadCreating);
    if (name == u"drill unload")
        return std::make_unique<DeckScenario>(DeckScenario::Unload);
    if (name == u"user list")
        return std::make_unique<LoginScenario>();
    if (name == u"high scores")
        return std::make_unique<ScoresScenario>(true);
    if (name == u"high scores creating the file")
        return std::make_unique<ScoresScenario>(false);
    return std::make_unique<WordTableScenario>();
}

const QStringList kScenarios = { QStringLiteral("drill load"), QStringLiteral("drill load creating the log"),
    QStringLiteral("drill unload"), QStringLiteral("user list"), QStringLiteral("high scores"),
    QStringLiteral("high scores creating the file"), QStringLiteral("game word list") };

// The numbers each kind of step can really give: a missing file only at an open, a read past the
// end only at a read; a denied or failing device (a full disk among them, which the file layer
// reports as 71) anywhere.
QList<int> numbersFor(FileOp op)
{
    switch (op) {
    case FileOp::Open:
        return { failure::FileNotFound, failure::PermissionDenied, failure::DiskNotReady };
    case FileOp::Read:
        return { failure::ReadPastEnd, failure::PermissionDenied, failure::DiskNotReady };
    default:
        return { failure::PermissionDenied, failure::DiskNotReady };
    }
}

struct Outcome {
    bool ended = false;
    Counts counts {};
    QString state;
};

Outcome runScenario(Scenario& scenario, test::ScriptedToolkit& toolkit, const std::function<void()>& arm)
{
    scenario.prepare();
    scenario.begin(toolkit);
    FileFaults::reset();
    arm();
    Outcome outcome;
    try {
        scenario.run(toolkit);
    } catch (const ProgramEnded&) {
        outcome.ended = true;
    }
    outcome.counts = currentCounts();
    outcome.state = scenario.state();
    return outcome;
}

Counts cleanCounts(const QString& name, QString* state)
{
    test::WorkDir dir;
    test::ScriptedToolkit toolkit;
    auto scenario = makeScenario(name);
    scenario->expectClean(toolkit);
    const Outcome outcome = runScenario(*scenario, toolkit, [] {});
    if (state)
        *state = outcome.state;
    FileFaults::reset();
    return outcome.counts;
}

} // namespace

Q_DECLARE_METATYPE(kuru::FileOp)
Q_DECLARE_METATYPE(kuru::Answer)

class TestFaultInjection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { FileFaults::reset(); }
    void cleanup() { FileFaults::reset(); }

    void cleanRunsSaveTheNewVersion_data();
    void cleanRunsSaveTheNewVersion();
    void everyStepFailsInTurn_data();
    void everyStepFailsInTurn();
};

void TestFaultInjection::cleanRunsSaveTheNewVersion_data()
{
    QTest::addColumn<QString>("scenario");
    for (const QString& name : kScenarios)
        QTest::newRow(qPrintable(name)) << name;
}

void TestFaultInjection::cleanRunsSaveTheNewVersion()
{
    QFETCH(QString, scenario);
    test::WorkDir dir;
    test::ScriptedToolkit toolkit;
    auto subject = makeScenario(scenario);
    subject->expectClean(toolkit);
    const Outcome outcome = runScenario(*subject, toolkit, [] {});
    QVERIFY(!outcome.ended);
    const Expectation after = subject->clean();
    for (auto file = after.files.cbegin(); file != after.files.cend(); ++file)
        QCOMPARE(test::readBytes(file.key()), *file.value());
    if (after.state)
        QCOMPARE(outcome.state, *after.state);
    QCOMPARE(toolkit.pendingDialogs(), 0);
    QVERIFY2(toolkit.failure.isEmpty(), qPrintable(toolkit.failure));
}

void TestFaultInjection::everyStepFailsInTurn_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<kuru::FileOp>("op");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("number");
    QTest::addColumn<kuru::Answer>("answer");
    int rows = 0;
    for (const QString& name : kScenarios) {
        const Counts counts = cleanCounts(name, nullptr);
        for (FileOp op : { FileOp::Open, FileOp::Read, FileOp::Write, FileOp::Close })
            for (int nth = 1; nth <= counts[int(op)]; ++nth)
                for (int number : numbersFor(op))
                    for (Answer answer : offersRetry(number) ? QList<Answer> { Answer::Retry, Answer::Cancel }
                                                             : QList<Answer> { Answer::Ok }) {
                        QTest::addRow("%s: %s %d fails with %d, %s", qPrintable(name), opName(op), nth, number,
                            answer == Answer::Retry        ? "Retry"
                                : answer == Answer::Cancel ? "Cancel"
                                                           : "OK")
                            << name << op << nth << number << answer;
                        ++rows;
                    }
    }
    qInfo("%d failures injected", rows);
}

void TestFaultInjection::everyStepFailsInTurn()
{
    QFETCH(QString, scenario);
    QFETCH(kuru::FileOp, op);
    QFETCH(int, nth);
    QFETCH(int, number);
    QFETCH(kuru::Answer, answer);

    QString cleanState;
    const Counts clean = cleanCounts(scenario, &cleanState);

    test::WorkDir dir;
    test::ScriptedToolkit toolkit;
    auto subject = makeScenario(scenario);
    Expectation expected;
    const Outcome outcome = runScenario(*subject, toolkit, [&] {
        FileFaults::failAt(op, nth, number);
        expected = subject->expectFailure(toolkit, op, nth, number, answer);
    });

    QVERIFY2(toolkit.failure.isEmpty(), qPrintable(toolkit.failure));
    QCOMPARE(toolkit.pendingDialogs(), 0);
    QCOMPARE(outcome.ended, expected.ends);
    QCOMPARE(toolkit.endedAtOnce, expected.ends);
    for (auto file = expected.files.cbegin(); file != expected.files.cend(); ++file) {
        if (file.value())
            QCOMPARE(test::readBytes(file.key()), *file.value());
        else
            QVERIFY2(!QFileInfo::exists(file.key()), qPrintable(file.key()));
    }
    if (expected.state)
        QCOMPARE(outcome.state, *expected.state);
    if (expected.onlyFailedStepRepeated) {
        Counts once = clean;
        ++once[int(op)];
        QCOMPARE(outcome.counts, once);
        QCOMPARE(outcome.state, cleanState);
    }
}

QTEST_MAIN(TestFaultInjection)
#include "tst_fault_injection.moc"
