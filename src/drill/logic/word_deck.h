// Loading the word deck and the progress log at the drill window's load, and handing out its
// levels and file names to the session, which saves them.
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
// each read a file step of its own (runFileStep: Retry repeats only the failed step, Cancel and any
// other failure end the program), and holds the set's lock from the load to the unload. Writing the
// log is the session's, through its saver.
class WordDeck {
public:
    WordDeck(DrillData& data, DrillSettings& settings, Toolkit& toolkit, DrillView& view, QuestionCycle& cycle);
    ~WordDeck();

    // The drill window's load: seed, study time, toolbar, word list, settings, lamps, progress log
    // (created with level 2 when missing), first question. Gives false when the load is refused
    // (a name unfit for a file name, a missing word list, fewer than two words): a message was
    // shown, no log was created or changed, and the window should close again, its unload then
    // doing nothing, so the set selection window stays. The session's steps run at their places.
    struct OpeningSteps {
        // At the study time step: the opening's course (study time, levelling mode) begins.
        std::function<void(qint16 timeOption)> beginCourse;
        // Once the deck and its levels are in, before the first question is drawn.
        std::function<void()> loaded;
    };
    bool load(const OpeningSteps& steps = {});

    // The drill window's unload, after the session's closing save: sets Achievement, clears
    // CurrentIndex, Answered, LastIndex and Excluded, and lets go of the set. Does nothing after a
    // refused load.
    void unload();
    // The set's lock while the deck is loaded and holds it; the saves check it.
    LockFile* setLock() const;

    QString wordListName() const; // "<SetName>.csv"
    QString progressLogName() const; // "<UserName> <SetIndex>.log"
    QString historyName() const; // the history of the same user's same set
    int lastIndex() const; // the last word of the loaded deck

private:
    void runStep(const std::function<void()>& step);
    bool refuse(const QString& message);
    void readProgressLog();
    void createProgressLog();

    // Its own part is the words; it fills the level column and leaves the pass to the cycle.
    DeckWords& m_words;
    LevelColumn& m_levels;
    DrillSettings& m_settings;
    Toolkit& m_toolkit;
    DrillView& m_view;
    QuestionCycle& m_cycle;
    // Held from the load to the unload, so a second copy cannot open the same user's same set.
    std::unique_ptr<LockFile> m_setLock;
};

} // namespace kuru::drill
