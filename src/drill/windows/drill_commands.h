// The drill window's commands as one table: where each sits (menu item, toolbar button or both),
// how it looks, and in which state of the drill it can be used. The window builds its menus, its
// toolbar and its enabled states from this table and runs a command through one `execute`, whose
// cases stand beside the table in drill_commands.cpp.
#pragma once

#include <QAction>

#include <span>

namespace kuru::drill {

class メインフォーム;

enum class DrillCommand {
    None, // a separator
    ReLogin,
    EndDrill,
    CopyWord,
    CopyRange,
    Skip,
    Shuffle,
    ShowAchievement,
    ChangeSet,
    ResetAllLevels,
    RaiseLevel,
    LowerLevel,
    MarkCaution,
    SpeakWord,
    SpeakOnQuestion,
    ToggleMode,
    Range,
    History,
    OpenEditor,
    Help,
    About,
    Count, // the number of commands; stays last
};

// The menus of the drill window, in the order of the menu bar; Level is the submenu of Settings.
enum class DrillMenu { File, Edit, Question, Settings, Level, Other };

// When a menu item or toolbar button is enabled. Each rule is applied when its state changes and
// leaves the control alone otherwise, so the two states and the levelling mode never overwrite
// each other's controls.
enum class Enabled {
    Always,
    InQuestion, // in the question state, off in the answer state
    InAnswer, // in the answer state, off in the question state
    InManualMode, // while the learner sets the levels by hand
};

struct DrillCommandRow {
    DrillCommand command;
    // The menu item: its menu, its member of the window (only the long-standing items have one; every
    // item is also reached by its command), object name and caption (with the access key after
    // "&"). A row without a menu item has no caption; a separator row of a menu has a caption of "-".
    DrillMenu menu;
    QAction* メインフォーム::*item;
    const char* itemName;
    const char* caption;
    Enabled itemEnabled;
    const char* shortcut; // nullptr: none; in the form QKeySequence reads, e.g. "Ctrl+L"
    // The toolbar button: its place in Buttons (from 1, 0 for none), its picture under
    // images/toolbar_<picture>.svg (nullptr for a separator) and tool tip.
    int button;
    const char* picture;
    const char* toolTip;
    Enabled buttonEnabled;
    // A click on the button acts only while the row's menu item is enabled.
    bool buttonNeedsItem;
};

std::span<const DrillCommandRow> drillCommands();
// The row of a toolbar button, or nullptr for a place that holds none.
const DrillCommandRow* drillCommandAtButton(int button);
// The place in the toolbar of a command's button, from the table; 0 for a command without one.
int toolbarPlace(DrillCommand command);
// The highest place in the toolbar that the table fills.
int lastToolbarPlace();

} // namespace kuru::drill
