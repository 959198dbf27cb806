#include "flight_field.h"

#include "game_settings.h"
#include "text.h"
#include "toolkit.h"
#include "word_table.h"

#include <limits>

namespace kuru::jump {

namespace {

constexpr int kCeiling = 1560;
constexpr int kWater = 2500;
constexpr int kCrashTop = 2160;
constexpr int kCrashLeft = 240;
constexpr int kBiteDistance = 360;
constexpr qint32 kCeilingBonus = 200;

// Scores past the 32-bit range are held at its top, so a long series never turns them negative.
qint32 heldScore(double value)
{
    constexpr double highest = double(std::numeric_limits<qint32>::max());
    constexpr double lowest = double(std::numeric_limits<qint32>::min());
    if (value >= highest)
        return std::numeric_limits<qint32>::max();
    if (value <= lowest)
        return std::numeric_limits<qint32>::min();
    return qint32(value);
}

} // namespace

FlightField::FlightField(
    Toolkit& toolkit, GameSettings& settings, WordTable& words, WordTableView& wordView, FlightFieldView& view)
    : m_toolkit(toolkit)
    , m_settings(settings)
    , m_words(words)
    , m_wordView(wordView)
    , m_view(view)
{
}

void FlightField::start()
{
    FlyerLeft = StartLeft;
    FlyerTop = StartTop;
    SharkLeft = SharkStartLeft;
    InputOpen = true;
    m_words.CurrentIndex = 0;
    Combo = 0;
    m_settings.Score = 0;
    m_ended = false;
    setTimers(false, false);
}

void FlightField::startFlight()
{
    if (!m_ended)
        setTimers(true, false);
}

void FlightField::setTimers(bool flight, bool shark)
{
    m_flight = flight;
    m_shark = shark;
    m_view.runTimers(flight, shark);
}

void FlightField::flightTick()
{
    if (m_ended || !m_flight)
        return;
    FlyerTop += 20;
    FlyerLeft -= 40;
    m_view.placeFlyer(FlyerLeft, FlyerTop);
    CheckField();
}

void FlightField::CheckField()
{
    if (FlyerTop <= kCeiling) {
        FlyerTop = kCeiling;
        m_settings.Score = heldScore(double(m_settings.Score) + kCeilingBonus);
        m_view.placeFlyer(FlyerLeft, FlyerTop);
    }
    if (FlyerTop >= kWater) {
        InputOpen = false;
        setTimers(false, true);
    }
    if (FlyerTop >= kCrashTop && FlyerLeft <= kCrashLeft) {
        end(Ending::Crash);
        return;
    }
    if (FlyerLeft <= 0)
        end(Ending::Goal);
}

void FlightField::sharkTick()
{
    if (m_ended || !m_shark)
        return;
    m_view.showSwimmingShark();
    SharkLeft -= 120;
    m_view.placeShark(SharkLeft);
    if (SharkLeft - FlyerLeft <= kBiteDistance)
        end(Ending::Eaten);
}

void FlightField::answer(int position)
{
    if (m_ended || !InputOpen)
        return;
    m_view.lightLamp(m_words.CorrectPos);
    if (position == m_words.CorrectPos)
        Rise();
    else
        Sink();
}

qint32 FlightField::risenScore(qint32 score, qint16 combo)
{
    // The sum and the product are taken in 64 bits so a long series cannot wrap them.
    const qint64 base = qint64(score) + 100;
    const qint64 product = qint64(combo) * qint64(score);
    return heldScore(roundHalfEven(double(base) + double(product) / 1000.0));
}

void FlightField::Rise()
{
    // Combo stops at its 16-bit top rather than wrapping to a negative series.
    if (Combo < std::numeric_limits<qint16>::max())
        ++Combo;
    m_settings.Score = risenScore(m_settings.Score, Combo);
    m_view.showSign(Sign::Up);
    FlyerTop -= 50;
    m_view.placeFlyer(FlyerLeft, FlyerTop);
    m_words.NextQuestion(m_toolkit, m_settings.Score, m_wordView);
}

void FlightField::Sink()
{
    Combo = 0;
    m_view.showSign(Sign::Down);
    FlyerTop += 40;
    FlyerLeft -= 30;
    m_view.placeFlyer(FlyerLeft, FlyerTop);
    m_words.NextQuestion(m_toolkit, m_settings.Score, m_wordView);
}

void FlightField::abandon()
{
    m_ended = true;
    setTimers(false, false);
}

// Both timers stop and the game counts as ended before the message waits, so no tick delivered
// meanwhile, nor any later one, acts on this game again.
void FlightField::end(Ending ending)
{
    m_ended = true;
    setTimers(false, false);
    switch (ending) {
    case Ending::Crash:
        m_toolkit.messageBox(QStringLiteral("ぶつかった。"), Buttons::Ok, Icon::None, QStringLiteral("死亡"));
        m_settings.Score = 0;
        break;
    case Ending::Goal:
        m_toolkit.messageBox(
            QStringLiteral("Your score is  ") + QString::number(m_settings.Score) + QStringLiteral("  point"),
            Buttons::Ok, Icon::None, QStringLiteral("Score"));
        break;
    case Ending::Eaten:
        m_view.hideFlyer();
        m_toolkit.messageBox(QStringLiteral("食われた。"), Buttons::Ok, Icon::None, QStringLiteral("死亡"));
        m_settings.Score = 0;
        break;
    }
    m_view.gameEnded(ending);
}

} // namespace kuru::jump
