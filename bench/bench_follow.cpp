// Following an edit for a whole class: a 501-line word list edited in the middle and at its end,
// with 40 learners' logs to bring along; and 問題.txt of 20 sets put in another order, with 40
// learners' logs and histories and every set's high scores to move. Each should take well under
// half a second. Then a class that drilled through edits: one learner's log, held through ten edits
// of the list, carried through every version at once; and a class of 40, every log held through an
// edit, each learner opening the set again in turn and so following his own log.
#include "bench_support.h"
#include "lock_file.h"
#include "progress_follow.h"

#include <memory>
#include <vector>

#include <QStringList>

using namespace kuru;

namespace {

constexpr int kLearners = 40;
constexpr int kSets = 20;
const QString kSet = QStringLiteral("中学英単語1");

// Two versions of a 501-line list: the second has five words inserted in the middle and five
// removed near the end, so every level after the middle moves.
QString editedList(int version)
{
    QString text = QStringLiteral("英単語,意味\r\n");
    for (int i = 1; i <= 500; ++i) {
        if (version == 1 && i == 250)
            for (int n = 0; n < 5; ++n)
                text += QStringLiteral("inserted%1,挿入した語%1\r\n").arg(n);
        if (version == 1 && i > 490 && i <= 495)
            continue;
        text += QStringLiteral("word%1,意味%1\r\n").arg(i);
    }
    return text;
}

QString levels(int seed)
{
    QString text;
    for (int word = 0; word < 501; ++word)
        text += QString::number((word + seed) % 5 + 1) + QStringLiteral("\r\n");
    return text;
}

void BM_WordListEditFollows(benchmark::State& state)
{
    test::WorkDir folder;
    test::writeShiftJis(kSet + QStringLiteral(".csv"), editedList(0));
    for (int learner = 0; learner < kLearners; ++learner)
        test::writeShiftJis(QStringLiteral("生徒%1 0.log").arg(learner), levels(learner));
    followWordList(0, kSet); // the record of the list as drilled
    int version = 0;
    {
        bench::IterationTimes times(state);
        for (auto _ : state) {
            version ^= 1;
            test::writeShiftJis(kSet + QStringLiteral(".csv"), editedList(version));
            times.start();
            const FollowOutcome outcome = followWordList(0, kSet);
            times.stop();
            if (!outcome.ok) {
                state.SkipWithError(qPrintable(outcome.message));
                break;
            }
        }
    }
    state.counters["logs"] = kLearners;
}
BENCHMARK(BM_WordListEditFollows)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ProblemListReorderFollows(benchmark::State& state)
{
    test::WorkDir folder;
    QStringList order;
    for (int set = 0; set < kSets; ++set)
        order << QStringLiteral("中学英単語%1").arg(set + 1);
    followProblemList(order);
    for (int set = 0; set < kSets; ++set) {
        for (int learner = 0; learner < kLearners; ++learner) {
            test::writeShiftJis(QStringLiteral("生徒%1 %2.log").arg(learner).arg(set), levels(learner + set));
            test::writeShiftJis(QStringLiteral("生徒%1 %2.hst").arg(learner).arg(set),
                QStringLiteral("\"2026/12/13 10:00:00\",5,40,25,50,250,120,80,40,11\r\n"));
        }
        test::writeShiftJis(QStringLiteral("ﾗﾝｸ%1.txt").arg(set), QStringLiteral("\"一郎\",900\r\n"));
    }
    QStringList reordered = order;
    // The last set moved to the top and the two then last swapped: every set moves.
    reordered.prepend(reordered.takeLast());
    reordered.swapItemsAt(kSets - 1, kSets - 2);
    int files = 0;
    {
        bench::IterationTimes times(state);
        int version = 0;
        for (auto _ : state) {
            version ^= 1;
            times.start();
            const FollowOutcome outcome = followProblemList(version ? reordered : order);
            times.stop();
            if (!outcome.ok) {
                state.SkipWithError(qPrintable(outcome.message));
                break;
            }
        }
        files = kSets * (2 * kLearners + 1);
    }
    state.counters["files"] = files;
}
BENCHMARK(BM_ProblemListReorderFollows)->UseManualTime()->Unit(benchmark::kMillisecond);

// Ten versions: each moves one word of the middle to the end and fixes one meaning.
QString versionOfList(int version)
{
    QStringList words;
    for (int i = 1; i <= 500; ++i)
        words << QStringLiteral("word%1,意味%1").arg(i);
    for (int v = 0; v < version; ++v) {
        words.append(words.takeAt(200 + v));
        words[100 + v] = QStringLiteral("word%1,直した意味%1").arg(101 + v);
    }
    return QStringLiteral("英単語,意味\r\n") + words.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void BM_HeldLogFollowsTenVersions(benchmark::State& state)
{
    bench::IterationTimes times(state);
    for (auto _ : state) {
        test::WorkDir folder;
        test::writeShiftJis(kSet + QStringLiteral(".csv"), versionOfList(0));
        test::writeShiftJis(QStringLiteral("生徒0 0.log"), levels(0));
        followWordList(0, kSet);
        {
            LockFile drilling(QStringLiteral("生徒0 0.log"));
            drilling.tryLock(0);
            for (int version = 1; version <= 10; ++version) {
                test::writeShiftJis(kSet + QStringLiteral(".csv"), versionOfList(version));
                followWordList(0, kSet);
            }
        }
        times.start();
        const FollowOutcome outcome = followWordList(0, kSet);
        times.stop();
        if (!outcome.ok) {
            state.SkipWithError(qPrintable(outcome.message));
            break;
        }
    }
    state.counters["versions"] = 10;
}
BENCHMARK(BM_HeldLogFollowsTenVersions)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ClassOpensAfterAnEdit(benchmark::State& state)
{
    bench::IterationTimes times(state);
    for (auto _ : state) {
        test::WorkDir folder;
        test::writeShiftJis(kSet + QStringLiteral(".csv"), editedList(0));
        for (int learner = 0; learner < kLearners; ++learner)
            test::writeShiftJis(QStringLiteral("生徒%1 0.log").arg(learner), levels(learner));
        followWordList(0, kSet);
        std::vector<std::unique_ptr<LockFile>> drilling;
        for (int learner = 0; learner < kLearners; ++learner) {
            drilling.push_back(std::make_unique<LockFile>(QStringLiteral("生徒%1 0.log").arg(learner)));
            drilling.back()->tryLock(0);
        }
        test::writeShiftJis(kSet + QStringLiteral(".csv"), editedList(1));
        followWordList(0, kSet); // the teacher's edit: every log held, none waits
        times.start();
        for (int learner = 0; learner < kLearners; ++learner) {
            drilling[size_t(learner)].reset(); // this learner closes, and opens the set again
            const FollowOutcome outcome = followWordList(0, kSet);
            if (!outcome.ok) {
                state.SkipWithError(qPrintable(outcome.message));
                break;
            }
        }
        times.stop();
    }
    state.counters["learners"] = kLearners;
}
BENCHMARK(BM_ClassOpensAfterAnEdit)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[])
{
    return bench::runBenchmarks(argc, argv);
}
