#include "question_cycle.h"

#include "levels.h"
#include "text.h"
#include "toolkit.h"

#include <algorithm>

namespace kuru::drill {

namespace {

const QString kSixSpaces = QStringLiteral("      ");

} // namespace

QuestionCycle::QuestionCycle(DrillData& data, DrillSettings& settings, Toolkit& toolkit, DrillView& view)
    : m_data(data)
    , m_levels(data.Levels)
    , m_pass(data)
    , m_settings(settings)
    , m_toolkit(toolkit)
    , m_view(view)
{
}

void QuestionCycle::NextQuestion()
{
    // A pass whose waiting words are all gone ends too, so that the draw can never spin for ever.
    if (m_pass.Answered == m_settings.RangeEnd - m_pass.Excluded || !anyWaitingInRange()) {
        if (!PassEndPrompt())
            return;
    }
    m_view.showCounter(counterText(m_data, m_settings));
    m_view.enterQuestionState();
    do {
        m_pass.CurrentIndex = qint16(drawOneTo(m_toolkit, m_settings.RangeEnd));
    } while (!m_pass.Pending[m_pass.CurrentIndex]);
    m_settings.Achievement = AchievementRate();
    m_view.showAchievement(m_settings.Achievement, achievementToolTip(m_settings.Achievement));
    m_view.showQuestionLines(m_data.Words[m_pass.CurrentIndex], QStringLiteral("????"));
    m_pass.Pending[m_pass.CurrentIndex] = false;
    DrawLamps();
}

void QuestionCycle::beginOpening()
{
    // Each opening asks the whole deck, words of every level, until the range dialog says otherwise.
    m_settings.LevelThreshold = 2;
    m_settings.FilterOn = false;
    m_settings.RangeEnd = m_settings.LastIndex;
    ResetPass();
    m_pass.Session = StudySession { HistoryClock::now() };
}

void QuestionCycle::chooseRange(qint16 rangeEnd, std::optional<qint16> levelThreshold)
{
    m_settings.RangeEnd = rangeEnd;
    // Without a threshold the last one stays, so the dialog offers it again next time.
    if (levelThreshold)
        m_settings.LevelThreshold = *levelThreshold;
    m_settings.FilterOn = levelThreshold.has_value();
}

void QuestionCycle::endOpening()
{
    // The result window shows the rate the opening ended with.
    m_settings.Achievement = AchievementRate();
    m_pass.CurrentIndex = 0;
    m_pass.Answered = 0;
    m_pass.Excluded = 0;
}

bool QuestionCycle::PassEndPrompt()
{
    const Answer answer = m_toolkit.messageBox(
        QStringLiteral("もう一度やりますか？"), Buttons::YesNoOnly, Icon::None, QStringLiteral("出題終了"));
    if (answer == Answer::Yes) {
        ResetPass();
        return true;
    }
    m_view.endDrill();
    return false;
}

void QuestionCycle::ResetPass()
{
    for (int i = 0; i <= m_settings.LastIndex; ++i)
        m_pass.Pending[i] = true;
    m_pass.Answered = 0;
    m_pass.Excluded = m_settings.FilterOn ? ApplyLevelFilter() : qint16(0);
}

qint16 QuestionCycle::ApplyLevelFilter()
{
    qint16 count = 0;
    for (int i = 0; i <= m_settings.RangeEnd; ++i) {
        if (m_levels[i] < m_settings.LevelThreshold) {
            m_pass.Pending[i] = false;
            ++count;
        }
    }
    if (count >= m_settings.RangeEnd) {
        m_toolkit.messageBox(
            QStringLiteral("該当する問題がありません。"), Buttons::Ok, Icon::None, QStringLiteral("範囲の設定"));
        m_settings.FilterOn = false;
        count = 0;
        for (int i = 0; i <= m_settings.LastIndex; ++i)
            m_pass.Pending[i] = true;
    }
    return count;
}

qint16 QuestionCycle::AchievementRate() const
{
    return achievementRate(m_data, m_settings.LastIndex);
}

void QuestionCycle::DrawLamps()
{
    m_view.showLamps(std::clamp(int(m_levels[m_pass.CurrentIndex]), 0, 5));
}

void QuestionCycle::AnswerYes()
{
    qint16& level = m_levels[m_pass.CurrentIndex];
    ++m_pass.Answered;
    ++m_pass.Session.answers;
    ++m_pass.Session.yes;
    // Outside the automatic mode the level stays, but one a person wrote as 0 still becomes 1.
    level = m_data.AutoMode ? loweredLevel(level) : (level == kKnownLevel - 1 ? kKnownLevel : level);
    NextQuestion();
}

void QuestionCycle::AnswerNo()
{
    qint16& level = m_levels[m_pass.CurrentIndex];
    m_pass.Pending[m_pass.CurrentIndex] = true;
    ++m_pass.Session.answers;
    level = m_data.AutoMode ? raisedLevel(level) : (level == kHardestLevel + 1 ? kHardestLevel : level);
    NextQuestion();
}

void QuestionCycle::SkipQuestion()
{
    m_pass.Pending[m_pass.CurrentIndex] = false;
    ++m_pass.Answered;
    NextQuestion();
}

void QuestionCycle::MarkCaution()
{
    m_levels[m_pass.CurrentIndex] = kHardestLevel;
    m_pass.Pending[m_pass.CurrentIndex] = true;
    DrawLamps();
    NextQuestion();
}

void QuestionCycle::RaiseLevel()
{
    qint16& level = m_levels[m_pass.CurrentIndex];
    level = raisedLevel(level);
    DrawLamps();
}

void QuestionCycle::LowerLevel()
{
    qint16& level = m_levels[m_pass.CurrentIndex];
    level = loweredLevel(level);
    DrawLamps();
}

void QuestionCycle::ResetAllLevels()
{
    const Answer answer = m_toolkit.messageBox(
        QStringLiteral("問題の初期化をしますか？"), Buttons::YesNo, Icon::Question, QStringLiteral("問題の初期化"));
    if (answer != Answer::Yes)
        return;
    for (int i = 0; i <= m_settings.LastIndex; ++i)
        m_levels[i] = kNewWordLevel;
    ResetPass();
    NextQuestion();
}

void QuestionCycle::ShuffleQuestions()
{
    ResetPass();
    NextQuestion();
    m_view.repaintQuestionLines();
}

bool QuestionCycle::anyWaitingInRange() const
{
    const int end = std::min(int(m_settings.RangeEnd), kDeckSize - 1);
    for (int i = 1; i <= end; ++i)
        if (m_pass.Pending[i])
            return true;
    return false;
}

qint16 achievementRate(const DrillData& data, qint16 lastIndex)
{
    // A deck of one record has no rate to give; the load refuses such decks, so this only guards.
    const int count = std::clamp(lastIndex + 1, 0, int(kDeckSize));
    return achievementRate(std::span(data.Levels).first(std::size_t(count)));
}

QString counterText(const DrillData& data, const DrillSettings& settings)
{
    return blankLedNumber(data.Answered) + u'/' + blankLedNumber(settings.RangeEnd - data.Excluded);
}

QString achievementToolTip(qint16 rate)
{
    return QStringLiteral("達成率") + QString::number(rate) + u'%';
}

QString copyWordText(const DrillData& data)
{
    return data.Words[data.CurrentIndex] + kSixSpaces + data.Meanings[data.CurrentIndex];
}

QString copyRangeText(const DrillData& data, const DrillSettings& settings)
{
    QString text;
    int line = 1;
    const int end = std::min(int(settings.RangeEnd), kDeckSize - 1);
    for (int i = 0; i <= end; ++i) {
        if (settings.FilterOn && data.Levels[i] < settings.LevelThreshold)
            continue;
        text += blankLedNumber(line) + QStringLiteral("   ") + data.Words[i] + kSixSpaces + data.Meanings[i]
            + QStringLiteral("\r\n");
        ++line;
    }
    return text;
}

} // namespace kuru::drill
