// The editor's run: its toolkit, the program of its handlers, and its one window.
#pragma once

#include "window_registry.h"

namespace kuru::edit {

class ClassWindow;
class EditorWindow;

// The editor's help in the working folder, opened by F1.
inline constexpr char kEditorHelpFile[] = "問題集エディター.hlp";

class EditApp {
public:
    explicit EditApp(Toolkit& toolkit);
    ~EditApp();
    EditApp(const EditApp&) = delete;
    EditApp& operator=(const EditApp&) = delete;

    Toolkit& toolkit;
    Program program;
    FormSlot<EditorWindow> editor;
    FormSlot<ClassWindow> classes; // opened from the editor's menu, closed with it
    // The set to open at the start (--set, as the drill starts the editor); empty: the one last open.
    QString startSet;

    void start();
};

} // namespace kuru::edit
