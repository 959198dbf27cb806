// The one door to blocking or outside things: dialogs, beep, clipboard, random numbers, the end.
#pragma once

#include <QString>
#include <QStringList>

namespace kuru {

// YesNoOnly is for a question whose No ends or loses something: it has no cancel, so Escape and the
// close button do nothing there instead of answering No. SaveDiscardCancel asks about unsaved
// changes: 保存する answers Yes, 保存しない No, キャンセル (and Escape) Cancel.
enum class Buttons { Ok, YesNo, RetryCancel, YesNoOnly, SaveDiscardCancel };
enum class Icon { None, Information, Question, Critical };
enum class Answer { Ok, Yes, No, Retry, Cancel };

// The most characters an input box takes when its caller gives no bound of its own: a line
// edit's own bound.
inline constexpr int kInputBoxLength = 32767;

// Thrown by a toolkit whose "end at once" cannot stop the process (the scripted one in tests),
// and caught at the outermost event handler, so no further handler code runs after the end.
struct ProgramEnded { };

// The parts of the door, each small enough that a fake of one part stays small. A new outside
// service is one more part: its interface here, one more base of Toolkit, and its overrides in the
// Qt toolkit and the scripted one.

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Blocks until answered; the first button is the default one.
    virtual Answer messageBox(const QString& text, Buttons buttons, Icon icon, const QString& title) = 0;
    // The text typed, empty when cancelled; the box takes no more than maxLength characters.
    virtual QString inputBox(const QString& prompt, const QString& title, int maxLength = kInputBoxLength) = 0;
    // A file chosen to open, empty when cancelled. `filter` is in the file dialog's form
    // ("単語の一覧 (*.csv *.txt)").
    virtual QString chooseFileToOpen(const QString& title, const QString& filter) = 0;
    // A file name chosen to write, `suggested` offered first; empty when cancelled. Writing over a
    // file that is there is asked about by the dialog itself.
    virtual QString chooseFileToSave(const QString& title, const QString& filter, const QString& suggested) = 0;
};

class RandomNumbers {
public:
    virtual ~RandomNumbers() = default;
    virtual void seedRandom() = 0; // from the clock
    virtual double random() = 0; // uniform in [0, 1)
};

class DesktopServices {
public:
    virtual ~DesktopServices() = default;
    virtual void beep() = 0;

    virtual void clearClipboard() = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() = 0;

    // Ends the program at once: no further handler runs, unload handlers included.
    [[noreturn]] virtual void endNow() = 0;

    // Opens a help file in the given view; false when that cannot be done.
    virtual bool openHelp(const QString& file, int command) = 0;
    // Starts another program in a normal window, with its arguments; false when it cannot be started.
    virtual bool startProgram(const QString& path, const QStringList& arguments = {}) = 0;
    virtual bool fileExists(const QString& path) = 0;

    // Saying an English word aloud. speechUnavailable() is empty when a word can be said, otherwise
    // the reason it cannot, in words for the learner; speak() returns at once, the voice goes on by
    // itself and a word that cannot be said is dropped. A toolkit without speech says so.
    virtual QString speechUnavailable() { return QStringLiteral("読み上げの機能がありません"); }
    virtual void speak(const QString& text) { (void)text; }
};

// What the programs hold: one object offering every part.
class Toolkit : public Dialogs, public RandomNumbers, public DesktopServices { };

// Integer part of r * n + 1 for a fresh r: uniform over 1 to n.
int drawOneTo(Toolkit& toolkit, int n);

} // namespace kuru
