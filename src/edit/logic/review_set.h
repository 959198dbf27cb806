// A new set of the words a class finds hardest, for going over them again, added at the end of
// "問題.txt" the way the editor saves a new set.
#pragma once

#include "class_record.h"
#include "word_set_file.h"

#include <QString>

namespace kuru::edit {

// The `count` hardest words of the set (hardest first) under the set's own heading; UTF-8 when a
// word needs it, as the editor would save it.
WordSet reviewSet(const ClassRecord& record, int set, int count);

// Writes the word list first (a new set, so nobody has levels to follow), then puts its name at
// the end of "問題.txt" through the follow-up's save, so every learner's files stay with their sets.
// When it was not made, nothing was left behind. Either way the message says what the teacher needs
// to know (empty when all went well).
struct AddedSet {
    bool made = false;
    QString message;
};
AddedSet addSetAtEnd(const QString& name, const WordSet& set);

} // namespace kuru::edit
