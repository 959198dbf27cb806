// The editor's run: its toolkit, the program of its handlers, and its one window.
#pragma once

#include "window_registry.h"

namespace kuru::edit {

class ClassWindow;
class EditorWindow;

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

    void start();
};

} // namespace kuru::edit
