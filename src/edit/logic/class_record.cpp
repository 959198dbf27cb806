#include "class_record.h"

#include "class_files.h"
#include "drill_settings.h"
#include "levels.h"
#include "problem_list.h"
#include "records.h"
#include "study_history.h"
#include "user_names.h"
#include "word_list.h"

#include <QSet>

#include <algorithm>
#include <thread>
#include <vector>

namespace kuru::edit {

namespace {

// A file that could not be used, named with why in a few words: the line below the table may name
// many of them.
QString troubleOf(const QString& fileName, int number)
{
    switch (number) {
    case failure::FileNotFound:
        return QStringLiteral("%1（ありません）").arg(fileName);
    case failure::PathFileAccess:
        return QStringLiteral("%1（ふつうのファイルでないか、ほかの人のリンク）").arg(fileName);
    case failure::TooLarge:
        return QStringLiteral("%1（大きすぎます）").arg(fileName);
    case failure::BadFileFormat:
        return QStringLiteral("%1（UTF-16 のファイル）").arg(fileName);
    case failure::SubscriptRange:
        return QStringLiteral("%1（行が多すぎます）").arg(fileName);
    case failure::Overflow:
    case failure::ReadPastEnd:
        return QStringLiteral("%1（壊れています）").arg(fileName);
    default:
        return QStringLiteral("%1（読めません、エラー %2）").arg(fileName).arg(number);
    }
}

QString unfitNameTrouble(const QString& name)
{
    return QStringLiteral("「%1」（ファイル名にできない名前）").arg(name);
}

void tick(ReadProgress* progress)
{
    if (progress)
        progress->done.fetch_add(1, std::memory_order_relaxed);
}

bool stopped(const ReadProgress* progress)
{
    return progress && progress->stop.load(std::memory_order_relaxed);
}

QStringList readLearners(QStringList& troubles, bool* read)
{
    const QString fileName = QString::fromUtf8(drill::kUserListFile);
    QStringList learners;
    try {
        const QStringList names = drill::readUserList().names;
        QSet<QString> seen;
        for (const QString& name : names) {
            if (!seen.contains(name))
                learners << name;
            seen.insert(name);
        }
        *read = true;
    } catch (const FileFailure& failed) {
        troubles << troubleOf(fileName, failed.number);
    }
    return learners;
}

// The word list as both programs read it; a last word without its meaning gets an empty one.
void readWords(ClassSet& set, QStringList& troubles)
{
    WordListReader reader;
    try {
        reader.open(set.name);
        while (!reader.atEnd()) {
            set.words << reader.readWord();
            set.meanings << (reader.atEnd() ? QString() : reader.readMeaning());
        }
        reader.close();
        set.listRead = true;
    } catch (const FileFailure& failed) {
        set.words.clear();
        set.meanings.clear();
        troubles << troubleOf(wordListFileName(set.name), failed.number);
    }
}

QList<ClassSet> readSets(QStringList& troubles, bool* read, ReadProgress* progress)
{
    const QString fileName = QString::fromUtf8(kProblemListFile);
    QStringList names;
    try {
        names = readNameList(fileName, RecordReader::Decoding::Detect);
        *read = true;
    } catch (const FileFailure& failed) {
        troubles << troubleOf(fileName, failed.number);
    }
    QList<ClassSet> sets;
    for (qsizetype i = 0; i < names.size() && i <= 32767; ++i) {
        ClassSet set;
        set.name = names[i];
        set.place = qint16(i);
        if (isSafeNamePart(set.name))
            readWords(set, troubles);
        else
            troubles << unfitNameTrouble(set.name);
        sets << set;
        tick(progress);
    }
    return sets;
}

// The log's own levels, as many as a list can hold: what a log at older words is carried from.
QList<qint16> ownLevels(RecordReader& log)
{
    QList<qint16> levels;
    while (!log.atEnd() && levels.size() < kWordListCapacity)
        levels.append(log.readInt16());
    return levels;
}

// The levels as the drill's load takes them: as many as the list has records, 2 for those the log
// lacks. Without a readable list the log's own length stands. A log written against an older version
// of the words is first carried to the newest; where that cannot be done its levels count for the
// rate, but no word is known to be whose.
void readLevels(
    const QString& fileName, const ClassSet& set, const ClassFiles& files, LearnerSet& cell, QStringList& troubles)
{
    const std::optional<int> older = files.olderVersion(fileName, set.place);
    RecordReader log;
    try {
        log.open(fileName);
        if (older) {
            const QList<qint16> own = ownLevels(log);
            const std::optional<QList<qint16>> carried = files.carried(own, set.place, *older);
            cell.byWord = carried.has_value();
            const QList<qint16>& levels = carried ? *carried : own;
            cell.levels.assign(levels.begin(), levels.end());
            if (set.listRead && carried)
                cell.levels.resize(size_t(set.words.size()), kNewWordLevel);
        } else if (set.listRead) {
            cell.levels.reserve(size_t(set.words.size()));
            for (qsizetype i = 0; i < set.words.size(); ++i)
                cell.levels.push_back(log.atEnd() ? kNewWordLevel : log.readInt16());
        } else {
            const QList<qint16> own = ownLevels(log);
            cell.levels.assign(own.begin(), own.end());
        }
        log.close();
        cell.state = LearnerSet::State::Drilled;
    } catch (const FileFailure& failed) {
        cell.levels.clear();
        cell.byWord = true;
        if (failed.number == failure::FileNotFound)
            return;
        cell.state = LearnerSet::State::Unreadable;
        troubles << troubleOf(fileName, failed.number);
    }
}

void readHistory(const QString& fileName, const Period& period, LearnerSet& cell, QStringList& troubles)
{
    // Only sums and the rate line are kept: a school's histories hold millions of records. The line
    // grows in a buffer that each thread keeps from file to file, and is copied once at its size.
    thread_local std::vector<RatePoint> rates;
    rates.clear();
    const drill::HistoryRead history = drill::StudyHistory::scan(fileName, [&](const drill::HistoryRecord& record) {
        if (period.since.isValid() && record.date < period.since) {
            cell.rateBefore = record.rate;
        } else if (period.holds(record.date)) {
            cell.study.add(record);
            rates.push_back({ wallClock(record.date, record.time), record.rate });
        }
    });
    cell.rates = QList<RatePoint>(rates.begin(), rates.end());
    if (!history.trouble.isEmpty() && history.failure != failure::FileNotFound)
        troubles << troubleOf(fileName, history.failure);
    if (history.skipped > 0)
        troubles << QStringLiteral("%1（壊れた行 %2 行を読み飛ばしました）").arg(fileName).arg(history.skipped);
}

} // namespace

bool Period::holds(const QDate& date) const
{
    return (!since.isValid() || date >= since) && (!until.isValid() || date <= until);
}

qint64 wallClock(const QDate& date, const QTime& time)
{
    constexpr qint64 day = 24 * 3600 * 1000;
    return date.toJulianDay() * day + time.msecsSinceStartOfDay();
}

QDateTime wallClockToDateTime(qint64 wallClockMs)
{
    constexpr qint64 day = 24 * 3600 * 1000;
    return QDateTime(QDate::fromJulianDay(wallClockMs / day), QTime::fromMSecsSinceStartOfDay(int(wallClockMs % day)));
}

QDateTime StudyFigures::last() const
{
    return lastClose < 0 ? QDateTime() : wallClockToDateTime(lastClose);
}

void StudyFigures::add(const drill::HistoryRecord& record)
{
    minutes += record.minutesOpen;
    answers += record.answers;
    ++sessions;
    lastClose = std::max(lastClose, wallClock(record.date, record.time));
}

void StudyFigures::add(const StudyFigures& other)
{
    minutes += other.minutes;
    answers += other.answers;
    sessions += other.sessions;
    lastClose = std::max(lastClose, other.lastClose);
}

namespace {

// One learner's row: every set's log and history, where they stand now.
void readRow(ClassRecord& record, const ClassFiles& files, int learner, QStringList& troubles, ReadProgress* progress)
{
    const QString& name = record.learners[learner];
    const bool fit = isSafeNamePart(name);
    if (!fit)
        troubles << unfitNameTrouble(name);
    for (int s = 0; s < record.sets.size(); ++s) {
        const ClassSet& set = record.sets[s];
        if (fit && isSafeNamePart(set.name)) {
            LearnerSet& cell = record.cell(learner, s);
            if (const QString log = files.logOf(name, set.place); !log.isEmpty())
                readLevels(log, set, files, cell, troubles);
            if (const QString history = files.historyOf(name, set.place); !history.isEmpty())
                readHistory(history, record.period, cell, troubles);
        }
        tick(progress);
    }
}

} // namespace

ClassRecord readClass(const Period& period, ReadProgress* progress)
{
    ClassRecord record;
    record.period = period;
    record.learners = readLearners(record.troubles, &record.learnersRead);
    record.sets = readSets(record.troubles, &record.setsRead, progress);
    QStringList setNames;
    for (const ClassSet& set : record.sets)
        setNames << set.name;
    const ClassFiles files(setNames);
    const int learners = int(record.learners.size());
    if (progress)
        progress->total.store(int(record.sets.size()) * (1 + learners));
    record.cells.resize(size_t(learners) * size_t(record.sets.size()));
    // Parsing the histories takes longer than reading them, so every core takes a share of the
    // learners; each writes only its learners' cells and troubles, which keep the learners' order.
    std::vector<QStringList> troubles;
    troubles.resize(size_t(learners));
    const int workers = std::clamp(int(std::thread::hardware_concurrency()), 1, std::max(1, learners / 8));
    const auto share = [&](int first) {
        for (int learner = first; learner < learners && !stopped(progress); learner += workers)
            readRow(record, files, learner, troubles[size_t(learner)], progress);
    };
    std::vector<std::thread> helpers;
    for (int worker = 1; worker < workers; ++worker)
        helpers.emplace_back(share, worker);
    share(0);
    for (std::thread& helper : helpers)
        helper.join();
    for (const QStringList& row : troubles)
        record.troubles << row;
    return record;
}

} // namespace kuru::edit
