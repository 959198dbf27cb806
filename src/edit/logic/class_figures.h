// The figures the class window shows and the exports write, computed from a ClassRecord: the rates,
// the words per level, the study per learner, the set's hardest words and the class's rate over time.
// Nothing here reads a file.
#pragma once

#include "class_record.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <span>

namespace kuru::edit {

inline constexpr int kLevels = 5;
using LevelCounts = std::array<int, kLevels>;

// The drill's achievement rate over the words it asks: records 1.. only, since the heading (record 0)
// is never asked. Fewer than two records have no rate and give 0, as in the drill.
qint16 askedRate(std::span<const qint16> levels);
// The words of records 1.. at each level 1 to 5; a level outside them counts nowhere.
LevelCounts wordsPerLevel(std::span<const qint16> levels);

// The result window's colour bands of a rate: 0 for 0–50, 1 for 51–60, 2 for 61–70, 3 for 71–80,
// 4 for 81–90, 5 above.
int rateBand(int rate);

// The periods the teacher chooses from. A week starts on Monday, as a school week does.
enum class PeriodChoice { ThisWeek, ThisMonth, Everything, Dates };
Period periodOf(PeriodChoice choice, const QDate& today, const QDate& from = {}, const QDate& to = {});

// A learner's rate in a set, or none where the learner has no readable log of it.
std::optional<qint16> rateIn(const ClassRecord& record, int learner, int set);

// One row of the class table.
struct LearnerRow {
    QString name;
    QList<std::optional<qint16>> rates; // one per set
    StudyFigures study; // every set's history within the period
};
QList<LearnerRow> classTable(const ClassRecord& record);

// One learner in the chosen set.
struct SetLearnerRow {
    QString name;
    std::optional<qint16> rate;
    std::optional<LevelCounts> words; // none where the learner has no readable log
    StudyFigures study;
};
QList<SetLearnerRow> setDetail(const ClassRecord& record, int set);

// A word of the set as hard as the class finds it: its mean level over the learners whose log gives
// it a level from 1 to 5, and how many of them stand at level 4 or 5. A log whose words are no longer
// known (LearnerSet::byWord) gives no word a level.
struct HardWord {
    int index = 0; // its record in the word list (1 is the first word asked)
    QString word;
    QString meaning;
    int learners = 0;
    qint64 levelSum = 0;
    int atFourOrFive = 0;
    double meanLevel() const { return learners ? double(levelSum) / double(learners) : 0.0; }
};
// Hardest first: the higher mean level, then more learners at 4 or 5, then the earlier place in the
// list, so the order never depends on how the sort runs. Words no learner has a level for are left out.
QList<HardWord> hardestWords(const ClassRecord& record, int set);
// The mean level with two decimals, as the window and the export show it.
QString meanLevelText(const HardWord& word);

// The class's mean rate in the set over time: x in ms since the epoch, y the mean of every learner's
// latest rate so far (a learner counts from the first close on, or from the period's start with the
// rate of the last close before it). One point for each moment a close changed it, thinned to at
// most maxPoints evenly spread ones that keep the first and the last.
QList<QPointF> classRateLine(const ClassRecord& record, int set, int maxPoints = 500);

} // namespace kuru::edit
