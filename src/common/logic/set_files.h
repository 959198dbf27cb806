// The names of the files that stand for a set, built and read in this one place: its word list, and
// at its place in 問題.txt each learner's progress log and history and the game's high scores.
#pragma once

#include <QString>

#include <optional>

namespace kuru {

// "<set>.csv"
QString wordListFileName(const QString& setName);
// "<user> <n>.log" and "<user> <n>.hst": one blank before the place, as the programs have always
// written it (a negative place, which no set has, keeps its sign instead: "<user>-1.log").
QString progressLogName(const QString& userName, qint64 place);
QString historyFileName(const QString& userName, qint64 place);
// "ﾗﾝｸ<n>.txt"
QString highScoreFileName(qint64 place);
QString scoresPrefix();

// A file of a set at a place.
struct SetFile {
    enum Kind { Log, History, Scores } kind = Log;
    QString user; // empty for the high scores
    int place = 0;
};
QString setFileName(const SetFile& file);
// The set file a name is, as the programs spell it ("太郎 2.log", "ﾗﾝｸ2.txt"; "02" or "+2" belongs to
// no place), or nothing for any other name.
std::optional<SetFile> parseSetFile(const QString& name);

} // namespace kuru
