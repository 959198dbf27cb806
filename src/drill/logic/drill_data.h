// The drill window's word deck and drill state, kept by the program for the whole run so that they
// outlive the window's widgets.
#pragma once

#include "study_history.h"
#include "word_list.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace kuru::drill {

// The word deck (four parallel columns, indices 0 to 500) and the state of the drill around it.
struct DrillData {
    static constexpr int DeckSize = kWordListCapacity;

    // The word deck: entry i stands for record i of the word list. Only entries 0 to LastIndex
    // mean anything; the rest keep what an earlier, longer set left there.
    std::array<QString, DeckSize> Words;
    std::array<QString, DeckSize> Meanings;
    std::array<qint16, DeckSize> Levels {}; // 1 known .. 5 hardest, taken from the log unchecked
    std::array<bool, DeckSize> Pending {}; // still to be asked in the current pass

    qint16 CurrentIndex = 0; // the word on screen
    qint16 Answered = 0; // words settled in the current pass
    qint16 Excluded = 0; // words of 0..RangeEnd the level filter leaves out
    bool AutoMode = false; // YES and NO move the level
    qint16 MinutesLeft = 0; // study time left

    // The last load finished, so the unload has a deck to save; false after a refused load.
    bool DeckLoaded = false;

    // This opening's figures for the history, and why the last history record could not be
    // written (empty when it was), for the history window to say.
    StudySession Session;
    QString HistoryTrouble;
};

} // namespace kuru::drill
