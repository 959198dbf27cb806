// The word deck's file side: the set taken, its words and its levels read at the drill window's
// load, its file names handed out, and the set let go at the unload.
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
class WordListReader;
} // namespace kuru

namespace kuru::drill {

// Fills DrillData from "<SetName>.csv" and "<UserName> <SetIndex>.log", each read a file step of its
// own (runFileStep: Retry repeats only the failed step, Cancel and any other failure end the
// program), and holds the set's lock from the load to the unload. It writes no file: a log that is
// missing is made by the session's saver, which writes every save of it.
//
// The session runs the load's steps in order. A step that refuses the set gives false: a message
// was shown, the set was let go, no log was created or changed, and the window should close again,
// its unload then doing nothing, so the set selection window stays.
class WordDeck {
public:
    WordDeck(DrillData& data, DrillSettings& settings, Toolkit& toolkit, DrillView& view);
    ~WordDeck();

    // The names make file names that stay in the working folder, the set's lock is this copy's, and
    // the log, if there is one, is a file that can be read. Refused otherwise.
    bool takeSet();
    // The word list into the deck; LastIndex is its last word. Refused when the list is missing or
    // cannot be read, or holds fewer than two words.
    bool readWords();
    // The levels from the log (a log shorter than the list gives its missing words the new word's
    // level); the deck is loaded then. A log that is missing is a fault, unless `missing` is
    // Missing::Expected: then nothing is read and false says the log is still to be made.
    enum class Missing { Expected, Fault };
    bool readLevels(Missing missing);

    // The drill window's unload, after the session's closing save: clears LastIndex and lets go of
    // the set. Does nothing after a refused load.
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
    QString heldElsewhereText() const;
    // 0 when the list was opened; else the failure that keeps the set from opening at all.
    int openWordList(WordListReader& list);

    // Its own part is the words; it fills the level column and leaves the pass to the cycle.
    DeckWords& m_words;
    LevelColumn& m_levels;
    DrillSettings& m_settings;
    Toolkit& m_toolkit;
    DrillView& m_view;
    // Held from the load to the unload, so a second copy cannot open the same user's same set.
    std::unique_ptr<LockFile> m_setLock;
};

} // namespace kuru::drill
