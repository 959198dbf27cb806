#include "review_set.h"

#include "beneath.h"
#include "class_figures.h"
#include "problem_list.h"
#include "progress_follow.h"
#include "records.h"
#include "set_names.h"
#include "shift_jis.h"
#include "word_list.h"

namespace kuru::edit {

WordSet reviewSet(const ClassRecord& record, int set, int count)
{
    WordSet review;
    review.heading = { QStringLiteral("英単語"), QStringLiteral("意味") };
    if (set < 0 || set >= record.sets.size())
        return review;
    const ClassSet& source = record.sets[set];
    if (!source.words.isEmpty())
        review.heading = { source.words.first(), source.meanings.first() };
    for (const HardWord& word : hardestWords(record, set).mid(0, std::max(0, count)))
        review.words << WordRow { word.word, word.meaning };
    const auto beyond = [](const WordRow& row) { return !fitsShiftJis(row.word) || !fitsShiftJis(row.meaning); };
    review.utf8 = beyond(review.heading) || std::ranges::any_of(review.words, beyond);
    return review;
}

AddedSet addSetAtEnd(const QString& name, const WordSet& set)
{
    const QString listFile = QString::fromUtf8(kProblemListFile);
    QStringList names;
    try {
        names = readNameList(listFile, RecordReader::Decoding::Detect);
    } catch (const FileFailure& failed) {
        // No list yet: this set begins it. One that cannot be read is never written over.
        if (failed.number != failure::FileNotFound)
            return { false,
                QStringLiteral("問題.txt を読めないため、問題集を加えられません（エラー %1）。").arg(failed.number) };
    }
    if (const QString problem = setNameProblem(name, names); !problem.isEmpty())
        return { false, problem };
    const QString file = wordListFileName(name);
    if (beneath::exists(fileSystemName(file)))
        return { false, QStringLiteral("「%1」というファイルがすでにあります。別の名前にしてください。").arg(file) };
    if (const QList<SaveProblem> problems = checkWordSet(name, set); !problems.isEmpty())
        return { false, QStringLiteral("問題集「%1」は作れません。%2").arg(name, problems.first().message) };
    names << name;
    FollowOutcome outcome;
    try {
        outcome = saveProblemList({ names, {}, { { name, wordSetBytes(set) } } });
    } catch (const FileFailure& failed) {
        return { false, QStringLiteral("「%1」を保存できませんでした（エラー %2）。").arg(file).arg(failed.number) };
    }
    // A save that fails changes nothing: the list, the set's file and the learners' files stay.
    return { outcome.ok, outcome.message };
}

} // namespace kuru::edit
