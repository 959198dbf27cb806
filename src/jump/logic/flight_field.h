// The flight field: the flyer's drift, the answers that lift or drop it, the score and the endings.
#pragma once

#include <QtGlobal>

namespace kuru {
class Toolkit;
}

namespace kuru::jump {

struct GameSettings;
class WordTable;
class WordTableView;

enum class Sign { Left, Up, Down };
enum class Ending { Crash, Goal, Eaten };

// What the field changes on screen and asks of its window.
class FlightFieldView {
public:
    virtual ~FlightFieldView() = default;
    virtual void placeFlyer(int left, int top) = 0; // Image1, in twips
    virtual void hideFlyer() = 0;
    virtual void placeShark(int left) = 0; // Image2, in twips
    virtual void showSwimmingShark() = 0; // Image4 hidden, Image2 shown
    virtual void lightLamp(int position) = 0; // every lamp unlit, then this one lit
    virtual void showSign(Sign sign) = 0; // Image3
    virtual void runTimers(bool flight, bool shark) = 0; // Timer1, Timer2
    // The ending's message has been closed: the high-score window follows and the game window goes.
    virtual void gameEnded(Ending ending) = 0;
};

// One game's state on the field and its handlers; it owns no widget and no timer, and draws no
// question itself (the word table does).
class FlightField {
public:
    static constexpr int StartLeft = 4320;
    static constexpr int StartTop = 1920;
    static constexpr int SharkStartLeft = 4320;

    FlightField(
        Toolkit& toolkit, GameSettings& settings, WordTable& words, WordTableView& wordView, FlightFieldView& view);

    int FlyerLeft = StartLeft;
    int FlyerTop = StartTop;
    int SharkLeft = SharkStartLeft;
    bool InputOpen = true;
    qint16 Combo = 0;

    // Sets the state of a new game (InputOpen, Combo, Score and the positions); the timers stay off.
    void start();
    void startFlight();

    void flightTick(); // Timer1
    void sharkTick(); // Timer2
    void answer(int position); // click on Label2(position)
    void abandon(); // the window closes without an ending

    bool ended() const { return m_ended; }
    bool flightRunning() const { return m_flight; }
    bool sharkRunning() const { return m_shark; }

    // The score after a right answer, with Combo already counted up.
    static qint32 risenScore(qint32 score, qint16 combo);

private:
    void CheckField();
    void Rise();
    void Sink();
    void setTimers(bool flight, bool shark);
    void end(Ending ending);

    Toolkit& m_toolkit;
    GameSettings& m_settings;
    WordTable& m_words;
    WordTableView& m_wordView;
    FlightFieldView& m_view;
    bool m_flight = false;
    bool m_shark = false;
    bool m_ended = false;
};

} // namespace kuru::jump
