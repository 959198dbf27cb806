// What the editor remembers between its runs in one working folder: the set it had open, and the
// columns the teacher chose for rows of more than two columns. It lives in the working folder
// ("エディター.txt") rather than in the account's settings, as the sets it names do: a class folder
// shared by several teachers, or copied to another machine, opens the set last worked on there.
#pragma once

#include <QString>
#include <QStringList>

namespace kuru::edit {

inline constexpr char kEditorMemoryFile[] = "エディター.txt";

struct EditorMemory {
    QString lastSet; // empty: none yet
    int wordColumn = -1; // the columns last chosen for pasted rows of more than two columns, -1: none
    int meaningColumn = -1;
};

// What the file says; anything unreadable or out of shape is forgotten, never an error: the file only
// spares the teacher a click.
EditorMemory readEditorMemory();
// Writes it; false when the folder would not take it (a read-only class folder), which costs nothing
// but the memory.
bool writeEditorMemory(const EditorMemory& memory);

// The set to open when the editor starts: the one asked for on the command line, else the one
// remembered, else the first of the list; empty when the list is empty. A name the list does not
// hold is passed over.
QString setToOpenAtStart(const QStringList& sets, const QString& asked, const QString& remembered);

} // namespace kuru::edit
