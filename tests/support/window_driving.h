// Driving real widgets in window tests: finding controls by their object names and using lists
// with the mouse as a user would.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

class QListWidget;

namespace kuru::test {

// The control of that name, or null when there is no window or no such control.
template <class T = QWidget> T* childOf(QWidget* window, const QString& name)
{
    return window ? window->findChild<T*>(name) : nullptr;
}

// The control of that name; its absence stops the test run, as every later line would need it.
template <class T = QWidget> T* requireChild(QWidget* window, const QString& name)
{
    T* found = childOf<T>(window, name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

QPoint rowCentre(QListWidget* list, int row);
void clickRow(QListWidget* list, int row);
// As the mouse does it: a click, then the double-click event.
void doubleClickAt(QListWidget* list, QPoint at);
void doubleClickRow(QListWidget* list, int row);
QStringList rowTexts(QListWidget* list);

// A child's line to its parent on standard output, "\n" added; a child that cannot say it ends.
void sayToParent(const QByteArray& line);

// In a child process: tells the parent "dialog <title>" for every modal window that shows.
class DialogReporter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kuru::test
