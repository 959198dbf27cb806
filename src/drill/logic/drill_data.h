// The drill window's word deck and drill state, kept by the program for the whole run so that they
// outlive the window's widgets.
#pragma once

#include "study_history.h"
#include "word_list.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <span>

namespace kuru::drill {

inline constexpr int kDeckSize = kWordListCapacity;
using LevelColumn = std::array<qint16, kDeckSize>;

// The word deck (four parallel columns, indices 0 to 500) and the state of the drill around it,
// in parts with one owner each, so a class changes only its own part and reads the rest:
// the deck's words, filled from the word list at the load; the level column, which the deck fills
// from the log and the question cycle moves (the saver reads it); the question cycle's pass; and
// the session's course. The windows see the whole read-only.
//
// Entry i of each column stands for record i of the word list. Only entries 0 to LastIndex mean
// anything; the rest keep what an earlier, longer set left there.
struct DeckWords {
    std::array<QString, kDeckSize> Words;
    std::array<QString, kDeckSize> Meanings;
    // The last load finished, so the unload has a deck to save; false after a refused load.
    bool DeckLoaded = false;
};

struct DeckLevels {
    LevelColumn Levels {}; // 1 known .. 5 hardest, taken from the log unchecked
};

// The question cycle's: where the current pass stands, and this opening's answers for the history.
struct PassState {
    std::array<bool, kDeckSize> Pending {}; // still to be asked in the current pass
    qint16 CurrentIndex = 0; // the word on screen
    qint16 Answered = 0; // words settled in the current pass
    qint16 Excluded = 0; // words of 0..RangeEnd the level filter leaves out
    StudySession Session;
};

// The session's: the levelling mode, the study time left, and why the last history record could
// not be written (empty when it was), for the history window to say.
struct CourseState {
    bool AutoMode = false; // YES and NO move the level
    qint16 MinutesLeft = 0; // study time left, shown as timeText()
    QString HistoryTrouble;
};

struct DrillData : DeckWords, DeckLevels, PassState, CourseState { };

// The achievement rate of the levels of records 0..n-1: the level-1 words among them, divided by
// n-1, times 100, integer part. Record 0 is counted too, so a log with every word at level 1 gives
// more than 100; fewer than two records have no rate and give 0.
qint16 achievementRate(std::span<const qint16> levels);

// The time left in the status bar while study time runs: "あと", the minutes in plain decimal, "分".
QString timeText(qint16 minutes);

} // namespace kuru::drill
