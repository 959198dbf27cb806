// One undoable change given as its two directions.
#pragma once

#include <QUndoCommand>

#include <functional>

namespace kuru::edit {

class UndoStep : public QUndoCommand {
public:
    UndoStep(const QString& text, std::function<void()> redoIt, std::function<void()> undoIt)
        : QUndoCommand(text)
        , m_redo(std::move(redoIt))
        , m_undo(std::move(undoIt))
    {
    }
    void redo() override { m_redo(); }
    void undo() override { m_undo(); }

private:
    std::function<void()> m_redo;
    std::function<void()> m_undo;
};

} // namespace kuru::edit
