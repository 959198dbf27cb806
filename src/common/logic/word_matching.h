// Finding the words of an edited word list again in the list as it was.
#pragma once

#include "word_list.h"

#include <QList>

namespace kuru {

// For every record of `after`, the index of the same word in `before`, or -1 for a new word.
// A word is found by word and meaning, then by the word alone, then by the meaning alone (a typo
// fixed in the word), each word of `before` used once, in order where one stands more than once.
// Record 0 (the heading, never asked) is always record 0.
QList<int> matchWords(const QList<WordRow>& before, const QList<WordRow>& after);

// The levels of a progress log written for `before`, moved to the records of `after`: a found word
// keeps its level, a new word (or one the log is too short for) gets 2, a removed word's level goes.
QList<qint16> followLevels(const QList<qint16>& levels, const QList<int>& matches);

} // namespace kuru
