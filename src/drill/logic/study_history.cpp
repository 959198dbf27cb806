#include "study_history.h"

#include "drill_data.h"
#include "drill_settings.h"
#include "lock_file.h"
#include "question_cycle.h"
#include "records.h"
#include "shared_folder.h"
#include "text.h"

#include <algorithm>

namespace kuru::drill {

namespace {

std::function<QDateTime()>& clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

constexpr int kFields = 5 + kHistoryLevels;

bool toCount(QStringView text, qint64 limit, qint64* value)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    if (!ok || number < 0 || number > limit)
        return false;
    *value = number;
    return true;
}

QString unreadableHistoryText(const QString& fileName, int number)
{
    const QString refused = refusedFileText(fileName, number);
    return refused.isEmpty() ? QStringLiteral("学習の記録「%1」を読めません。(%2)").arg(fileName).arg(number) : refused;
}

} // namespace

QDateTime HistoryClock::now()
{
    return clockFunction() ? clockFunction()() : QDateTime::currentDateTime();
}

void HistoryClock::set(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

HistoryRecord closingRecord(
    const StudySession& session, const DrillData& data, qint16 lastIndex, const QDateTime& closedAt)
{
    HistoryRecord record;
    record.date = closedAt.date();
    record.time = QTime(closedAt.time().hour(), closedAt.time().minute(), closedAt.time().second());
    const qint64 seconds = session.openedAt.isValid() ? session.openedAt.secsTo(closedAt) : 0;
    record.minutesOpen = qint32(std::clamp<qint64>(seconds / 60, 0, 1 << 30));
    record.answers = session.answers;
    record.yes = session.yes;
    // Record 0 is the list's heading line, never asked: a bar of words that counted it would show
    // one word more than the set has.
    for (int i = 1; i <= lastIndex && i < kDeckSize; ++i) {
        const qint16 level = data.Levels[i];
        // The log's levels are taken unchecked; one outside 1..5 belongs to no bar.
        if (level >= 1 && level <= kHistoryLevels)
            ++record.wordsAtLevel[level - 1];
    }
    record.rate = achievementRate(data, lastIndex);
    return record;
}

QString closedAtText(const HistoryRecord& record)
{
    return record.date.toString(QStringLiteral("yyyy/MM/dd")) + u' ' + record.time.toString(QStringLiteral("HH:mm:ss"));
}

bool StudyHistory::parseLine(const QString& line, HistoryRecord* record)
{
    // "yyyy/MM/dd hh:mm:ss" in quotes, then the numbers; read by position, as a long history
    // would take too long through the general date parser.
    constexpr int stampLength = 19;
    if (line.size() < stampLength + 3 || line[0] != u'"' || line[stampLength + 1] != u'"'
        || line[stampLength + 2] != u',')
        return false;
    const QStringView stamp = QStringView(line).mid(1, stampLength);
    if (stamp[4] != u'/' || stamp[7] != u'/' || stamp[10] != u' ' || stamp[13] != u':' || stamp[16] != u':')
        return false;
    auto part = [&](int from, int length, int* value) {
        bool ok = false;
        *value = stamp.mid(from, length).toInt(&ok);
        return ok && stamp[from].isDigit();
    };
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!part(0, 4, &year) || !part(5, 2, &month) || !part(8, 2, &day) || !part(11, 2, &hour) || !part(14, 2, &minute)
        || !part(17, 2, &second))
        return false;
    HistoryRecord parsed;
    parsed.date = QDate(year, month, day);
    parsed.time = QTime(hour, minute, second);
    if (!parsed.date.isValid() || !parsed.time.isValid())
        return false;

    const QList<QStringView> numbers = QStringView(line).mid(stampLength + 3).split(u',');
    if (numbers.size() != kFields - 1)
        return false;
    qint64 values[kFields - 1] = {};
    for (int i = 0; i < kFields - 1; ++i) {
        const qint64 limit = i == 3 ? 32767 : 0x7fffffff;
        if (!toCount(numbers[i], limit, &values[i]))
            return false;
    }
    parsed.minutesOpen = qint32(values[0]);
    parsed.answers = qint32(values[1]);
    parsed.yes = qint32(values[2]);
    parsed.rate = qint16(values[3]);
    for (int level = 0; level < kHistoryLevels; ++level)
        parsed.wordsAtLevel[level] = qint32(values[4 + level]);
    if (parsed.yes > parsed.answers)
        return false;
    *record = parsed;
    return true;
}

