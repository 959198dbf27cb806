// The drill window's course over its handlers: the study time, the levelling mode and the way out
// to the result window. The window shows; this decides.
#pragma once

#include "drill_data.h"
#include "drill_settings.h"
#include "progress_saver.h"

#include <QString>

#include <functional>

namespace kuru {
class LockFile;
class Toolkit;
} // namespace kuru

namespace kuru::drill {

class QuestionCycle;
class WordDeck;

// The drill window as the session sees it; the window implements it.
class DrillSessionView {
public:
    virtual ~DrillSessionView() = default;

    // The time left in the status bar, e.g. "あと4分".
    virtual void showTimeText(const QString& text) = 0;
    // Starts (study time chosen) or stops (unlimited) the minute timer at load.
    virtual void setMinuteTimer(bool running) = 0;
    // The elements of the levelling mode: menumode's check mark, the mode's toolbar button, which
    // stays down in manual levelling, and the controls that are enabled in manual levelling only.
    virtual void setModeElements(bool automatic) = 0;
    // Closes the range dialog, storing nothing; does nothing when none is open.
    virtual void closeRangeDialog() = 0;
    // Runs what the session does on its own (after a tick of its saver's timer) as a handler of the
    // window, in the program's handler guard.
    virtual void runAsHandler(const std::function<void()>& handler) = 0;
    // Closes the drill window the registry's way: its unload calls DrillSession::unload(), which
    // saves the log.
    virtual void closeWindow() = 0;
    // Shows the result window (ラストフォーム).
    virtual void showResult() = 0;
};

// One opening of the drill window: counts its handlers down to the minute countdown's end,
// holds the time-up back while a handler of the window waits in a dialog (closing the window under
// that handler would leave it working on a closed drill), switches the levelling mode, decides when
// the levels are saved between load and unload, and takes the window out to the result window.
// It runs the load's steps and closes the opening: the saves begin before the first question and
// end with the closing save and the history record. What it does not do: run the program's handler
// guard (the window wraps every call in it), draw questions, read the deck's files (the deck does),
// or write the log itself (its saver does, a new learner's first log included).
class DrillSession {
public:
    DrillSession(DrillData& data, const DrillSettings& settings, WordDeck& deck, QuestionCycle& cycle, Toolkit& toolkit,
        DrillSessionView& view);

    // The drill window's load, in order: the set taken, the random numbers seeded, the study time
    // begun, the words read, the levels read (the log made first, every word new, when the learner
    // has none), the pass begun, the saves begun, the first question drawn. False when the deck
    // refused the set (the learner was told why).
    bool load();

    // Runs one handler of the window. After it a changed level starts the saver's timer, and a
    // time-up held back while it waited is carried out once the outermost handler is done.
    void run(const std::function<void()>& handler);

    // Timer1's tick, a handler of its own: one minute less; at zero the time is up.
    void MinuteTick();

    // The levelling mode flips; AutoMode and the mode's elements follow.
    void ToggleMode();

    // Closes the window, then shows the result window: the quit command, the "No" at the pass end
    // and the end of the study time all leave this way.
    void EndDrill();

    // The deck has loaded the levels of `logName` (words 0..lastIndex): from here every handler
    // that changes a level starts a save. Nothing happens once the window has gone.
    // `lock`, when given, is the set's lock, which every save makes sure is still this copy's.
    void startSaving(const QString& logName, int lastIndex, LockFile* lock = nullptr);
    // When a save found the set taken over by another copy: tells the learner so, and where this
    // opening's levels were kept, once. Runs as a handler of the window after a tick of the saver's
    // timer, and at the close.
    void tellLostLock();
    // The in-between saves, for tests and benchmarks that wait for them.
    ProgressSaver& saver() { return m_saver; }

    // The drill window's unload: nothing of the session acts on the window any more; the saves in
    // between stop (one being written is waited for), the closing save writes the levels (each
    // step with its Retry dialog), one record goes to the history, and the deck lets go of the
    // set. A lost set is told last. After a refused load nothing is written.
    void unload();
    bool unloaded() const { return m_unloaded; }
    // After a dialog of a handler has closed: false when the study time ran out meanwhile or the
    // window has gone, so the handler is to leave what the dialog chose alone.
    bool goesOn() const { return !m_timeUpHeld && !m_unloaded; }

private:
    // The levelling mode starts automatic, the study time (TimeOption 1 five minutes, 2 ten,
    // anything else unlimited) is shown and counted down.
    void beginCourse();
    void readLevels();
    void writeNewLog();
    void timeUp();
    // One history record for this opening, beside the progress log; a failure is only noted.
    void recordHistory();

    // Its own part is the course; it reads the deck's state for the closing record.
    const DrillData& m_data;
    CourseState& m_course;
    const DrillSettings& m_settings;
    WordDeck& m_deck;
    QuestionCycle& m_cycle;
    Toolkit& m_toolkit;
    DrillSessionView& m_view;
    ProgressSaver m_saver;
    int m_depth = 0; // handlers of the window running, nested ones included
    bool m_timeUpHeld = false;
    bool m_unloaded = false;
};

} // namespace kuru::drill
