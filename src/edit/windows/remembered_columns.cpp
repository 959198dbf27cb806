// The columns chosen for rows of more than two columns, kept in the editor's memory file for the
// next paste or file, in this run and the next.
#include "editor_memory.h"
#include "import_preview.h"
#include "word_set_panel.h"

namespace kuru::edit {

TableChoice WordSetPanel::rememberedColumns() const
{
    const EditorMemory memory = readEditorMemory();
    TableChoice choice;
    if (memory.wordColumn >= 0 && memory.meaningColumn >= 0) {
        choice.wordColumn = memory.wordColumn;
        choice.meaningColumn = memory.meaningColumn;
    }
    return choice;
}

void WordSetPanel::rememberColumns(const TableChoice& chosen)
{
    EditorMemory memory = readEditorMemory();
    if (memory.wordColumn == chosen.wordColumn && memory.meaningColumn == chosen.meaningColumn)
        return;
    memory.wordColumn = chosen.wordColumn;
    memory.meaningColumn = chosen.meaningColumn;
    writeEditorMemory(memory);
}

} // namespace kuru::edit
