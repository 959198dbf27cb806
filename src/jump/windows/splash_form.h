#pragma once

#include "window_registry.h"

#include <QElapsedTimer>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace kuru::jump {

class JumpRun;

// The splash window: stands while the set selection window reads the problem list.
class form3 : public QWidget, public kuru::Form {
public:
    explicit form3(JumpRun& app);
    QWidget* widget() override { return this; }

    void load() override;
    void unload() override;

    // Hands over to the set selection window.
    void Timer1Tick();

    QFrame* Frame1;
    QLabel* Label1;
    QLabel* Image1;
    QLabel* Label2;
    QLabel* Label3;
    QTimer* Timer1;

private:
    JumpRun& m_app;
    QElapsedTimer m_shown;
};

} // namespace kuru::jump
