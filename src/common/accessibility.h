// Accessible names for the controls of both programs' windows, so a screen reader can say what each
// control is and read the question, the answer and the counters.
#pragma once

#include <QString>

#include <initializer_list>
#include <utility>

class QWidget;

namespace kuru {

// A control whose text changes (a question line, a counter panel) or that shows only a picture is
// named by its role, looked up by the control's design name (objectName).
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

} // namespace kuru
