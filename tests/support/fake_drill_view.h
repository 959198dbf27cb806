// A drill view for logic tests: keeps what the drill window would be showing, so a test asks what
// is on screen rather than which calls made it so.
#pragma once

#include "drill_session.h"
#include "drill_view.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kuru::test {

// What the drill window shows, as far as the logic reaches it. A copy is a snapshot: compare two
// to see that a step changed nothing but what it should.
struct DrillViewState {
    QString caption;
    std::optional<bool> timerRunning; // empty until the load sets the minute timer
    QString timeText;
    bool levelButtonsDisabled = false;
    QString counter;
    bool inQuestionState = false;
    qint16 achievement = -1; // -1 until a rate is shown
    QString achievementToolTip;
    QString question;
    QString answer;
    int lampsLit = -1; // -1 until the lamps are painted
    bool drillEnded = false;
    int questionsShown = 0; // how often the question lines were set, to see a step not done twice
    int repaints = 0;

    friend bool operator==(const DrillViewState&, const DrillViewState&) = default;
};

// For QCOMPARE, found by argument lookup: which field differs is the first thing a failure needs
// to say. Qt Core only, as the fuzz targets and the benchmarks include this too.
inline char* toString(const DrillViewState& s)
{
    const QString timer
        = s.timerRunning ? (*s.timerRunning ? QStringLiteral("on") : QStringLiteral("off")) : QStringLiteral("unset");
    return qstrdup(
        QStringLiteral("caption=%1 timer=%2 time=%3 levelButtonsDisabled=%4 counter=\"%5\" questionState=%6 "
                       "achievement=%7 \"%8\" lines=%9|%10 lamps=%11 ended=%12 questionsShown=%13 repaints=%14")
            .arg(s.caption, timer, s.timeText)
            .arg(s.levelButtonsDisabled)
            .arg(s.counter)
            .arg(s.inQuestionState)
            .arg(s.achievement)
            .arg(s.achievementToolTip, s.question, s.answer)
            .arg(s.lampsLit)
            .arg(s.drillEnded)
            .arg(s.questionsShown)
            .arg(s.repaints)
            .toUtf8()
            .constData());
}

// It serves as the session's view as well, for cases that drive the load, the saves and the close
// themselves: the session's window moves do nothing here, and what it runs as a handler runs at once.
class FakeDrillView : public drill::DrillView, public drill::DrillSessionView, public DrillViewState {
public:
    void setCaption(const QString& text) override { caption = text; }
    void setMinuteTimer(bool running) override { timerRunning = running; }
    void showTimeText(const QString& text) override { timeText = text; }
    void setModeElements(bool) override { }
    void closeRangeDialog() override { }
    void runAsHandler(const std::function<void()>& handler) override { handler(); }
    void closeWindow() override { }
    void showResult() override { }
    void disableLevelButtons() override { levelButtonsDisabled = true; }
    void showCounter(const QString& text) override { counter = text; }
    void enterQuestionState() override
    {
        inQuestionState = true;
        order << QStringLiteral("question state");
    }
    void showAchievement(qint16 rate, const QString& toolTip) override
    {
        achievement = rate;
        achievementToolTip = toolTip;
    }
    void showQuestionLines(const QString& questionLine, const QString& answerLine) override
    {
        question = questionLine;
        answer = answerLine;
        ++questionsShown;
        order << QStringLiteral("lines");
    }
    void repaintQuestionLines() override
    {
        ++repaints;
        order << QStringLiteral("repaint");
    }
    void showLamps(int lit) override { lampsLit = lit; }
    void endDrill() override
    {
        drillEnded = true;
        if (onEndDrill)
            onEndDrill();
    }

    DrillViewState state() const { return *this; }

    // The two orders the window depends on, and only those: the window announces the question
    // line to a screen reader and relies on the question state having moved the focus first, and a
    // repaint only shows the new lines when it comes after them.
    QStringList order;
    std::function<void()> onEndDrill; // what the window does: close (unload) and show the result
};

} // namespace kuru::test
