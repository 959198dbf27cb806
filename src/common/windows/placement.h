// Placement in twips, the design's fonts and colours, shared by the windows of both programs.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

class QWidget;

namespace kuru {

// Design positions are in twips; 15 twips make one logical pixel.
int twips(int value);
QRect twipsRect(int left, int top, int width, int height);
void placeTwips(QWidget* widget, int left, int top, int width, int height);
// Fixes a window's client area to a design size and centres it on the screen.
void fixClientSizeTwips(QWidget* window, int width, int height);
void centreOnScreen(QWidget* window);

inline constexpr const char* kGothic = "ＭＳ Ｐゴシック";
inline constexpr const char* kMincho = "ＭＳ Ｐ明朝";

// The design's font, falling back to the IPA fonts with the same metrics when it is absent.
QFont designFont(const QString& family, double points, bool bold = false);
inline QFont gothic(double points, bool bold = false)
{
    return designFont(QString::fromUtf8(kGothic), points, bold);
}
inline QFont mincho(double points, bool bold = false)
{
    return designFont(QString::fromUtf8(kMincho), points, bold);
}

// Fore colour of a label, through its palette.
void setForeColour(QWidget* widget, const QColor& colour);
void setBackColour(QWidget* widget, const QColor& colour);

// A picture of the program's resources (":/...svg"), drawn at the size it is shown at.
QPixmap picture(const QString& resource, const QSize& size);

} // namespace kuru
