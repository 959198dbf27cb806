// kurumina-edit --import FILE --to SET: a new set from any file the editor brings in, added at the
// end of 問題.txt, saved through the editor's own path (the set file's writer and the follow-up's
// saves), without a window.
#pragma once

#include <QString>

namespace kuru::edit {

struct CommandImport {
    int status = 0; // 0 made, 1 the file or the folder failed, 2 the name cannot be used
    QString message; // Japanese, one line: what was made, or why not
    QString english; // the same in English, for a failure's second half
};

// In a KVTML file the English language gives the words and the first other one the meanings (the
// first two when none is English); the heading line is the two languages' names, or the file's
// title. A CSV or TSV file's first row becomes the heading when it names the columns. Rows with an
// empty word or meaning are left out and counted; a set that Shift_JIS cannot hold is saved as
// UTF-8, as the editor offers.
CommandImport importToNewSet(const QString& path, const QString& setName);

} // namespace kuru::edit
