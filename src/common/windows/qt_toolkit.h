// The real toolkit over Qt: message boxes, the input box, beep, clipboard, random numbers, the end.
#pragma once

#include "toolkit.h"

#include <functional>
#include <memory>
#include <random>

class QApplication;

namespace kuru {

class EnglishVoice;

class QtToolkit : public Toolkit {
public:
    QtToolkit();
    ~QtToolkit() override;

    Answer messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, int maxLength = kInputBoxLength) override;
    QString chooseFileToOpen(const QString& title, const QString& filter) override;
    QString chooseFileToSave(const QString& title, const QString& filter, const QString& suggested) override;
    void beep() override;
    void clearClipboard() override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() override;
    void seedRandom() override;
    double random() override;
    [[noreturn]] void endNow() override;
    bool openHelp(const QString& file, int command) override;
    bool startProgram(const QString& path, const QStringList& arguments = {}) override;
    bool fileExists(const QString& path) override;
    // The engine is loaded at the first question, not at start-up.
    QString speechUnavailable() override;
    void speak(const QString& text) override;

    // The program that has a help viewer installs it here; without one, openHelp fails quietly.
    std::function<bool(const QString& file, int command)> helpViewer;

private:
    std::mt19937_64 m_random;
    std::unique_ptr<EnglishVoice> m_voice;
};

// What every program's application needs before its first window: Qt's own texts in Japanese.
void prepareApplication(QApplication& app);

} // namespace kuru
