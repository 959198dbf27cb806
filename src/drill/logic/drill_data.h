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

// The word deck (four parallel columns, indices 0 to 500) and the state of the drill around it.
// Who changes what: the deck fills the columns and starts an opening (MinutesLeft, AutoMode,
// Session, DeckLoaded) and ends it (the counters back to 0); the question cycle moves Levels,
// Pending, CurrentIndex, Answered, Excluded and the session's answers; the session counts
// MinutesLeft down, flips AutoMode and notes HistoryTrouble at the close. The saver sees the level column only, the
// windows the whole struct read-only.
struct DrillData {
    static constexpr int DeckSize = kWordListCapacity;

    // The word deck: entry i stands for record i of the word list. Only entries 0 to LastIndex
    // mean anything; the rest keep what an earlier, longer set left there.
    std::array<QString, DeckSize> Words;
    std::array<QString, DeckSize> Meanings;
    using LevelColumn = std::array<qint16, DeckSize>;
    LevelColumn Levels {}; // 1 known .. 5 hardest, taken from the log unchecked
    std::array<bool, DeckSize> Pending {}; // still to be asked in the current pass

    qint16 CurrentIndex = 0; // the word on screen
    qint16 Answered = 0; // words settled in the current pass
    qint16 Excluded = 0; // words of 0..RangeEnd the level filter leaves out
    bool AutoMode = false; // YES and NO move the level
    qint16 MinutesLeft = 0; // study time left, shown as timeText()

    // The last load finished, so the unload has a deck to save; false after a refused load.
    bool DeckLoaded = false;

    // This opening's figures for the history, and why the last history record could not be
    // written (empty when it was), for the history window to say.
    StudySession Session;
    QString HistoryTrouble;
};

// The achievement rate of the levels of records 0..n-1: the level-1 words among them, divided by
// n-1, times 100, integer part. Record 0 is counted too, so a log with every word at level 1 gives
// more than 100; fewer than two records have no rate and give 0.
qint16 achievementRate(std::span<const qint16> levels);

// Status panel 2 while study time runs: "あと", the minutes in plain decimal, "分".
QString timeText(qint16 minutes);

} // namespace kuru::drill
