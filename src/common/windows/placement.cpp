#include "placement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace kuru {

int twips(int value)
{
    return int(std::lround(value / 15.0));
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

void placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(twipsRect(left, top, width, height));
}

void fixClientSizeTwips(QWidget* window, int width, int height)
{
    window->setFixedSize(twips(width), twips(height));
}

void centreOnScreen(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

QFont windowFont(const QString& family, double points, bool bold)
{
    QStringList families { family };
    if (family.contains(QString::fromUtf8("明朝")))
        families << QStringLiteral("IPAPMincho") << QStringLiteral("IPA P明朝") << QStringLiteral("IPAMincho");
    else if (family == QStringLiteral("Century"))
        families << QStringLiteral("C059") << QStringLiteral("Century Schoolbook L") << QStringLiteral("DejaVu Serif");
    families << QStringLiteral("IPAPGothic") << QStringLiteral("IPA Pゴシック") << QStringLiteral("IPAGothic");

    QFont font;
    font.setFamilies(families);
    // Points at the 96 dpi the twip positions were drawn for, so text keeps its place beside them.
    font.setPixelSize(int(std::lround(points * 96.0 / 72.0)));
    font.setBold(bold);
    return font;
}

void setForeColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    palette.setColor(QPalette::Text, colour);
    widget->setPalette(palette);
}

void setBackColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

namespace {

// One table per program: a few dozen entries, emptied while the application still exists, as
// pictures must not outlive it.
template <class T> QHash<QString, T>& programTable()
{
    static QHash<QString, T> table;
    static const bool emptiedAtTheEnd = [] {
        qAddPostRoutine([] { table.clear(); });
        return true;
    }();
    Q_UNUSED(emptiedAtTheEnd);
    return table;
}

} // namespace

QIcon programIcon(const QString& resource)
{
    QHash<QString, QIcon>& icons = programTable<QIcon>();
    auto found = icons.constFind(resource);
    if (found == icons.constEnd())
        found = icons.insert(resource, QIcon(resource));
    return *found;
}

QPixmap picture(const QString& resource, const QSize& size)
{
    return picture(resource, size, qApp->devicePixelRatio());
}

QPixmap picture(const QString& resource, const QSize& size, qreal ratio)
{
    QHash<QString, QPixmap>& pictures = programTable<QPixmap>();
    const QString key = QStringLiteral("%1@%2x%3@%4").arg(resource).arg(size.width()).arg(size.height()).arg(ratio);
    auto found = pictures.constFind(key);
    if (found == pictures.constEnd())
        found = pictures.insert(key, programIcon(resource).pixmap(size, ratio));
    return *found;
}

} // namespace kuru
