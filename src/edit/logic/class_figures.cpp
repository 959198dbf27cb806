#include "class_figures.h"

#include "drill_data.h"

#include <algorithm>
#include <vector>

namespace kuru::edit {

qint16 askedRate(std::span<const qint16> levels)
{
    if (levels.size() < 2)
        return 0;
    // The drill's own rule, with the heading kept out of the count: a heading at level 1 (only a hand
    // edit makes one) would otherwise lift a learner above 100 %.
    std::vector<qint16> asked(levels.begin(), levels.end());
    asked[0] = 0;
    return drill::achievementRate(asked);
}

LevelCounts wordsPerLevel(std::span<const qint16> levels)
{
    LevelCounts counts {};
    for (size_t i = 1; i < levels.size(); ++i) {
        if (levels[i] >= 1 && levels[i] <= kLevels)
            ++counts[size_t(levels[i] - 1)];
    }
    return counts;
}

int rateBand(int rate)
{
    if (rate <= 50)
        return 0;
    if (rate > 90)
        return 5;
    return (rate - 41) / 10;
}

Period periodOf(PeriodChoice choice, const QDate& today, const QDate& from, const QDate& to)
{
    switch (choice) {
    case PeriodChoice::ThisWeek:
        return { today.addDays(1 - today.dayOfWeek()), today };
    case PeriodChoice::ThisMonth:
        return { QDate(today.year(), today.month(), 1), today };
    case PeriodChoice::Everything:
        return {};
    case PeriodChoice::Dates:
        break;
    }
    // Two dates typed the wrong way round still mean the days between them.
    if (from.isValid() && to.isValid() && to < from)
        return { to, from };
    return { from, to };
}

std::optional<qint16> rateIn(const ClassRecord& record, int learner, int set)
{
    const LearnerSet& cell = record.cell(learner, set);
    if (cell.state != LearnerSet::State::Drilled || cell.levels.size() < 2)
        return std::nullopt;
    return askedRate(cell.levels);
}

QList<LearnerRow> classTable(const ClassRecord& record)
{
    QList<LearnerRow> rows;
    rows.reserve(record.learners.size());
    for (int learner = 0; learner < record.learners.size(); ++learner) {
        LearnerRow row;
        row.name = record.learners[learner];
        for (int set = 0; set < record.sets.size(); ++set) {
            row.rates << rateIn(record, learner, set);
            row.study.add(record.cell(learner, set).study);
        }
        rows << row;
    }
    return rows;
}

QList<SetLearnerRow> setDetail(const ClassRecord& record, int set)
{
    QList<SetLearnerRow> rows;
    if (set < 0 || set >= record.sets.size())
        return rows;
    for (int learner = 0; learner < record.learners.size(); ++learner) {
        const LearnerSet& cell = record.cell(learner, set);
        SetLearnerRow row;
        row.name = record.learners[learner];
        row.rate = rateIn(record, learner, set);
        if (cell.state == LearnerSet::State::Drilled)
            row.words = wordsPerLevel(cell.levels);
        row.study = cell.study;
        rows << row;
    }
    return rows;
}

QList<HardWord> hardestWords(const ClassRecord& record, int set)
{
    if (set < 0 || set >= record.sets.size())
        return {};
    const ClassSet& words = record.sets[set];
    std::vector<HardWord> all;
    for (int learner = 0; learner < record.learners.size(); ++learner) {
        const LearnerSet& cell = record.cell(learner, set);
        if (cell.state != LearnerSet::State::Drilled || !cell.byWord)
            continue;
        if (all.size() < cell.levels.size())
            all.resize(cell.levels.size());
        for (size_t i = 1; i < cell.levels.size(); ++i) {
            const qint16 level = cell.levels[i];
            if (level < 1 || level > kLevels)
                continue;
            ++all[i].learners;
            all[i].levelSum += level;
            all[i].atFourOrFive += level >= 4 ? 1 : 0;
        }
    }
    QList<HardWord> hard;
    for (size_t i = 1; i < all.size(); ++i) {
        if (all[i].learners == 0)
            continue;
        HardWord word = all[i];
        word.index = int(i);
        word.word = words.words.value(qsizetype(i));
        word.meaning = words.meanings.value(qsizetype(i));
        hard << word;
    }
    // Means compared as fractions, so two equal means are equal however they were summed.
    std::ranges::sort(hard, [](const HardWord& a, const HardWord& b) {
        const qint64 left = a.levelSum * b.learners;
        const qint64 right = b.levelSum * a.learners;
        if (left != right)
            return left > right;
        if (a.atFourOrFive != b.atFourOrFive)
            return a.atFourOrFive > b.atFourOrFive;
        return a.index < b.index;
    });
    return hard;
}

QString meanLevelText(const HardWord& word)
{
    return QString::number(word.meanLevel(), 'f', 2);
}

namespace {

struct Close {
    qint64 wallClockMs;
    int learner;
    qint16 rate;
};

QList<QPointF> thinned(const QList<QPointF>& points, int maxPoints)
{
    if (maxPoints < 1)
        return {};
    if (points.size() <= maxPoints)
        return points;
    if (maxPoints == 1)
        return { points.last() };
    QList<QPointF> kept;
    kept.reserve(maxPoints);
    const qsizetype count = points.size();
    for (int i = 0; i < maxPoints; ++i)
        kept << points[qsizetype(double(i) * double(count - 1) / double(maxPoints - 1) + 0.5)];
    return kept;
}

} // namespace

QList<QPointF> classRateLine(const ClassRecord& record, int set, int maxPoints)
{
    if (set < 0 || set >= record.sets.size())
        return {};
    std::vector<std::optional<qint16>> latest(size_t(record.learners.size()));
    std::vector<Close> closes;
    qint64 sum = 0;
    int counted = 0;
    for (int learner = 0; learner < record.learners.size(); ++learner) {
        const LearnerSet& cell = record.cell(learner, set);
        if (cell.rateBefore) {
            latest[size_t(learner)] = cell.rateBefore;
            sum += *cell.rateBefore;
            ++counted;
        }
        for (const RatePoint& point : cell.rates)
            closes.push_back({ point.wallClockMs, learner, point.rate });
    }
    std::ranges::stable_sort(closes, {}, &Close::wallClockMs);
    QList<QPointF> points;
    if (counted > 0 && record.period.since.isValid())
        points << QPointF(double(wallClock(record.period.since, QTime(0, 0))), double(sum) / counted);
    for (size_t i = 0; i < closes.size(); ++i) {
        std::optional<qint16>& rate = latest[size_t(closes[i].learner)];
        if (rate) {
            sum -= *rate;
        } else {
            ++counted;
        }
        rate = closes[i].rate;
        sum += *rate;
        // Closes at the same second make one point.
        if (i + 1 == closes.size() || closes[i + 1].wallClockMs != closes[i].wallClockMs)
            points << QPointF(double(closes[i].wallClockMs), double(sum) / counted);
    }
    // Only the points drawn go through the time zone.
    QList<QPointF> drawn = thinned(points, maxPoints);
    for (QPointF& point : drawn)
        point.setX(double(wallClockToDateTime(qint64(point.x())).toMSecsSinceEpoch()));
    return drawn;
}

} // namespace kuru::edit
