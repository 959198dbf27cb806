// Loading the word deck and the progress log at the drill window's load, saving the log at its
// unload, and the forced end after a file failure that is not retried.
#pragma once

#include "drill_data.h"
#include "drill_settings.h"
#include "drill_view.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace kuru {
class LockFile;
class Toolkit;
} // namespace kuru

namespace kuru::drill {

class QuestionCycle;

// The word deck's file side: fills DrillData from "<SetName>.csv" and "<UserName> <SetIndex>.log",
// writes the log back, and answers file failures with the retry dialogs or ForceQuit.
// A failure of 70 or 71 offers Retry, which repeats only the failed step (one open, one field or
// level read, one level written, one close, one numbered load step); Cancel and any other failure
// end the program through ForceQuit (Toolkit::endNow, which does not return).
class WordDeck {
public:
    WordDeck(DrillData& data, DrillSettings& settings, Toolkit& toolkit, DrillView& view, QuestionCycle& cycle);
    ~WordDeck();

    // The drill window's load: seed, study time, toolbar, word list, settings, lamps, progress log
    // (created with level 2 when missing), first question. Gives false when the load is refused
    // (a name unfit for a file name, a missing word list, fewer than two words): a message was
    // shown, no log was created or changed, and the window should close again, its unload then
    // doing nothing, so the set selection window stays.
    bool load();

    // The drill window's unload: writes LastIndex + 1 levels to the progress log, sets Achievement,
    // clears CurrentIndex, Answered, LastIndex and Excluded, and appends one record to the history.
    // Does nothing after a refused load. The saves in between must have stopped (DrillSession::
    // unload); `backupKept` says that one of them kept the version from before the opening already.
    // `mayWriteLog` false: the set was taken over by another copy, whose answers the log holds now.
    void unload(bool backupKept = false, bool mayWriteLog = true);
    // The set's lock while the deck is loaded and holds it; the saves in between check it.
    LockFile* setLock() const;

    // "クルミナさんを強制終了します。", then the program ends at once.
    [[noreturn]] void ForceQuit();

    QString wordListName() const; // "<SetName>.csv"
    QString progressLogName() const; // "<UserName> <SetIndex>.log"

private:
    void runStep(const std::function<void()>& step);
    bool refuse(const QString& message);
    void readWordList();
    void readProgressLog();
    void createProgressLog();
    // One history record for this close, beside the progress log.
    void recordHistory();

    DrillData& m_data;
    DrillSettings& m_settings;
    Toolkit& m_toolkit;
    DrillView& m_view;
    QuestionCycle& m_cycle;
    // Held from the load to the unload, so a second copy cannot open the same user's same set.
    std::unique_ptr<LockFile> m_setLock;
};

} // namespace kuru::drill
