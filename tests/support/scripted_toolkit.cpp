#include "scripted_toolkit.h"

namespace kuru::test {

namespace {

QString describe(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
        return QStringLiteral("OK");
    case Buttons::YesNo:
        return QStringLiteral("YesNo");
    case Buttons::RetryCancel:
        return QStringLiteral("RetryCancel");
    case Buttons::YesNoOnly:
        return QStringLiteral("YesNoOnly");
    case Buttons::SaveDiscardCancel:
        return QStringLiteral("SaveDiscardCancel");
    }
    return {};
}

QString describe(Icon i)
{
    switch (i) {
    case Icon::None:
        return QStringLiteral("none");
    case Icon::Information:
        return QStringLiteral("information");
    case Icon::Question:
        return QStringLiteral("question");
    case Icon::Critical:
        return QStringLiteral("critical");
    }
    return {};
}

} // namespace

ScriptedToolkit::ScriptedToolkit(Mode mode)
    : m_mode(mode)
{
}

ScriptedToolkit::~ScriptedToolkit() = default;

void ScriptedToolkit::mismatch(const QString& message)
{
    if (failure.isEmpty())
        failure = message;
    reportScriptMismatch(message);
}

Answer ScriptedToolkit::answerUnscripted(Buttons buttons) const
{
    switch (buttons) {
    case Buttons::RetryCancel:
        return retryAnswer;
    case Buttons::YesNo:
    case Buttons::YesNoOnly:
    case Buttons::SaveDiscardCancel:
        return Answer::Yes;
    case Buttons::Ok:
        break;
    }
    return Answer::Ok;
}

ScriptedToolkit& ScriptedToolkit::expectMessage(
    const QString& text, const QString& title, Buttons buttons, Icon icon, Answer answer, std::function<void()> during)
{
    ExpectedDialog d;
    d.kind = ExpectedDialog::Message;
    d.text = text;
    d.title = title;
    d.buttons = buttons;
    d.icon = icon;
    d.answer = answer;
    d.during = std::move(during);
    m_dialogs.push_back(std::move(d));
    return *this;
}

ScriptedToolkit& ScriptedToolkit::expectInput(
    const QString& prompt, const QString& title, const QString& entered, std::function<void()> during)
{
    ExpectedDialog d;
    d.kind = ExpectedDialog::Input;
    d.text = prompt;
    d.title = title;
    d.typed = entered;
    d.during = std::move(during);
    m_dialogs.push_back(std::move(d));
    return *this;
}

ScriptedToolkit& ScriptedToolkit::queueRandom(std::initializer_list<double> values)
{
    for (double v : values)
        m_randoms.push_back(v);
    return *this;
}

void ScriptedToolkit::queueRandom(const QList<double>& values)
{
    for (double v : values)
        m_randoms.push_back(v);
}

Answer ScriptedToolkit::messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    dialogLog << title + u'|' + text;
    const QString shown
        = QStringLiteral("message \"%1\" titled \"%2\" (%3, %4)").arg(text, title, describe(buttons), describe(icon));
    if (m_dialogs.empty()) {
        if (m_mode == Answering)
            return answerUnscripted(buttons);
        mismatch(QStringLiteral("unexpected ") + shown);
        return buttons == Buttons::YesNo || buttons == Buttons::YesNoOnly              ? Answer::No
            : buttons == Buttons::RetryCancel || buttons == Buttons::SaveDiscardCancel ? Answer::Cancel
                                                                                       : Answer::Ok;
    }
    ExpectedDialog d = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    if (d.kind != ExpectedDialog::Message || d.text != text || d.title != title || d.buttons != buttons
        || d.icon != icon) {
        const QString expected = QStringLiteral("expected message \"%1\" titled \"%2\" (%3, %4), got ")
                                     .arg(d.text, d.title, describe(d.buttons), describe(d.icon));
        mismatch(expected + shown);
    }
    // A question without a cancel can only be answered by one of its two buttons.
    if (buttons == Buttons::YesNoOnly && d.answer != Answer::Yes && d.answer != Answer::No) {
        mismatch(QStringLiteral("a Yes/No-only question cannot be answered otherwise: ") + shown);
    }
    if (d.during)
        d.during();
    return d.answer;
}

QString ScriptedToolkit::inputBox(const QString& prompt, const QString& title, int maxLength)
{
    dialogLog << title + u'|' + prompt;
    inputLengths << maxLength;
    if (m_dialogs.empty() && m_mode == Answering)
        return typed.left(maxLength);
    if (m_dialogs.empty() || m_dialogs.front().kind != ExpectedDialog::Input || m_dialogs.front().text != prompt
        || m_dialogs.front().title != title) {
        mismatch(QStringLiteral("unexpected input box \"%1\" titled \"%2\"").arg(prompt, title));
        if (!m_dialogs.empty())
            m_dialogs.pop_front();
        return QString();
    }
    ExpectedDialog d = std::move(m_dialogs.front());
    m_dialogs.pop_front();
    if (d.during)
        d.during();
    return d.typed.left(maxLength);
}

QString ScriptedToolkit::chooseFileToOpen(const QString& title, const QString& filter)
{
    fileDialogs << title + u'|' + filter;
    return chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst();
}

QString ScriptedToolkit::chooseFileToSave(const QString& title, const QString& filter, const QString& suggested)
{
    fileDialogs << title + u'|' + filter + u'|' + suggested;
    return chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst();
}

void ScriptedToolkit::clearClipboard()
{
    ++clipboardClears;
    clipboard.clear();
}

void ScriptedToolkit::setClipboardText(const QString& text)
{
    clipboard = text;
}

double ScriptedToolkit::random()
{
    if (m_randoms.empty()) {
        if (randomFallback)
            return randomFallback();
        if (m_mode == Answering) {
            m_sequence = m_sequence * 1664525u + 1013904223u;
            return double(m_sequence >> 8) / double(1u << 24);
        }
        mismatch(QStringLiteral("ran out of random numbers"));
        return 0.0;
    }
    const double r = m_randoms.front();
    m_randoms.pop_front();
    return r;
}

void ScriptedToolkit::endNow()
{
    endedAtOnce = true;
    throw ProgramEnded {};
}

bool ScriptedToolkit::openHelp(const QString& file, int command)
{
    helpRequests.append({ file, command });
    return helpResult;
}

bool ScriptedToolkit::startProgram(const QString& path, const QStringList& arguments)
{
    startedPrograms << path;
    startedArguments << arguments;
    return startResult;
}

bool ScriptedToolkit::fileExists(const QString& path)
{
    return existingFiles.contains(path);
}

void ScriptedToolkit::speak(const QString& text)
{
    // Code that asks to speak while the speech is unavailable has a fault the log shows.
    spoken << (speechReason.isEmpty() ? text : QStringLiteral("(unavailable) ") + text);
}

} // namespace kuru::test
