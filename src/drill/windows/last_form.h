#pragma once

#include "maxims.h"
#include "window_registry.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QPushButton;

namespace kuru::drill {

class DrillApp;

// A shape control of the result window: a rounded rectangle or a circle with a thick border.
class ShapeControl : public QWidget {
public:
    enum class Kind { RoundedRectangle, Circle };
    ShapeControl(Kind kind, const QColor& border, const QColor& fill, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Kind m_kind;
    QColor m_border;
    QColor m_fill; // invalid: no fill
};

// The text colour of the achievement rate for each band of the rate.
QColor achievementColour(int achievement);

// The result window: the achievement rate in its colour band, a maxim in a balloon, the pass stamp.
class ラストフォーム : public QWidget, public kuru::Form {
public:
    explicit ラストフォーム(DrillApp& app);
    QWidget* widget() override { return this; }
    void load() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showMaxim(const QString& text);

    DrillApp& m_app;
    Maxims m_maxims;
    ShapeControl* Shape1;
    QLabel* Label1;
    ShapeControl* Shape2;
    ShapeControl* Shape3;
    QLabel* Image1;
    QLabel* Label2;
    QLabel* Label4;
    QLabel* Label3;
    ShapeControl* Shape4;
    QLabel* Label5;
    QPushButton* Command1;
};

} // namespace kuru::drill
