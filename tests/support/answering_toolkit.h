// A toolkit that answers every dialog by itself, for code driven without a script: the crash
// child, the fuzz targets and the hostile-file table.
#pragma once

#include "toolkit.h"

#include <QStringList>
#include <QtGlobal>

namespace kuru::test {

// Answers each message box with `retryAnswer` when it offers Retry, with Ok or Yes otherwise, and
// each input box with `typed`; records every dialog as "title|text"; its end at once throws
// ProgramEnded so the caller gets control back.
class AnsweringToolkit : public Toolkit {
public:
    Answer messageBox(const QString& text, Buttons buttons, Icon, const QString& title) override
    {
        dialogs << title + u'|' + text;
        switch (buttons) {
        case Buttons::RetryCancel:
            return retryAnswer;
        case Buttons::YesNo:
        case Buttons::YesNoOnly:
            return Answer::Yes;
        case Buttons::Ok:
            break;
        }
        return Answer::Ok;
    }
    QString inputBox(const QString& prompt, const QString& title) override
    {
        dialogs << title + u'|' + prompt;
        return typed;
    }
    void beep() override { ++beeps; }
    void clearClipboard() override { }
    void setClipboardText(const QString&) override { }
    void seedRandom() override { }
    // A fixed sequence spread over [0, 1), so runs repeat exactly and every word can be drawn.
    double random() override
    {
        m_next = m_next * 1664525u + 1013904223u;
        return double(m_next >> 8) / double(1u << 24);
    }
    [[noreturn]] void endNow() override
    {
        endedAtOnce = true;
        throw ProgramEnded {};
    }
    bool openHelp(const QString&, int) override { return false; }
    bool startProgram(const QString&) override { return false; }
    bool fileExists(const QString&) override { return false; }

    Answer retryAnswer = Answer::Cancel;
    QString typed;
    QStringList dialogs;
    int beeps = 0;
    bool endedAtOnce = false;

private:
    quint32 m_next = 0;
};

} // namespace kuru::test
