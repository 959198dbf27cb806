#include "edit_app.h"

#include "class_window.h"
#include "editor_window.h"

namespace kuru::edit {

EditApp::EditApp(Toolkit& tk)
    : toolkit(tk)
    , program(tk)
    , editor(program, [this] { return std::make_unique<EditorWindow>(*this); })
    , classes(program, [this] { return std::make_unique<ClassWindow>(*this); })
{
}

EditApp::~EditApp() = default;

void EditApp::start()
{
    program.handle([this] { editor.show(); });
}

} // namespace kuru::edit
