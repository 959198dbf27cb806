// The question cycle: draws the next word, takes the answers, moves the levels, ends a pass.
#pragma once

#include "drill_data.h"
#include "drill_settings.h"
#include "drill_view.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kuru {
class Toolkit;
}

namespace kuru::drill {

// The drill's question cycle over the deck and the shared record. It owns no file and no widget:
// the window calls its operations from controls and shows what it is told through DrillView.
// Operations that act on one word act on the word on screen, CurrentIndex.
class QuestionCycle {
public:
    QuestionCycle(DrillData& data, DrillSettings& settings, Toolkit& toolkit, DrillView& view);

    // The deck is loaded (LastIndex set): the range is the whole deck with the filter off, every
    // word waits, and this opening's answers start counting for the history.
    void beginOpening();
    // The range dialog's choice: the range ends at `rangeEnd`, and with a threshold only words of
    // at least that level are asked (the filter on); the pass is not touched.
    void chooseRange(qint16 rangeEnd, std::optional<qint16> levelThreshold);
    // The window closes: the opening's rate is kept for the result window, no word is on screen
    // and no pass under way.
    void endOpening();

    // Pass-end test, then counter, question state, draw, achievement, word and "????", lamps.
    void NextQuestion();
    // "もう一度やりますか？": true when the drill goes on (new pass); false when the drill window
    // has been closed through DrillView::endDrill.
    bool PassEndPrompt();
    // Every word waiting again, Answered 0, Excluded from the filter when it is on.
    void ResetPass();
    // Takes the words of 0..RangeEnd below LevelThreshold out of the pass; gives their count.
    qint16 ApplyLevelFilter();
    // Share of level-1 words of 0..LastIndex over LastIndex, in percent (can reach 110).
    qint16 AchievementRate() const;
    void DrawLamps();

    void AnswerYes();
    void AnswerNo();
    void SkipQuestion();
    void MarkCaution();
    void RaiseLevel();
    void LowerLevel();
    void ResetAllLevels(); // asks first
    void ShuffleQuestions();

private:
    bool anyWaitingInRange() const;

    // Its own part is the pass; it moves the levels and reads the rest (the words, the mode).
    const DrillData& m_data;
    LevelColumn& m_levels;
    PassState& m_pass;
    DrillSettings& m_settings;
    Toolkit& m_toolkit;
    DrillView& m_view;
};

// The rate of the deck's words 0..lastIndex (achievementRate() of their levels).
qint16 achievementRate(const DrillData& data, qint16 lastIndex);

// The counter in the status bar: Answered and the pass total RangeEnd − Excluded, each blank-led,
// joined by "/".
QString counterText(const DrillData& data, const DrillSettings& settings);
// The achievement tool tip, e.g. "達成率75%".
QString achievementToolTip(qint16 rate);
// The clipboard text of the word on screen: word, six spaces, meaning, no line end.
QString copyWordText(const DrillData& data);
// The clipboard text of the question range 0..RangeEnd (filter applied), one numbered CR LF line
// per word; empty when no word qualifies.
QString copyRangeText(const DrillData& data, const DrillSettings& settings);

} // namespace kuru::drill
