#include "edit_app.h"

#include "editor_window.h"

namespace kuru::edit {

EditApp::EditApp(Toolkit& tk)
    : toolkit(tk)
    , program(tk)
    , editor(program, [this] { return std::make_unique<EditorWindow>(*this); })
{
}

EditApp::~EditApp() = default;

void EditApp::start()
{
    program.handle([this] { editor.show(); });
}

} // namespace kuru::edit
