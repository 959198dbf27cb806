// A class on one folder: thirty copies of the drill, each a process of its own, drill three sets
// while the teacher saves an edited list of each set and reorders 問題.txt twice, and late learners
// keep opening sets in between. No copy is ever refused a set, and once every copy has closed and
// its learner has opened the set again, every level of every learner is on its word: each copy set
// a level for each word it drilled that only that learner and word give, and a word it never saw
// stands at the new word's level. Run again with some copies killed while they drill (theirs keep
// the levels they loaded) and copies killed in the middle of the follow-ups that bring every file
// along once the class has closed (the next opening completes what they began).
//
// The same executable is a learner's copy: "--learn <user> <set>" opens the set as the set selection
// does (both follow-ups, then the drill's load), answers, tells the parent, and closes when let go;
// "--open-dying <set> <n>" opens a set's files as the selection does and dies (SIGKILL) at its n-th rename.
#include "child_process.h"
#include "drill_session.h"
#include "fake_drill_view.h"
#include "problem_list.h"
#include "progress_follow.h"
#include "question_cycle.h"
#include "records.h"
#include "scripted_toolkit.h"
#include "system_call_faults.h"
#include "test_files.h"
#include "word_deck.h"
#include "word_list.h"
#include "word_matching.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kuru;
using namespace kuru::drill;

namespace {

constexpr int kSets = 3;
constexpr int kCopies = 30;
constexpr int kWords = 20;

QString setName(int set)
{
    return QStringLiteral("Unit%1").arg(set + 1);
}

// The level a learner's answers give a word: only that learner and that word decide it.
qint16 levelFor(const QString& user, const QString& word)
{
    return qint16(qHash(user + u'\t' + word) % 5 + 1);
}

QList<WordRow> initialWords(int set)
{
    QList<WordRow> words { { QStringLiteral("英単語"), QStringLiteral("意味") } };
    for (int k = 1; k <= kWords; ++k)
        words.append({ QStringLiteral("w%1_%2").arg(set).arg(k), QStringLiteral("意味%1").arg(k) });
    return words;
}

// The teacher's edit: two words inserted at the top, the last one moved up, one meaning fixed.
QList<WordRow> edited(QList<WordRow> words, int set, int edit)
{
    words.insert(1, { QStringLiteral("new%1_%2a").arg(set).arg(edit), QStringLiteral("新%1").arg(edit) });
    words.insert(2, { QStringLiteral("new%1_%2b").arg(set).arg(edit), QStringLiteral("新しい%1").arg(edit) });
    words.insert(3, words.takeLast());
    words[6].meaning += QStringLiteral("（直し）");
    return words;
}

QString listText(const QList<WordRow>& words)
{
    QString text;
    for (const WordRow& pair : words)
        text += pair.word + u',' + pair.meaning + QStringLiteral("\r\n");
    return text;
}

// A learner's copy: opens the set as the selection does, loads, answers every word, and waits.
int learn(const QString& user, const QString& set)
{
    const QStringList sets = readProblemList().sets;
    const int place = int(sets.indexOf(set));
    const FollowOutcome order = followProblemList(sets);
    const FollowOutcome words = order.ok ? followWordList(place, set) : order;
    if (!words.ok) {
        std::printf("refused: %s\n", words.message.toUtf8().constData());
        std::fflush(stdout);
        test::tellParent('r');
        return 2;
    }
    DrillData data;
    DrillSettings settings;
    settings.UserName = user;
    settings.SetName = set;
    settings.SetIndex = qint16(place);
    test::ScriptedToolkit toolkit { test::ScriptedToolkit::Answering };
    test::FakeDrillView view;
    QuestionCycle cycle(data, settings, toolkit, view);
    WordDeck deck(data, settings, toolkit, view);
    DrillSession session { data, settings, deck, cycle, toolkit, view };
    if (!session.load()) {
        test::tellParent('r');
        return 2;
    }
    for (int i = 1; i <= settings.LastIndex; ++i)
        data.Levels[size_t(i)] = levelFor(user, data.Words[size_t(i)]);
    test::tellParent('.');
    test::waitForParent();
    session.unload();
    return 0;
}

// A copy that dies at the n-th rename of its openings' follow-ups, as a power cut or a kill -9 would
// stop it: half a journal, a lock file left behind.
int openDying(const QString& set, int nth)
{
    test::FailingSystemCalls calls;
    calls.atFailure = [] { std::raise(SIGKILL); };
    calls.failAt(test::Call::Rename, nth, EIO);
    const QStringList sets = readProblemList().sets;
    if (followProblemList(sets).ok)
        (void)followWordList(int(sets.indexOf(set)), set);
    return 0;
}

// What a learner did: the words it drilled, and whether its copy closed (a killed one saved nothing).
struct Learner {
    QString user;
    int set = 0;
    QStringList drilled; // the words of its list as loaded
    bool closed = true;
    std::unique_ptr<test::ChildProcess> copy;
};

} // namespace

