// Close requests of the window system kept until their window can take them: a request behind a
// message box reaches its window once the box has gone, through the window's own close handling and
// the registry's unload; a window that closed meanwhile gets none; the X11 message is told apart.
#include "close_keeper.h"
#include "scripted_toolkit.h"
#include "window_registry.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <memory>

using namespace kuru;

namespace {

// A window that, like every window of ours, keeps itself open at a close request and counts it.
class CountingWindow : public QWidget {
public:
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        event->ignore();
    }
};

// A message box as the toolkit shows one: application modal, over every window.
std::unique_ptr<QDialog> showBox(const QString& title)
{
    auto box = std::make_unique<QDialog>();
    box->setWindowTitle(title);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    return box;
}

// A window of the registry whose close box runs its unload, as the programs' windows do.
class RegisteredForm : public QWidget, public Form {
public:
    RegisteredForm(Program& program, int& unloads)
        : m_program(program)
        , m_unloads(unloads)
    {
    }
    QWidget* widget() override { return this; }
    void unload() override { ++m_unloads; }

protected:
    void closeEvent(QCloseEvent* event) override { m_program.closeBox(*this, event); }

private:
    Program& m_program;
    int& m_unloads;
};

enum class Meanwhile { Nothing, SecondBox, WindowHidden, WindowDeleted };

const CloseRequestAtoms kAtoms { 301, 302 };

} // namespace

Q_DECLARE_METATYPE(Meanwhile)