HistoryRead StudyHistory::read(const QString& fileName)
{
    HistoryRead result;
    RecordReader reader;
    try {
        reader.open(fileName);
    } catch (const FileFailure& failed) {
        if (failed.number != failure::FileNotFound)
            result.trouble = unreadableHistoryText(fileName, failed.number);
        result.failure = failed.number;
        return result;
    }
    try {
        while (!reader.atEnd()) {
            const QString line = reader.readLine();
            HistoryRecord record;
            if (parseLine(line, &record))
                result.records.append(record);
            else if (!line.trimmed().isEmpty())
                ++result.skipped;
        }
        reader.close();
    } catch (const FileFailure& failed) {
        result.records.clear();
        result.skipped = 0;
        result.trouble = unreadableHistoryText(fileName, failed.number);
        result.failure = failed.number;
    }
    return result;
}

void StudyHistory::append(const QString& fileName, const HistoryRecord& record)
{
    if (!isPlainFileName(fileName))
        throw FileFailure { failure::BadFileName };
    // The same lock as every other shared file, so a holder on another machine is judged the same way.
    LockFile lock(fileName);
    if (!lock.tryLock(LockFile::SaveWaitMs)) {
        if (lock.blocked())
            throw LockBlocked { lock.blockedText() };
        throw FileFailure { lock.heldByAnother() ? failure::DiskNotReady : failure::PermissionDenied };
    }
    const HistoryRead old = read(fileName);
    // Replacing a history that could not be read would lose it; the new record is given up instead.
    if (!old.trouble.isEmpty())
        throw FileFailure { old.failure == failure::PathFileAccess || old.failure == failure::TooLarge
                ? old.failure
                : failure::DiskNotReady };

    RecordWriter writer;
    writer.create(fileName);
    auto write = [&writer](const HistoryRecord& r) {
        const std::array<qint32, kHistoryLevels>& levels = r.wordsAtLevel;
        writer.writeRecord({ closedAtText(r), r.minutesOpen, r.answers, r.yes, r.rate, levels[0], levels[1], levels[2],
            levels[3], levels[4] });
    };
    for (const HistoryRecord& r : old.records)
        write(r);
    write(record);
    writer.close();
}

QList<SetProgress> setProgress(const QString& userName, const QStringList& sets)
{
    QList<SetProgress> progress;
    progress.reserve(sets.size());
    for (int i = 0; i < sets.size(); ++i) {
        SetProgress set;
        set.name = sets[i];
        set.index = qint16(i);
        RecordReader log;
        try {
            log.open(progressLogName(userName, set.index));
            QList<qint16> levels;
            while (!log.atEnd())
                levels.append(log.readInt16());
            log.close();
            set.state = SetProgress::State::Drilled;
            // The overview shows the number the drill window would.
            set.rate = achievementRate(std::span(levels.constData(), std::size_t(levels.size())));
        } catch (const FileFailure& failed) {
            set.state = failed.number == failure::FileNotFound ? SetProgress::State::NeverDrilled
                                                               : SetProgress::State::Unreadable;
        }
        progress.append(set);
    }
    return progress;
}

QList<QPointF> rateLine(const QList<HistoryRecord>& records, int maxPoints)
{
    QList<QPointF> points;
    const qsizetype count = records.size();
    if (count == 0 || maxPoints < 1)
        return points;
    auto point = [](const HistoryRecord& r) {
        return QPointF(double(QDateTime(r.date, r.time).toMSecsSinceEpoch()), double(r.rate));
    };
    if (count <= maxPoints || maxPoints < 2) {
        if (count > maxPoints)
            return { point(records.last()) };
        for (const HistoryRecord& r : records)
            points.append(point(r));
        return points;
    }
    points.reserve(maxPoints);
    for (int i = 0; i < maxPoints; ++i)
        points.append(point(records[qsizetype(double(i) * double(count - 1) / double(maxPoints - 1) + 0.5)]));
    return points;
}

QList<HistoryRecord> latestRecords(const QList<HistoryRecord>& records, int count)
{
    return records.mid(std::max<qsizetype>(0, records.size() - std::max(0, count)));
}

} // namespace kuru::drill
