#include "set_files.h"

#include "text.h"

namespace kuru {

namespace {

const QString kLog = QStringLiteral(".log");
const QString kHistory = QStringLiteral(".hst");
const QString kScores = QStringLiteral(".txt");

// The programs' own spelling of a place only.
std::optional<int> placeOf(const QString& digits)
{
    bool number = false;
    const int place = digits.toInt(&number);
    if (!number || place < 0 || QString::number(place) != digits)
        return std::nullopt;
    return place;
}

} // namespace

QString wordListFileName(const QString& setName)
{
    return setName + QStringLiteral(".csv");
}

QString progressLogName(const QString& userName, qint64 place)
{
    return userName + blankLedNumber(place) + kLog;
}

QString historyFileName(const QString& userName, qint64 place)
{
    return userName + blankLedNumber(place) + kHistory;
}

QString scoresPrefix()
{
    return QStringLiteral("ﾗﾝｸ");
}

QString highScoreFileName(qint64 place)
{
    return scoresPrefix() + QString::number(place) + kScores;
}

QString setFileName(const SetFile& file)
{
    switch (file.kind) {
    case SetFile::Log:
        return progressLogName(file.user, file.place);
    case SetFile::History:
        return historyFileName(file.user, file.place);
    case SetFile::Scores:
        return highScoreFileName(file.place);
    }
    return {};
}

std::optional<SetFile> parseSetFile(const QString& name)
{
    const QString prefix = scoresPrefix();
    if (name.startsWith(prefix) && name.endsWith(kScores)) {
        const std::optional<int> place = placeOf(name.mid(prefix.size(), name.size() - prefix.size() - kScores.size()));
        if (!place)
            return std::nullopt;
        return SetFile { SetFile::Scores, QString(), *place };
    }
    const bool log = name.endsWith(kLog);
    if (!log && !name.endsWith(kHistory))
        return std::nullopt;
    const QString base = name.chopped(kLog.size());
    const qsizetype space = base.lastIndexOf(u' ');
    if (space <= 0)
        return std::nullopt;
    const std::optional<int> place = placeOf(base.mid(space + 1));
    if (!place)
        return std::nullopt;
    return SetFile { log ? SetFile::Log : SetFile::History, base.left(space), *place };
}

} // namespace kuru