class TestClassFolder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aClassNeverWaitsAndKeepsEveryLevelOnItsWord_data()
    {
        QTest::addColumn<bool>("kills");
        QTest::newRow("every copy closes") << false;
        QTest::newRow("copies killed while they drill and while they follow") << true;
    }
    void aClassNeverWaitsAndKeepsEveryLevelOnItsWord()
    {
        QFETCH(bool, kills);
        test::WorkDir dir;
        QList<QList<WordRow>> lists;
        QStringList order;
        for (int set = 0; set < kSets; ++set) {
            lists.append(initialWords(set));
            test::writeShiftJis(setName(set) + QStringLiteral(".csv"), listText(lists[set]));
            order << setName(set);
        }
        test::writeShiftJis(QStringLiteral("問題.txt"), order.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));

        std::vector<Learner> learners;
        const auto start = [&](const QString& user, int set) {
            Learner learner { user, set, {}, true, nullptr };
            for (const WordRow& pair : lists[set].mid(1))
                learner.drilled << pair.word;
            test::ChildProcess::Options options;
            options.workingDirectory = dir.path();
            learner.copy = std::make_unique<test::ChildProcess>(
                QStringList { QStringLiteral("--learn"), user, setName(set) }, options);
            const char said = learner.copy->nextByte();
            QVERIFY2(said == '.',
                qPrintable(QStringLiteral("%1 was refused %2: %3")
                               .arg(user, setName(set), QString::fromUtf8(learner.copy->output()))));
            learners.push_back(std::move(learner));
        };
        for (int i = 0; i < kCopies; ++i) {
            start(QStringLiteral("生徒%1").arg(i), i % kSets);
            if (QTest::currentTestFailed())
                return;
        }
        QRandomGenerator random(20261213);
        if (kills)
            for (int i = 0; i < kCopies / 5; ++i) {
                Learner& victim = learners[size_t(random.bounded(kCopies))];
                if (victim.closed && victim.copy->kill())
                    victim.closed = false;
            }

        // The teacher, mid-lesson: each list edited and saved, 問題.txt reordered twice, and a
        // late learner opening each set after each step.
        int late = 0;
        for (int step = 0; step < kSets + 2; ++step) {
            if (step < kSets) {
                const int set = step;
                lists[set] = edited(lists[set], set, 1);
                const FollowOutcome saved = saveWordList(int(order.indexOf(setName(set))), setName(set),
                    [&] { test::writeShiftJis(setName(set) + QStringLiteral(".csv"), listText(lists[set])); });
                QVERIFY2(saved.ok, qPrintable(saved.message));
            } else {
                order.move(order.size() - 1, 0);
                const FollowOutcome saved = saveProblemList({ order, {}, {} });
                QVERIFY2(saved.ok, qPrintable(saved.message));
            }
            for (int set = 0; set < kSets; ++set) {
                start(QStringLiteral("遅刻%1").arg(late++), set);
                if (QTest::currentTestFailed())
                    return;
                QCOMPARE(learners.back().copy->finish(), 0);
                learners.back().copy.reset();
            }
        }

        // Every copy closes, in a random order; then each learner opens the set again.
        std::vector<size_t> closing(learners.size());
        for (size_t i = 0; i < closing.size(); ++i)
            closing[i] = i;
        for (size_t i = closing.size(); i > 1; --i)
            std::swap(closing[i - 1], closing[size_t(random.bounded(int(i)))]);
        for (size_t i : closing)
            if (learners[i].closed && learners[i].copy)
                QCOMPARE(learners[i].copy->finish(), 0);
        if (kills) {
            int died = 0;
            for (int i = 0; i < 2 * kSets; ++i) {
                test::ChildProcess::Options options;
                options.workingDirectory = dir.path();
                test::ChildProcess copy(
                    { QStringLiteral("--open-dying"), setName(i % kSets), QString::number(random.bounded(1, 8)) },
                    options);
                died += copy.waitForExit() != 0;
            }
            QVERIFY2(died > 0, "no copy died in the middle of a follow-up");
        }
        for (const Learner& learner : learners) {
            const int place = int(order.indexOf(setName(learner.set)));
            QVERIFY(followProblemList(order).ok);
            const FollowOutcome opened = followWordList(place, setName(learner.set));
            QVERIFY2(opened.ok, qPrintable(opened.message));
            const QByteArray log
                = test::readBytes(learner.user + u' ' + QString::number(place) + QStringLiteral(".log"));
            QByteArray expected = "2\r\n";
            for (const WordRow& pair : lists[learner.set].mid(1)) {
                const bool answered = learner.closed && learner.drilled.contains(pair.word);
                expected += QByteArray::number(answered ? levelFor(learner.user, pair.word) : 2) + "\r\n";
            }
            QVERIFY2(log == expected,
                qPrintable(
                    QStringLiteral("%1, %2 at %3: %4 instead of %5")
                        .arg(learner.user, setName(learner.set))
                        .arg(place)
                        .arg(QString::fromLatin1(log.simplified()), QString::fromLatin1(expected.simplified()))));
        }
    }
};

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--open-dying") == 0) {
        QCoreApplication app(argc, argv);
        return openDying(QString::fromUtf8(argv[2]), QByteArray(argv[3]).toInt());
    }
    if (argc == 4 && qstrcmp(argv[1], "--learn") == 0) {
        QCoreApplication app(argc, argv); // the lock file names its program, as the real one's does
        return learn(QString::fromUtf8(argv[2]), QString::fromUtf8(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestClassFolder test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_class_folder.moc"
