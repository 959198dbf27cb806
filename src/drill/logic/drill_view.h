// What the drill's logic asks of the drill window; the window implements it.
#pragma once

#include <QString>
#include <QtGlobal>

namespace kuru::drill {

// The drill window as the word deck and the question cycle see it. Every call only paints or
// switches controls, except endDrill, which hands the drill over to the window flow.
class DrillView {
public:
    virtual ~DrillView() = default;

    // The window caption (the set name, at load).
    virtual void setCaption(const QString& text) = 0;
    // At the load, before the first question: disables the toolbar buttons that wait for the answer
    // or the manual mode (skip, caution, a level up and a level down).
    virtual void disableLevelButtons() = 0;

    // The counter in the status bar (counterText()).
    virtual void showCounter(const QString& text) = 0;
    // Puts the controls into the question state: answer button on; YES, NO, skip, caution and copy
    // off, the skip and caution buttons of the toolbar too; shuffle, range and the quit button on.
    virtual void enterQuestionState() = 0;
    // The achievement display: the progress bar takes the rate (it may exceed 100 when record 0
    // is at level 1 too; the bar clamps it to its range) and its tool tip the given text.
    virtual void showAchievement(qint16 rate, const QString& toolTip) = 0;
    // The question line (Label1) and the answer line (Label2).
    virtual void showQuestionLines(const QString& question, const QString& answer) = 0;
    // Repaints the question and the answer line at once (after a shuffle).
    virtual void repaintQuestionLines() = 0;
    // The level lamps: the `lit` leftmost of the five show the lit picture, the rest the unlit one.
    virtual void showLamps(int lit) = 0;

    // The learner ended the drill at the pass end: close the drill window (its unload saves the
    // log through DrillSession::unload) and then show the result window. After this call the logic
    // touches neither the view nor the deck again in the current handler.
    virtual void endDrill() = 0;
};

} // namespace kuru::drill
