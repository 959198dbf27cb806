// The window registry and the program's end: load hidden, one instance, close through the unload,
// the natural end after the outermost handler, the end at once, modal windows.
#include "records.h"
#include "scripted_toolkit.h"
#include "window_registry.h"

#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

using namespace kuru;

namespace {

class TestForm : public QWidget, public Form {
public:
    TestForm(QString name, QStringList& log, std::function<void(TestForm&)> onLoad)
        : m_name(std::move(name))
        , m_log(log)
        , m_onLoad(std::move(onLoad))
    {
    }
    QWidget* widget() override { return this; }
    void load() override
    {
        m_log << u"load "_qs + m_name;
        if (m_onLoad)
            m_onLoad(*this);
    }
    void unload() override { m_log << u"unload "_qs + m_name; }
    QString caption = u"first value"_qs;

private:
    QString m_name;
    QStringList& m_log;
    std::function<void(TestForm&)> m_onLoad;
};

// One small program with two windows, A and B.
struct TwoWindows {
    test::ScriptedToolkit toolkit;
    Program program { toolkit };
    QStringList log;
    int naturalEnds = 0;
    std::function<void(TestForm&)> onLoadA;
    FormSlot<TestForm> a { program, [this] { return std::make_unique<TestForm>(u"A"_qs, log, onLoadA); } };
    FormSlot<TestForm> b { program, [this] { return std::make_unique<TestForm>(u"B"_qs, log, nullptr); } };

    TwoWindows()
    {
        program.onNaturalEnd = [this] { ++naturalEnds; };
    }
};

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void loadStaysHidden();
    void showLoadsOnce();
    void closeRunsUnloadThenDestroys();
    void handlerClosingItsWindowRunsToItsEnd();
    void loadHandlerClosingItsWindow();
    void naturalEndAfterOutermostHandler();
    void handOverDoesNotEnd();
    void endAtOnceStopsTheChain();
    void exceptionLeavesDepthRight();
    void loadedWindowGoesWithTheProgram();
    void modalShowReturnsWhenClosed();
    void endAtOnceInsideModalWindow();
    void pendingEventsRunInsideHandler();
};

void ProgramTest::loadStaysHidden()
{
    TwoWindows p;
    p.program.handle([&] { p.a.load(); });
    QVERIFY(p.a.loaded());
    QVERIFY(!p.a.get()->isVisible());
    QCOMPARE(p.log, QStringList { u"load A"_qs });
    QVERIFY(!p.program.ended());
}

void ProgramTest::showLoadsOnce()
{
    TwoWindows p;
    p.program.handle([&] { p.a.load(); });
    TestForm* first = p.a.get();
    p.program.handle([&] { p.a.show(); });
    p.program.handle([&] { p.a.show(); });
    QCOMPARE(p.a.get(), first);
    QVERIFY(first->isVisible());
    QCOMPARE(p.log, QStringList { u"load A"_qs });
}

