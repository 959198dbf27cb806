#include "command_import.h"

#include "beneath.h"
#include "problem_list.h"
#include "progress_follow.h"
#include "records.h"
#include "set_files.h"
#include "set_names.h"
#include "table_import.h"
#include "word_set_file.h"

#include <QFileInfo>

#include <algorithm>

namespace kuru::edit {

namespace {

CommandImport failed(int status, const QString& message, const QString& english)
{
    return CommandImport { status, message, english };
}

// The rows and heading of the file, its languages or columns chosen as the command chooses them.
ImportResult rowsOfFile(const FileImport& imported, WordRow& heading)
{
    if (!imported.languages.isEmpty()) {
        const int english = kvtmlEnglishLanguage(imported.kvtml);
        const int word = english >= 0 ? english : 0;
        const int meaning = word == 0 ? 1 : 0;
        heading = WordRow { imported.languages.value(word), imported.languages.value(meaning) };
        const QString title = kvtmlTitle(imported.kvtml);
        if (!title.isEmpty())
            heading = WordRow { title, heading.word + QStringLiteral("・") + heading.meaning };
        return importKvtml(imported.kvtml, word, meaning);
    }
    if (!imported.delimited.isEmpty()) {
        SourceChoices choices = tableChoices(readDelimitedTable(imported.delimited), {});
        if (choices.chosen.firstRow == FirstRow::Skipped)
            choices.chosen.firstRow = FirstRow::Heading;
        ImportResult result = choices.reimport(choices.chosen);
        if (result.heading)
            heading = *result.heading;
        return result;
    }
    return imported.result;
}

// Under the follow-up's save: the set joins the end of 問題.txt with its file, in one step.
QString save(const QStringList& names, const QString& setName, const WordSet& set)
{
    const QStringList withSet = names + QStringList { setName };
    FollowOutcome outcome;
    try {
        outcome = saveProblemList({ withSet, {}, { { setName, wordSetBytes(set) } } });
    } catch (const FileFailure& failure) {
        return QStringLiteral("保存できませんでした（エラー %1）。").arg(failure.number);
    }
    return outcome.ok ? QString() : outcome.message;
}

} // namespace

CommandImport importToNewSet(const QString& path, const QString& setName)
{
    const ProblemList list = readProblemList();
    if (!list.trouble.isEmpty() && beneath::exists(QString::fromUtf8(kProblemListFile)) && list.sets.isEmpty())
        return failed(1, list.trouble, QStringLiteral("cannot read 問題.txt"));
    if (const QString problem = setNameProblem(setName, list.sets); !problem.isEmpty())
        return failed(2, problem, QStringLiteral("the set name cannot be used: %1").arg(setName));
    if (beneath::exists(fileSystemName(wordListFileName(setName))))
        return failed(2, QStringLiteral("「%1.csv」がすでにあります。別の名前にしてください。").arg(setName),
            QStringLiteral("%1.csv is there already").arg(setName));
    const FileImport imported = importWordFile(path);
    if (!imported.result.error.isEmpty())
        return failed(1, imported.result.error, QStringLiteral("cannot bring in %1").arg(path));

    WordSet set = newWordSet();
    const ImportResult result = rowsOfFile(imported, set.heading);
    int leftOut = int(result.rejected.size());
    for (const WordRow& row : result.rows) {
        if (row.word.isEmpty() || row.meaning.isEmpty())
            ++leftOut;
        else
            set.words << row;
    }
    if (set.words.isEmpty())
        return failed(1, QStringLiteral("「%1」に取り込める単語がありません。").arg(QFileInfo(path).fileName()),
            QStringLiteral("no word to bring in from %1").arg(path));
    QList<SaveProblem> problems = checkWordSet(setName, set);
    if (std::ranges::any_of(problems, [](const SaveProblem& p) { return p.kind == SaveProblem::Kind::NotShiftJis; })) {
        set.utf8 = true;
        problems = checkWordSet(setName, set);
    }
    if (!problems.isEmpty())
        return failed(1, problems.first().message, QStringLiteral("the set cannot be saved as it is"));
    if (const QString trouble = save(list.sets, setName, set); !trouble.isEmpty())
        return failed(1, trouble, QStringLiteral("the set could not be saved"));

    QString message = QStringLiteral("「%1」から問題集「%2」を作りました（%3語。問題.txt の最後に加えました）。")
                          .arg(QFileInfo(path).fileName(), setName)
                          .arg(set.words.size());
    if (leftOut > 0)
        message += QStringLiteral("英単語か意味が空などで取り込めない %1 件は除きました。").arg(leftOut);
    if (set.utf8)
        message += QStringLiteral("Shift_JIS で書けない文字があるため UTF-8 で保存しました。");
    return CommandImport { 0, message, QString() };
}

} // namespace kuru::edit
