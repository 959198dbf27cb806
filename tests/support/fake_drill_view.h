// A drill view for logic tests: records, in order, everything the logic asked the window to do.
#pragma once

#include "drill_view.h"

#include <QStringList>

#include <functional>

namespace kuru::test {

class FakeDrillView : public drill::DrillView {
public:
    void setCaption(const QString& text) override { calls << QStringLiteral("caption ") + text; }
    void setMinuteTimer(bool running) override
    {
        calls << QStringLiteral("timer ") + (running ? QStringLiteral("on") : QStringLiteral("off"));
    }
    void showTimeText(const QString& text) override { calls << QStringLiteral("time ") + text; }
    void disableLevelButtons() override { calls << QStringLiteral("disable 5 10 12 13"); }
    void showCounter(const QString& text) override { calls << QStringLiteral("counter ") + text; }
    void enterQuestionState() override { calls << QStringLiteral("question state"); }
    void showAchievement(qint16 rate, const QString& toolTip) override
    {
        calls << QStringLiteral("achievement %1 %2").arg(rate).arg(toolTip);
    }
    void showQuestionLines(const QString& question, const QString& answer) override
    {
        calls << QStringLiteral("lines %1|%2").arg(question, answer);
    }
    void repaintQuestionLines() override { calls << QStringLiteral("repaint"); }
    void showLamps(int lit) override { calls << QStringLiteral("lamps %1").arg(lit); }
    void endDrill() override
    {
        calls << QStringLiteral("end drill");
        if (onEndDrill)
            onEndDrill();
    }

    // The calls of one kind, by their leading word(s), e.g. "lamps".
    QStringList callsOf(const QString& kind) const
    {
        QStringList found;
        for (const QString& call : calls)
            if (call.startsWith(kind + u' ') || call == kind)
                found << call;
        return found;
    }

    QStringList calls;
    std::function<void()> onEndDrill; // what the window does: close (unload) and show the result
};

} // namespace kuru::test
