// The editor's own options: --set NAME opens a set at the start (the drill passes the set it drills);
// --pdf writes a set to PDF and --import FILE --to SET makes a new set, both without a window.
#pragma once

#include "command_line.h"

namespace kuru::edit {

// What the command line asks of the editor's window.
struct EditStart {
    QString set;
};

// Adds the editor's options and their reader to `identity`; the reader fills `start`, which must
// outlive the reading.
void addEditorOptions(ProgramIdentity& identity, EditStart& start);

} // namespace kuru::edit
