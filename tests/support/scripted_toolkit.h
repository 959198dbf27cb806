// A toolkit for tests: expects dialogs in order with their exact texts, answers them, replays
// given random numbers, and records beeps, clipboard texts, help requests and the end.
#pragma once

#include "toolkit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

namespace kuru::test {

struct ExpectedDialog {
    enum Kind { Message, Input } kind = Message;
    QString text; // message text or input prompt
    QString title;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    Answer answer = Answer::Ok; // for a message box
    QString typed; // for an input box
    std::function<void()> during; // runs while the dialog "waits", e.g. a timer tick
};

class ScriptedToolkit : public Toolkit {
public:
    ~ScriptedToolkit() override;

    // Queue the next dialog the code under test must show.
    ScriptedToolkit& expectMessage(const QString& text, const QString& title, Buttons buttons, Icon icon, Answer answer,
        std::function<void()> during = {});
    ScriptedToolkit& expectInput(
        const QString& prompt, const QString& title, const QString& typed, std::function<void()> during = {});
    // Random numbers to hand out, in order; running out fails the test.
    ScriptedToolkit& queueRandom(std::initializer_list<double> values);
    void queueRandom(const QList<double>& values);

    Answer messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title) override;
    void beep() override { ++beeps; }
    void clearClipboard() override;
    void setClipboardText(const QString& text) override;
    void seedRandom() override { ++seeds; }
    double random() override;
    [[noreturn]] void endNow() override;
    bool openHelp(const QString& file, int command) override;
    bool startProgram(const QString& path) override;
    bool fileExists(const QString& path) override;
    QString speechUnavailable() override { return speechReason; }
    void speak(const QString& text) override;

    // Dialogs still expected; a test ends by checking that none is left.
    int pendingDialogs() const { return int(m_dialogs.size()); }
    int pendingRandoms() const { return int(m_randoms.size()); }
    // First mismatch, empty when every dialog came as expected.
    QString failure;

    int beeps = 0;
    int seeds = 0;
    int clipboardClears = 0;
    QString clipboard;
    bool endedAtOnce = false;
    QStringList dialogLog; // "title|text" of every dialog shown, in order
    QStringList startedPrograms;
    QList<QPair<QString, int>> helpRequests;
    bool helpResult = false;
    QStringList existingFiles; // what fileExists answers true for
    bool startResult = false;
    QString speechReason; // what speechUnavailable() answers: empty, a word can be said
    QStringList spoken; // every text given to speak(), in order
    // When set, random() falls back to this once the queue is empty instead of failing.
    std::function<double()> randomFallback;

private:
    std::deque<ExpectedDialog> m_dialogs;
    std::deque<double> m_randoms;
};

} // namespace kuru::test
