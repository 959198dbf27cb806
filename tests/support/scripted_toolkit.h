// A toolkit for tests: expects dialogs in order with their exact texts, answers them, replays
// given random numbers, and records beeps, clipboard texts, help requests and the end.
// In answering mode it answers unscripted dialogs by itself, for code run without a script: the
// crash child, the hostile-file table, the fuzz targets and the benchmarks.
// Qt Core only: a mismatch goes to reportScriptMismatch(), a Qt Test failure in the test programs
// and an abort elsewhere (the library each one links decides).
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

// Defined once for Qt Test programs and once for the fuzz targets and the benchmarks.
void reportScriptMismatch(const QString& message);

class ScriptedToolkit : public Toolkit {
public:
    // Answering: a dialog with none queued takes Yes or Ok, `retryAnswer` where Retry is offered,
    // and `typed` in an input box; random numbers with none queued follow a fixed sequence spread
    // over [0, 1), so runs repeat exactly and every word can be drawn.
    enum Mode { Scripted, Answering };
    explicit ScriptedToolkit(Mode mode = Scripted);
    ~ScriptedToolkit() override;

    // Queue the next dialog the code under test must show.
    ScriptedToolkit& expectMessage(const QString& text, const QString& title, Buttons buttons, Icon icon, Answer answer,
        std::function<void()> during = {});
    ScriptedToolkit& expectInput(
        const QString& prompt, const QString& title, const QString& entered, std::function<void()> during = {});
    // Random numbers to hand out, in order; running out fails the test.
    ScriptedToolkit& queueRandom(std::initializer_list<double> values);
    void queueRandom(const QList<double>& values);

    Answer messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    // Answers as a line edit of maxLength characters would: a longer typed text is cut there.
    QString inputBox(const QString& prompt, const QString& title, int maxLength = kInputBoxLength) override;
    // Answers with the next of chosenFiles (empty when none is left, as a cancelled dialog).
    QString chooseFileToOpen(const QString& title, const QString& filter) override;
    // The same for a file to write; the dialog is logged as "title|filter|suggested".
    QString chooseFileToSave(const QString& title, const QString& filter, const QString& suggested) override;
    void beep() override { ++beeps; }
    void clearClipboard() override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() override { return clipboard; }
    void seedRandom() override { ++seeds; }
    double random() override;
    [[noreturn]] void endNow() override;
    bool openHelp(const QString& file, int command) override;
    bool startProgram(const QString& path, const QStringList& arguments = {}) override;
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
    QList<int> inputLengths; // the bound of every input box shown, in order
    QStringList startedPrograms;
    QList<QStringList> startedArguments; // the arguments of each, in the same order
    QStringList chosenFiles; // the answers of the file dialogs to come, in order
    QStringList fileDialogs; // "title|filter" of every file dialog shown
    QList<QPair<QString, int>> helpRequests;
    bool helpResult = false;
    QStringList existingFiles; // what fileExists answers true for
    bool startResult = false;
    QString speechReason; // what speechUnavailable() answers: empty, a word can be said
    QStringList spoken; // every text given to speak(), in order
    // Answering mode's answers.
    Answer retryAnswer = Answer::Cancel;
    QString typed;
    // When set, random() falls back to this once the queue is empty instead of failing.
    std::function<double()> randomFallback;

private:
    void mismatch(const QString& message);
    Answer answerUnscripted(Buttons buttons) const;

    Mode m_mode;
    quint32 m_sequence = 0;
    std::deque<ExpectedDialog> m_dialogs;
    std::deque<double> m_randoms;
};

} // namespace kuru::test
