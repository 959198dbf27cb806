// Placement in twips, the windows' fonts and colours, shared by the windows of the programs.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>

class QWidget;

namespace kuru {

// Positions and sizes are given in twips; 15 twips make one logical pixel.
int twips(int value);
QRect twipsRect(int left, int top, int width, int height);
void placeTwips(QWidget* widget, int left, int top, int width, int height);
// Fixes a window's client area to a size in twips and centres it on the screen.
void fixClientSizeTwips(QWidget* window, int width, int height);
void centreOnScreen(QWidget* window);

inline constexpr const char* kGothic = "ＭＳ Ｐゴシック";
inline constexpr const char* kMincho = "ＭＳ Ｐ明朝";

// The font of that family, falling back to the IPA fonts with the same metrics when it is absent.
QFont windowFont(const QString& family, double points, bool bold = false);
inline QFont gothic(double points, bool bold = false)
{
    return windowFont(QString::fromUtf8(kGothic), points, bold);
}
inline QFont mincho(double points, bool bold = false)
{
    return windowFont(QString::fromUtf8(kMincho), points, bold);
}

// Fore colour of a label, through its palette.
void setForeColour(QWidget* widget, const QColor& colour);
void setBackColour(QWidget* widget, const QColor& colour);

// A picture of the program's resources (":/...svg") as an icon, made once per program and shared
// by every window. Qt keeps an icon's renderings in its pixmap cache under the icon's own key, so
// an icon made anew for each window would leave one more set there at every opening.
QIcon programIcon(const QString& resource);
// A picture of the program's resources, drawn once per program at the size (and device pixel
// ratio, by default the application's) it is shown at.
QPixmap picture(const QString& resource, const QSize& size);
QPixmap picture(const QString& resource, const QSize& size, qreal ratio);

} // namespace kuru
