// The world of one window test case: a fresh working folder, a scripted toolkit and the program
// object built on it, made in init() and dropped in cleanup().
#pragma once

#include "placement.h"
#include "scripted_toolkit.h"
#include "test_files.h"
#include "window_registry.h"

#include <QTest>

#include <memory>

namespace kuru::test {

// Mixed into a test class next to QObject; App is DrillApp or JumpApp.
template <class App> class AppCase {
protected:
    void openCase()
    {
        m_dir = std::make_unique<FreshWorkDir>();
        m_toolkit = std::make_unique<ScriptedToolkit>();
        m_app = std::make_unique<App>(*m_toolkit);
    }
    // The program object goes first: its windows still speak to the toolkit as they close.
    void closeCase()
    {
        m_app.reset();
        m_toolkit.reset();
        m_dir.reset();
    }
    // Every scripted dialog came, each as it was expected.
    void verifyDialogsPlayed() const
    {
        QCOMPARE(m_toolkit->pendingDialogs(), 0);
        QVERIFY2(m_toolkit->failure.isEmpty(), qPrintable(m_toolkit->failure));
    }
    // Shows a window as an event handler would; null when the program ended on the way.
    template <class W> W* showHandled(FormSlot<W>& slot)
    {
        W* window = nullptr;
        m_app->program.handle([&] { window = &slot.show(); });
        return window;
    }

    std::unique_ptr<FreshWorkDir> m_dir;
    std::unique_ptr<ScriptedToolkit> m_toolkit;
    std::unique_ptr<App> m_app;
};

} // namespace kuru::test
