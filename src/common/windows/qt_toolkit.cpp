#include "qt_toolkit.h"

#include "english_voice.h"
#include "qt_texts.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

extern char** environ; // the environment a started program inherits

namespace kuru {

namespace {

// Keeps a question without a cancel open until one of its buttons is pressed: Escape and the
// window's close request are swallowed.
class NoCancel : public QObject {
public:
    explicit NoCancel(QMessageBox& box)
        : QObject(&box)
    {
        connect(&box, &QMessageBox::buttonClicked, this, [this] { m_answered = true; });
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            return true;
        if (event->type() == QEvent::Close && !m_answered) {
            event->ignore();
            return true;
        }
        return false;
    }

private:
    bool m_answered = false;
};

} // namespace

QtToolkit::QtToolkit()
    : m_random(std::random_device {}())
{
}

QtToolkit::~QtToolkit() = default;

namespace {

QMessageBox::Icon boxIcon(Icon icon)
{
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::Critical:
        return QMessageBox::Critical;
    case Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The buttons of a message box that tell its answer apart; the first is its default.
struct AnswerButtons {
    QPushButton* first = nullptr;
    QPushButton* yes = nullptr;
    QPushButton* retry = nullptr;
    QPushButton* discard = nullptr;
};

AnswerButtons addButtons(QMessageBox& box, Buttons buttons)
{
    // Explicit captions keep the Japanese texts and the Y/N access keys whatever translation loads.
    auto add = [&box](const char* caption, QMessageBox::ButtonRole role) {
        return box.addButton(QString::fromUtf8(caption), role);
    };
    AnswerButtons added;
    switch (buttons) {
    case Buttons::Ok:
        added.first = add("OK", QMessageBox::AcceptRole);
        box.setEscapeButton(added.first);
        break;
    case Buttons::YesNo:
        added.first = added.yes = add("はい(&Y)", QMessageBox::YesRole);
        box.setEscapeButton(add("いいえ(&N)", QMessageBox::NoRole));
        break;
    case Buttons::YesNoOnly:
        added.first = added.yes = add("はい(&Y)", QMessageBox::YesRole);
        add("いいえ(&N)", QMessageBox::NoRole);
        box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        new NoCancel(box);
        break;
    case Buttons::RetryCancel:
        added.first = added.retry = add("再試行(&R)", QMessageBox::AcceptRole);
        box.setEscapeButton(add("キャンセル", QMessageBox::RejectRole));
        break;
    case Buttons::SaveDiscardCancel:
        added.first = added.yes = add("保存する(&S)", QMessageBox::AcceptRole);
        added.discard = add("保存しない(&N)", QMessageBox::DestructiveRole);
        box.setEscapeButton(add("キャンセル", QMessageBox::RejectRole));
        break;
    }
    return added;
}

Answer answerOf(Buttons buttons, const AnswerButtons& added, const QAbstractButton* pressed)
{
    switch (buttons) {
    case Buttons::Ok:
        return Answer::Ok;
    case Buttons::YesNo:
    case Buttons::YesNoOnly:
        return pressed == added.yes ? Answer::Yes : Answer::No;
    case Buttons::RetryCancel:
        return pressed == added.retry ? Answer::Retry : Answer::Cancel;
    case Buttons::SaveDiscardCancel:
        return pressed == added.yes ? Answer::Yes : pressed == added.discard ? Answer::No : Answer::Cancel;
    }
    return Answer::Ok;
}

} // namespace

Answer QtToolkit::messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    QMessageBox box;
    box.setWindowTitle(title);
    // Texts often carry a name from a file or a person, which must never be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.setIcon(boxIcon(icon));
    const AnswerButtons added = addButtons(box, buttons);
    box.setDefaultButton(added.first);
    box.exec();
    return answerOf(buttons, added, box.clickedButton());
}

QString QtToolkit::inputBox(const QString& prompt, const QString& title, int maxLength)
{
    QInputDialog dialog;
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setInputMode(QInputDialog::TextInput);
    // The line edit exists once the mode is text; the bound holds for typing and pasting alike.
    if (auto* edit = dialog.findChild<QLineEdit*>())
        edit->setMaxLength(maxLength);
    dialog.setOkButtonText(QStringLiteral("OK"));
    dialog.setCancelButtonText(QString::fromUtf8("キャンセル"));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.textValue();
}

QString QtToolkit::chooseFileToOpen(const QString& title, const QString& filter)
{
    QFileDialog dialog(QApplication::activeWindow(), title, QDir::currentPath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    prepareFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString QtToolkit::chooseFileToSave(const QString& title, const QString& filter, const QString& suggested)
{
    QFileDialog dialog(QApplication::activeWindow(), title, QDir::currentPath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(suggested);
    prepareFileDialog(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void QtToolkit::beep()
{
    QApplication::beep();
}

void QtToolkit::clearClipboard()
{
    QGuiApplication::clipboard()->clear();
}

void QtToolkit::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString QtToolkit::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

void QtToolkit::seedRandom()
{
    m_random.seed(quint64(QDateTime::currentMSecsSinceEpoch()));
}

double QtToolkit::random()
{
    // 53 random bits give every double of [0, 1) on the grid 2^-53, never 1 itself.
    return double(m_random() >> 11) * 0x1.0p-53;
}

void QtToolkit::endNow()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

bool QtToolkit::openHelp(const QString& file, int command)
{
    return helpViewer ? helpViewer(file, command) : false;
}

bool QtToolkit::startProgram(const QString& path, const QStringList& arguments)
{
    // The programs ignore SIGXFSZ so that a file-size limit fails a save instead of ending them
    // (see Termination); a program they start gets the default back, as it would from a shell.
    // QProcess::startDetached cannot do that (it runs no child modifier), so the start is spawned here.
    QByteArray program = QFile::encodeName(path);
    posix_spawnattr_t attributes;
    if (::posix_spawnattr_init(&attributes) != 0)
        return false;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGXFSZ);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    // A session of its own, as a detached start: it outlives this program and its terminal.
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID);
    QList<QByteArray> encoded { program };
    for (const QString& argument : arguments)
        encoded << argument.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& each : encoded)
        argv.push_back(each.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, program.constData(), nullptr, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return false;
    // Nobody else waits for it: this thread takes its exit status when it ends, so no zombie stays.
    std::thread([pid] {
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) { }
    }).detach();
    return true;
}

bool QtToolkit::fileExists(const QString& path)
{
    return QFileInfo(path).isFile();
}

QString QtToolkit::speechUnavailable()
{
    if (!m_voice)
        m_voice = std::make_unique<EnglishVoice>();
    return m_voice->unavailable();
}

void QtToolkit::speak(const QString& text)
{
    if (speechUnavailable().isEmpty())
        m_voice->say(text);
}

void prepareApplication(QApplication& app)
{
    installJapaneseQtTexts(app);
}

} // namespace kuru
