// The word list of a problem set, "<set name>.csv", as the three programs hold it: its record, a
// word and its meaning, how many of them it may hold, and its reader (Shift_JIS or UTF-8).
#pragma once

#include "records.h"
#include "set_files.h"

#include <QString>

namespace kuru {

// One record of a word list: a line of the file, a row of the editor's table.
struct WordRow {
    QString word;
    QString meaning;
    friend bool operator==(const WordRow&, const WordRow&) = default;
};

// Lines a word list may hold (indices 0 to 500); the drill's deck and the game's table have this size.
inline constexpr int kWordListCapacity = 501;
// Words a set may hold: the first line is its heading, which is never asked.
inline constexpr int kMostWords = kWordListCapacity - 1;

// Reads a word list one field per call, so that a caller which retries a failed step (the drill's
// Retry) repeats only that field and never reads one twice. Every call may throw FileFailure.
class WordListReader {
public:
    // 53 when missing, 321 for a UTF-16 file, else the reader's numbers. The name is taken as it
    // is: the caller has checked it with isSafeNamePart.
    void open(const QString& setName);
    bool atEnd() const { return m_reader.atEnd(); }
    // The next record's word; 9 when the list already gave kWordListCapacity records.
    QString readWord();
    // That record's meaning; the record counts once this has been read.
    QString readMeaning();
    void close() { m_reader.close(); }
    int records() const { return m_records; }

private:
    RecordReader m_reader;
    int m_records = 0;
};

// The learner's message for a word list that failed with this number: missing, saved as UTF-16,
// too many records, no regular file, too large, or any other failure with its number.
QString wordListTrouble(const QString& fileName, int failureNumber);

} // namespace kuru
