#pragma once

#include "maxims.h"
#include "shape.h"
#include "window_registry.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kuru::drill {

class DrillRun;

// The text colour of the achievement rate for each band of the rate.
QColor achievementColour(int achievement);

// The result window: the achievement rate in its colour band, a maxim in a balloon, the pass stamp.
class ラストフォーム : public QWidget, public kuru::Form {
public:
    explicit ラストフォーム(DrillRun& app);
    QWidget* widget() override { return this; }
    void load() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The balloon with the maxim, the speaker below it, the rate with its stamp, the way out.
    void buildBalloon();
    void buildSpeaker();
    void buildRate();
    void buildExit();
    void showMaxim(const QString& text);

    DrillRun& m_app;
    Maxims m_maxims;
    Shape* Shape1;
    QLabel* Label1;
    Shape* Shape2;
    Shape* Shape3;
    QLabel* Image1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label3;
    Shape* Shape4;
    QLabel* Label5;
    QPushButton* Command1;
};

} // namespace kuru::drill
