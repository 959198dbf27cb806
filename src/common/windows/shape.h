// The one shape control of both programs' windows: a rectangle, rounded rectangle or circle.
#pragma once

#include <QBrush>
#include <QColor>
#include <QWidget>

namespace kuru {

// A drawn shape with a border and a fill, placed like any control. It takes no clicks: they reach
// the window behind it.
class Shape : public QWidget {
public:
    enum class Kind { Rectangle, RoundedRectangle, Circle };

    struct Look {
        Kind kind = Kind::Rectangle;
        QColor border; // invalid: the window's text colour, as a frame's border follows it
        int borderWidth = 1; // in pixels; 0 for none
        QBrush fill; // Qt::NoBrush for none, a colour, or a colour in a pattern
        bool antialiased = false;
    };

    Shape(const Look& look, QWidget* parent);
    const Look& look() const { return m_look; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Look m_look;
};

} // namespace kuru
