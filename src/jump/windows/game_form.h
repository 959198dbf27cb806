// The game window: the flight field with the word, the three meanings, the lamps and the sign.
#pragma once

#include "flight_field.h"
#include "window_registry.h"
#include "word_table.h"

#include <QWidget>

#include <array>

class QLabel;
class QTimer;

namespace kuru::jump {

class JumpRun;

// The game window: shows the field and hands its events to the flight field and the word table.
class Form1 : public QWidget, public kuru::Form, private WordTableView, private FlightFieldView {
public:
    explicit Form1(JumpRun& app);
    ~Form1() override;
    QWidget* widget() override { return this; }

    void load() override;
    void unload() override;

    // True when the opening refused the chosen set, so no game is running in this window.
    bool loadRefused() const { return m_refused; }

    // What Timer1 and Timer2 call on each tick.
    void flightTick();
    void sharkTick();

    const FlightField& field() const { return m_field; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Label2Click(int index);
    QString question() const;

    void showCaption(const QString& caption) override;
    void showWord(const QString& word) override;
    void showChoice(int position, const QString& meaning) override;

    void placeFlyer(int left, int top) override;
    void hideFlyer() override;
    void placeShark(int left) override;
    void showSwimmingShark() override;
    void lightLamp(int position) override;
    void showSign(Sign sign) override;
    void runTimers(bool flight, bool shark) override;
    void gameEnded(Ending ending) override;

    JumpRun& m_app;
    FlightField m_field;
    bool m_refused = false;

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
    std::array<QLabel*, 3> Image5 {};
    QLabel* Label1 = nullptr;
    std::array<QLabel*, 3> Label2 {};
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
};

} // namespace kuru::jump
