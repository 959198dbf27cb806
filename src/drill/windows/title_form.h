#pragma once

#include "window_registry.h"

#include <QElapsedTimer>
#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace kuru::drill {

class DrillRun;

// The splash window: shows while the login window is prepared behind it, then hands over.
class タイトルフォーム : public QWidget, public kuru::Form {
public:
    explicit タイトルフォーム(DrillRun& app);
    QWidget* widget() override { return this; }
    void load() override;

    // Timer1's tick: the splash goes and the login window comes.
    void Tick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void finishContent();

    DrillRun& m_app;
    QFrame* Frame1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Image1;
    QLabel* Label4;
    QLabel* Label3;
    QTimer* Timer1;
    QElapsedTimer m_shown;
};

} // namespace kuru::drill