class TestCloseKeeper : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aRequestReachesAFreeWindowFromTheEventLoop()
    {
        CloseRequestKeeper keeper;
        CountingWindow drill;
        drill.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drill));
        keeper.requestReached(drill.windowHandle());
        // Not inside the X event's handling, where no handler of ours may run.
        QCOMPARE(drill.closeRequests, 0);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(drill.closeRequests, 1);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(drill.closeRequests, 1);
    }

    void aRequestBehindABoxWaitsUntilTheWindowIsFree_data()
    {
        QTest::addColumn<int>("requests");
        QTest::addColumn<Meanwhile>("meanwhile");
        QTest::addColumn<int>("closes");
        QTest::newRow("one request, then the box is answered") << 1 << Meanwhile::Nothing << 1;
        QTest::newRow("three requests to the waiting window count as one") << 3 << Meanwhile::Nothing << 1;
        QTest::newRow("a second box comes before the first goes") << 1 << Meanwhile::SecondBox << 1;
        QTest::newRow("the window closes by its own handler meanwhile") << 1 << Meanwhile::WindowHidden << 0;
        QTest::newRow("the window is destroyed meanwhile") << 1 << Meanwhile::WindowDeleted << 0;
    }
    void aRequestBehindABoxWaitsUntilTheWindowIsFree()
    {
        QFETCH(int, requests);
        QFETCH(Meanwhile, meanwhile);
        QFETCH(int, closes);
        CloseRequestKeeper keeper;
        auto drill = std::make_unique<CountingWindow>();
        drill->show();
        QVERIFY(QTest::qWaitForWindowExposed(drill.get()));
        std::unique_ptr<QDialog> box = showBox(u"問題の初期化"_qs);
        QPointer<QWindow> window = drill->windowHandle();
        for (int i = 0; i < requests; ++i)
            keeper.requestReached(window);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(drill->closeRequests, 0);

        std::unique_ptr<QDialog> second;
        if (meanwhile == Meanwhile::SecondBox)
            second = showBox(u"制限時間"_qs);
        if (meanwhile == Meanwhile::WindowHidden)
            drill->hide();
        if (meanwhile == Meanwhile::WindowDeleted)
            drill.reset();
        box->hide();
        QCoreApplication::sendPostedEvents();
        if (second) {
            QCOMPARE(drill->closeRequests, 0);
            second->hide();
            QCoreApplication::sendPostedEvents();
        }
        QCOMPARE(drill ? drill->closeRequests : 0, closes);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(drill ? drill->closeRequests : 0, closes);
    }

    // A key handled before the request was carried out opened a box: the request waits for it too.
    void aBoxThatOpensBeforeTheRequestIsCarriedOutHoldsIt()
    {
        CloseRequestKeeper keeper;
        CountingWindow drill;
        drill.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drill));
        keeper.requestReached(drill.windowHandle());
        std::unique_ptr<QDialog> box = showBox(u"問題の初期化"_qs);
        QCoreApplication::sendPostedEvents();
        QCOMPARE(drill.closeRequests, 0);
        box->hide();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(drill.closeRequests, 1);
    }

    // The whole way of a close box behind a box: once the box is answered the window's unload runs
    // and, that being the last window, the program ends.
    void aRequestBehindABoxEndsTheProgramOnceAnswered()
    {
        CloseRequestKeeper keeper;
        test::ScriptedToolkit toolkit;
        Program program(toolkit);
        int unloads = 0;
        int naturalEnds = 0;
        program.onNaturalEnd = [&naturalEnds] { ++naturalEnds; };
        FormSlot<RegisteredForm> login(program, [&] { return std::make_unique<RegisteredForm>(program, unloads); });
        program.handle([&] { login.show(); });
        QVERIFY(QTest::qWaitForWindowExposed(login.get()));
        std::unique_ptr<QDialog> box = showBox(u"New entrance"_qs);
        keeper.requestReached(login.get()->windowHandle());
        QCoreApplication::sendPostedEvents();
        QVERIFY(login.loaded());

        box->hide();
        QCoreApplication::sendPostedEvents();
        QVERIFY(!login.loaded());
        QCOMPARE(unloads, 1);
        QCOMPARE(naturalEnds, 1);
    }

    void theWindowManagersRequestIsToldApart_data()
    {
        QTest::addColumn<int>("responseType");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<bool>("isRequest");
        const int protocols = int(kAtoms.protocols);
        const int deleteWindow = int(kAtoms.deleteWindow);
        QTest::newRow("sent by a window manager")
            << (XCB_CLIENT_MESSAGE | 0x80) << 32 << protocols << deleteWindow << true;
        QTest::newRow("made by the server") << XCB_CLIENT_MESSAGE << 32 << protocols << deleteWindow << true;
        QTest::newRow("another protocol (WM_TAKE_FOCUS)")
            << (XCB_CLIENT_MESSAGE | 0x80) << 32 << protocols << 303 << false;
        QTest::newRow("another message") << (XCB_CLIENT_MESSAGE | 0x80) << 32 << 304 << deleteWindow << false;
        QTest::newRow("bytes, not atoms") << (XCB_CLIENT_MESSAGE | 0x80) << 8 << protocols << deleteWindow << false;
        QTest::newRow("another event") << XCB_PROPERTY_NOTIFY << 32 << protocols << deleteWindow << false;
    }
    void theWindowManagersRequestIsToldApart()
    {
        QFETCH(int, responseType);
        QFETCH(int, format);
        QFETCH(int, type);
        QFETCH(int, protocol);
        QFETCH(bool, isRequest);
        xcb_client_message_event_t event {};
        event.response_type = std::uint8_t(responseType);
        event.format = std::uint8_t(format);
        event.window = 0x2a0001;
        event.type = xcb_atom_t(type);
        event.data.data32[0] = std::uint32_t(protocol);
        std::uint32_t window = 0;
        QCOMPARE(isCloseRequest(&event, kAtoms, window), isRequest);
        QCOMPARE(window, isRequest ? 0x2a0001u : 0u);
    }

    // Where the atoms could not be had, nothing is a close request, not even a message of atom 0.
    void nothingIsARequestWithoutTheAtoms()
    {
        xcb_client_message_event_t event {};
        event.response_type = XCB_CLIENT_MESSAGE | 0x80;
        event.format = 32;
        std::uint32_t window = 0;
        QVERIFY(!isCloseRequest(&event, CloseRequestAtoms {}, window));
    }
};

QTEST_MAIN(TestCloseKeeper)
#include "tst_close_keeper.moc"
