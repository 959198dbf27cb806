#pragma once

#include "high_scores.h"
#include "shape.h"
#include "window_registry.h"

#include <QWidget>

#include <array>

class QCloseEvent;
class QFrame;
class QLabel;
class QPushButton;

namespace kuru::jump {

class JumpRun;

// The high-score window: the chosen set's five best scores, a new game or the end.
class Form4 : public QWidget, public kuru::Form, private HighScoreView {
public:
    explicit Form4(JumpRun& app);
    QWidget* widget() override { return this; }

    void load() override;
    void unload() override;

    Shape* Shape1;
    std::array<QFrame*, 9> Line {}; // Line[n] is Linen; the lines keep their numbers, and there is no Line4
    QLabel* Label4;
    QLabel* Label5;
    std::array<QLabel*, 5> Label1 {};
    std::array<QLabel*, 5> Label2 {};
    std::array<QLabel*, 5> Label3 {};
    QPushButton* Command2;
    QPushButton* Command1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showRow(int row, const QString& name, const QString& score) override;
    void markRow(int row) override;
    void Command2Click();
    void Command1Click();

    JumpRun& m_app;
};

} // namespace kuru::jump
