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

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A count as the file holds it: blanks around it and a sign allowed, as people and other programs
// write numbers; false for anything else and for a value outside 0..limit.
bool toCount(QByteArrayView field, qint64 limit, qint64* value)
{
    qsizetype i = 0;
    qsizetype end = field.size();
    while (i < end && isBlank(field[i]))
        ++i;
    while (end > i && isBlank(field[end - 1]))
        --end;
    const bool negative = i < end && field[i] == '-';
    if (i < end && (field[i] == '-' || field[i] == '+'))
        ++i;
    if (i == end)
        return false;
    qint64 number = 0;
    for (; i < end; ++i) {
        if (!isDigit(field[i]))
            return false;
        number = number * 10 + (field[i] - '0');
        if (number > limit && !negative)
            return false;
        // Only "-0" is a count among the negative numbers; its digits stay few before they fail.
        if (negative && number > 0)
            return false;
    }
    *value = number;
    return true;
}

// A part of the close's stamp: a digit first, then digits and at most some blanks after them.
bool stampPart(QByteArrayView stamp, qsizetype from, qsizetype length, int* value)
{
    if (!isDigit(stamp[from]))
        return false;
    int number = 0;
    qsizetype i = from;
    for (; i < from + length && isDigit(stamp[i]); ++i)
        number = number * 10 + (stamp[i] - '0');
    for (; i < from + length; ++i)
        if (!isBlank(stamp[i]))
            return false;
    *value = number;
    return true;
}

// "yyyy/MM/dd hh:mm:ss" in quotes, read by position: a long history would take too long through the
// general date parser.
bool parseStamp(QByteArrayView line, HistoryRecord* parsed)
{
    constexpr qsizetype length = 19;
    if (line.size() < length + 3 || line[0] != '"' || line[length + 1] != '"' || line[length + 2] != ',')
        return false;
    const QByteArrayView stamp = line.sliced(1, length);
    if (stamp[4] != '/' || stamp[7] != '/' || stamp[10] != ' ' || stamp[13] != ':' || stamp[16] != ':')
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!stampPart(stamp, 0, 4, &year) || !stampPart(stamp, 5, 2, &month) || !stampPart(stamp, 8, 2, &day)
        || !stampPart(stamp, 11, 2, &hour) || !stampPart(stamp, 14, 2, &minute) || !stampPart(stamp, 17, 2, &second))
        return false;
    parsed->date = QDate(year, month, day);
    parsed->time = QTime(hour, minute, second);
    return parsed->date.isValid() && parsed->time.isValid();
}

// The line's end: CR LF, CR or LF, as the record reader takes them.
qsizetype lineEnd(QByteArrayView bytes, qsizetype from)
{
    const char* data = bytes.data();
    for (qsizetype i = from; i < bytes.size(); ++i)
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    return bytes.size();
}

} // namespace

bool StudyHistory::parseLine(QByteArrayView line, HistoryRecord* record)
{
    HistoryRecord parsed;
    if (!parseStamp(line, &parsed))
        return false;
    qint64 values[kFields - 1] = {};
    qsizetype from = 22;
    for (int i = 0; i < kFields - 1; ++i) {
        qsizetype end = from;
        while (end < line.size() && line[end] != ',')
            ++end;
        // Exactly the fields of a record: the last runs to the line's end, and a comma after it is one
        // field too many.
        if ((end == line.size()) != (i == kFields - 2))
            return false;
        const qint64 limit = i == 3 ? 32767 : 0x7fffffff;
        if (!toCount(line.sliced(from, end - from), limit, &values[i]))
            return false;
        from = end + 1;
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
    QList<HistoryRecord> records;
    HistoryRead result = scan(fileName, [&records](const HistoryRecord& record) { records.append(record); });
    result.records = std::move(records);
    return result;
}

HistoryRead StudyHistory::scan(const QString& fileName, const std::function<void(const HistoryRecord&)>& each)
{
    HistoryRead result;
    QByteArray bytes;
    try {
        RecordReader reader;
        reader.open(fileName);
        bytes = reader.readRest();
        reader.close();
    } catch (const FileFailure& failed) {
        if (failed.number != failure::FileNotFound)
            result.trouble = unreadableHistoryText(fileName, failed.number);
        result.failure = failed.number;
        return result;
    }
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype end = lineEnd(bytes, start);
        const QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
        HistoryRecord record;
        if (parseLine(line, &record))
            each(record);
        else if (!decodeShiftJis(line.toByteArray()).trimmed().isEmpty())
            ++result.skipped;
        start = end + (end + 1 < bytes.size() && bytes[end] == '\r' && bytes[end + 1] == '\n' ? 2 : 1);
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
