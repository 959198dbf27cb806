#include "word_set_save.h"

#include "records.h"
#include "set_files.h"

#include <QStringList>

#include <algorithm>

namespace kuru::edit {

namespace {

constexpr qsizetype kProblemsNamed = 10;

} // namespace

SaveCheck checkBeforeSave(const QString& setName, const WordSet& set)
{
    SaveCheck check;
    check.problems = checkWordSet(setName, set);
    const auto beyond = std::ranges::find(check.problems, SaveProblem::Kind::NotShiftJis, &SaveProblem::kind);
    if (beyond == check.problems.end())
        return check;
    if (!set.utf8)
        check.beyondShiftJis = *beyond;
    // A UTF-8 list holds every character; for a Shift_JIS one, UTF-8 is asked about first.
    check.problems.removeIf([](const SaveProblem& p) { return p.kind == SaveProblem::Kind::NotShiftJis; });
    return check;
}

QString utf8Question(const SaveProblem& beyondShiftJis)
{
    return QStringLiteral("%1\n\nこの問題集を UTF-8 で保存しますか？\n"
                          "UTF-8 で保存した問題集は、ほかのパソコンにある古いクルミナさんでは読めません。\n"
                          "「いいえ」を選ぶと保存せずに、その文字のある行に移ります。")
        .arg(beyondShiftJis.message);
}

QString problemsText(const QString& setName, const QList<SaveProblem>& problems)
{
    QStringList lines;
    for (const SaveProblem& problem : problems.mid(0, kProblemsNamed))
        lines << problem.message;
    if (problems.size() > kProblemsNamed)
        lines << QStringLiteral("ほかに %1 か所").arg(problems.size() - kProblemsNamed);
    return QStringLiteral("問題集「%1」は、このままでは保存できません。次のところを直してください。\n\n%2")
        .arg(setName, lines.join(u'\n'));
}

QString wordListFailureText(const QString& file, int number, bool writing)
{
    const QString what = writing ? QStringLiteral("保存できませんでした") : QStringLiteral("読めませんでした");
    QString why;
    switch (number) {
    case failure::PermissionDenied:
        why = QStringLiteral("ファイルが書き込み禁止です。");
        break;
    case failure::DiskNotReady:
        why = QStringLiteral("ディスクがないか、いっぱいです。");
        break;
    case failure::BadFileFormat:
        why = QStringLiteral("UTF-16 で保存されたファイルです。UTF-8 か Shift_JIS で保存し直してください。");
        break;
    default:
        why = QStringLiteral("エラー %1").arg(number);
        break;
    }
    return QStringLiteral("「%1」を%2。\n%3").arg(file, what, why);
}

FollowOutcome saveWordSet(const QString& setName, int place, const WordSet& set)
{
    const auto write = [&] { writeWordSet(setName, set); };
    try {
        if (place >= 0)
            return saveWordList(place, setName, write);
        write(); // not in "問題.txt" yet: nobody has levels for it to follow
        return {};
    } catch (const FileFailure& failed) {
        FollowOutcome outcome;
        outcome.ok = false;
        outcome.message = wordListFailureText(wordListFileName(setName), failed.number, true);
        return outcome;
    }
}

} // namespace kuru::edit
