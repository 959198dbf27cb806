// Accessible names for the controls of both programs' windows, so a screen reader can say what each
// control is and read the question, the answer and the counters.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <utility>

class QWidget;

namespace kuru {

// A control whose text changes (a question line, a counter panel) or that shows only a picture is
// named by its role, looked up by the control's object name.
using AccessibleRole = std::pair<const char*, const char*>;

// Gives every control of the window that has no accessible name yet one: the roles given first;
// then a button its caption without the "&" of its access key (or its tool tip when it has no
// caption), a frame its title, any other control its tool tip. A label without a role is read by its
// current text. A label named by a role keeps offering its current text as its description, so the
// reader says both what the line is and what it shows.
// Called once at the end of a window's construction.
void nameControls(QWidget* window, std::initializer_list<AccessibleRole> roles = {});

// True for the widgets that count as controls: what a person reads or works with. The inner parts
// of a composite control (the editor of a spin box, the scroll bars of a list) are not controls.
bool isAccessibleControl(const QWidget* widget);

// A caption without the "&" that marks its access key ("&&" stands for one "&").
QString withoutAccessKey(const QString& caption);

// Says a text through the screen reader while the keyboard stays where it is. Qt 6.4 has no
// announcement call, so the text becomes the accessible description of the window's focused
// control (the window itself when no control inside it has the focus): a screen reader speaks a
// description change of the focused object at once, and speaks the description with the control
// when the focus comes to it, so the text is never lost and never said twice. A control keeps the
// text only while it is the one that speaks: the next announcement of the window gives the earlier
// control its own description back.
class Announcer {
public:
    // Sees every announcement (the window and the text), for tests; an empty one stops seeing.
    using Recorder = std::function<void(const QWidget* window, const QString& text)>;
    static void setRecorder(Recorder recorder);

    // Says text now through the window's focused control. Call it after the focus has moved, so
    // that the moving focus does not say the earlier text once more.
    static void say(QWidget* window, const QString& text);
    // The control that speaks for the window: its focused control, or the window itself.
    static QWidget* speaker(QWidget* window);
};

} // namespace kuru