void ProgramTest::closeRunsUnloadThenDestroys()
{
    TwoWindows p;
    p.program.handle([&] {
        p.a.show();
        p.b.show();
    });
    QPointer<QWidget> first = p.a.get();
    p.a.get()->caption = u"changed"_qs;
    p.program.handle([&] { p.a.close(); });
    QVERIFY(!p.a.loaded());
    QVERIFY(first && !first->isVisible());

    // Gone once the event loop has control again, without waiting for another close; the other
    // window stays.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(first.isNull());
    QVERIFY(p.b.get());

    // The next opening is a new window with its first values.
    p.program.handle([&] { p.a.show(); });
    QCOMPARE(p.a.get()->caption, u"first value"_qs);
    QPointer<QWidget> second = p.a.get();
    p.program.handle([&] { p.a.close(); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(second.isNull());
    QCOMPARE(p.log, (QStringList { u"load A"_qs, u"load B"_qs, u"unload A"_qs, u"load A"_qs, u"unload A"_qs }));
}

void ProgramTest::handlerClosingItsWindowRunsToItsEnd()
{
    TwoWindows p;
    p.program.handle([&] {
        p.a.show();
        p.b.show();
    });
    TestForm* form = p.a.get();
    p.program.handle([&] {
        form->requestClose();
        // Still usable: the widget outlives the handler that closed it.
        form->caption = u"after close"_qs;
        p.log << form->caption;
    });
    QCOMPARE(p.log.mid(2), (QStringList { u"unload A"_qs, u"after close"_qs }));
    QVERIFY(!p.a.loaded());
}

void ProgramTest::loadHandlerClosingItsWindow()
{
    TwoWindows p;
    p.onLoadA = [](TestForm& form) { form.requestClose(); };
    p.program.handle([&] {
        p.b.show();
        p.a.show();
    });
    QVERIFY(!p.a.loaded());
    QCOMPARE(p.log, (QStringList { u"load B"_qs, u"load A"_qs, u"unload A"_qs }));
    QVERIFY(!p.program.ended());
}

void ProgramTest::naturalEndAfterOutermostHandler()
{
    TwoWindows p;
    p.program.handle([&] { p.a.show(); });
    bool endedInside = true;
    p.program.handle([&] {
        p.program.handle([&] { p.a.close(); }); // e.g. a close box handled inside a click
        endedInside = p.program.ended();
        p.log << u"outer goes on"_qs;
    });
    QVERIFY(!endedInside);
    QCOMPARE(p.log.last(), u"outer goes on"_qs);
    QVERIFY(p.program.endedNaturally());
    QVERIFY(!p.program.endedAtOnce());
    QCOMPARE(p.naturalEnds, 1);

    // Nothing runs once the program has ended.
    p.program.handle([&] { p.log << u"late"_qs; });
    QCOMPARE(p.log.last(), u"outer goes on"_qs);
    QCOMPARE(p.naturalEnds, 1);
}

void ProgramTest::handOverDoesNotEnd()
{
    TwoWindows p;
    p.program.handle([&] { p.a.show(); });
    p.program.handle([&] {
        p.a.close();
        p.b.show();
    });
    QVERIFY(!p.program.ended());
    QVERIFY(p.b.loaded());
    QCOMPARE(p.naturalEnds, 0);
}

void ProgramTest::endAtOnceStopsTheChain()
{
    TwoWindows p;
    p.program.handle([&] { p.a.show(); });
    p.program.handle([&] {
        p.log << u"outer"_qs;
        p.program.handle([&] {
            p.log << u"inner"_qs;
            p.toolkit.endNow();
        });
        p.log << u"outer after the end"_qs;
    });
    p.program.handle([&] { p.log << u"next event"_qs; });
    QCOMPARE(p.log, (QStringList { u"load A"_qs, u"outer"_qs, u"inner"_qs }));
    QVERIFY(p.toolkit.endedAtOnce);
    QVERIFY(p.program.endedAtOnce());
    QVERIFY(!p.program.endedNaturally());
    QCOMPARE(p.naturalEnds, 0);
    QVERIFY(p.a.loaded()); // no unload ran
}

void ProgramTest::exceptionLeavesDepthRight()
{
    TwoWindows p;
    p.program.handle([&] { p.a.show(); });
    bool caught = false;
    try {
        p.program.handle([&] { throw FileFailure { 71 }; });
    } catch (const FileFailure&) {
        caught = true;
    }
    QVERIFY(caught);
    p.program.handle([&] { p.a.close(); });
    QVERIFY(p.program.endedNaturally());
}

void ProgramTest::loadedWindowGoesWithTheProgram()
{
    QPointer<QWidget> widget;
    QStringList log;
    {
        TwoWindows p;
        p.program.handle([&] { p.a.show(); });
        widget = p.a.get();
        p.program.handle([&] { p.toolkit.endNow(); });
        log = p.log;
    }
    QVERIFY(widget.isNull());
    QCOMPARE(log, QStringList { u"load A"_qs });

    // A closed window whose deferred deletion has not come yet goes with the program as well.
    QPointer<QWidget> closed;
    {
        TwoWindows p;
        p.program.handle([&] {
            p.a.show();
            p.b.show();
        });
        closed = p.a.get();
        p.program.handle([&] { p.a.close(); });
        QVERIFY(closed);
    }
    QVERIFY(closed.isNull());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ProgramTest::modalShowReturnsWhenClosed()
{
    TwoWindows p;
    p.program.handle([&] { p.a.show(); });
    bool modalWhileShown = false;
    QTimer::singleShot(0, [&] {
        modalWhileShown = p.b.get() && p.b.get()->isVisible() && p.b.get()->isModal();
        p.program.handle([&] { p.b.close(); });
    });
    p.program.handle([&] {
        p.b.showModal();
        p.log << u"after the modal window"_qs;
    });
    QVERIFY(modalWhileShown);
    QCOMPARE(p.log, (QStringList { u"load A"_qs, u"load B"_qs, u"unload B"_qs, u"after the modal window"_qs }));
    QVERIFY(!p.program.ended());
}

void ProgramTest::endAtOnceInsideModalWindow()
{
    TwoWindows p;
    p.program.handle([&] { p.a.show(); });
    QTimer::singleShot(0, [&] { p.program.handle([&] { p.toolkit.endNow(); }); });
    p.program.handle([&] {
        p.b.showModal();
        p.log << u"after the modal window"_qs;
    });
    QVERIFY(p.program.endedAtOnce());
    QCOMPARE(p.log, (QStringList { u"load A"_qs, u"load B"_qs }));
}

void ProgramTest::pendingEventsRunInsideHandler()
{
    TwoWindows p;
    p.program.handle([&] { p.a.show(); });
    QTimer::singleShot(0, [&] { p.program.handle([&] { p.log << u"pending"_qs; }); });
    p.program.handle([&] {
        p.program.letPendingEventsRun();
        p.log << u"after"_qs;
    });
    QCOMPARE(p.log.mid(1), (QStringList { u"pending"_qs, u"after"_qs }));

    QTimer::singleShot(0, [&] { p.program.handle([&] { p.toolkit.endNow(); }); });
    p.program.handle([&] {
        p.program.letPendingEventsRun();
        p.log << u"after the end"_qs;
    });
    QVERIFY(p.program.endedAtOnce());
    QCOMPARE(p.log.last(), u"after"_qs);
}

QTEST_MAIN(ProgramTest)
#include "tst_program.moc"
