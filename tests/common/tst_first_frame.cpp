// Work put off until a window's first frame: it runs once, after the window is shown and before
// anything of it is painted.
#include "window_registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QWindow>

using namespace kuru;

namespace {

// Counts the paints of a widget.
class Paints : public QObject {
public:
    explicit Paints(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// Lets the platform deliver its pending events until the window is exposed, without waiting on a clock.
bool exposeNow(QWidget* window)
{
    for (int round = 0; round < 100 && !(window->windowHandle() && window->windowHandle()->isExposed()); ++round)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return window->windowHandle() && window->windowHandle()->isExposed();
}

} // namespace

class FirstFrameTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsOnceBeforeTheFirstPaint();
    void runsAtOnceForAWindowAlreadyOnScreen();
    void goesWithItsWindow();
};

void FirstFrameTest::runsOnceBeforeTheFirstPaint()
{
    QWidget window;
    auto* label = new QLabel(QStringLiteral("クルミナさん"), &window);
    Paints paints(label);
    window.show();
    int runs = 0;
    int paintsSeen = -1;
    beforeFirstFrame(&window, [&] {
        ++runs;
        paintsSeen = paints.count;
        label->setText(QStringLiteral("飛べ!!クルミナさん"));
    });
    QCOMPARE(runs, 0);

    QVERIFY(exposeNow(&window));
    QCOMPARE(runs, 1);
    QCOMPARE(paintsSeen, 0);
    QVERIFY(paints.count > 0);

    // Later frames, even after the window was hidden and shown again, do not run it again.
    window.hide();
    window.show();
    QVERIFY(exposeNow(&window));
    label->repaint();
    QCOMPARE(runs, 1);
}

void FirstFrameTest::runsAtOnceForAWindowAlreadyOnScreen()
{
    QWidget window;
    window.show();
    QVERIFY(exposeNow(&window));
    int runs = 0;
    beforeFirstFrame(&window, [&] { ++runs; });
    QCOMPARE(runs, 1);
    QVERIFY(exposeNow(&window));
    QCOMPARE(runs, 1);
}

void FirstFrameTest::goesWithItsWindow()
{
    bool ran = false;
    {
        QWidget window;
        window.show();
        beforeFirstFrame(&window, [&] { ran = true; });
    }
    // The window went before its first frame: nothing is left to run.
    for (int round = 0; round < 10; ++round)
        QCoreApplication::processEvents();
    QVERIFY(!ran);
}

QTEST_MAIN(FirstFrameTest)
#include "tst_first_frame.moc"
