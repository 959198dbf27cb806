#include "shape.h"

#include <QPainter>

namespace kuru {

Shape::Shape(const Look& look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_look.borderWidth <= 0 && m_look.kind == Kind::Rectangle) {
        painter.fillRect(rect(), m_look.fill);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, m_look.antialiased);
    if (m_look.borderWidth > 0) {
        QPen pen(m_look.border.isValid() ? m_look.border : palette().color(QPalette::WindowText), m_look.borderWidth);
        // A wide rectangle border keeps the square corners of a frame, which the default bevel would
        // cut; a one-pixel outline keeps the pen's own corners, as the game field's posts show them.
        if (m_look.kind == Kind::Rectangle && m_look.borderWidth > 1)
            pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
    } else {
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(m_look.fill);

    // The border lies inside the control's bounds, its middle half a border in from the edge.
    const qreal inset = qMax(m_look.borderWidth, 0) / 2.0;
    const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    switch (m_look.kind) {
    case Kind::Rectangle:
        painter.drawRect(area);
        break;
    case Kind::RoundedRectangle: {
        const qreal radius = qMin(area.width(), area.height()) / 4.0;
        painter.drawRoundedRect(area, radius, radius);
        break;
    }
    case Kind::Circle: {
        const qreal side = qMin(area.width(), area.height());
        QRectF circle(0, 0, side, side);
        circle.moveCenter(area.center());
        painter.drawEllipse(circle);
        break;
    }
    }
}

} // namespace kuru
