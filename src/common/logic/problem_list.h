// The problem list "問題.txt" that both programs offer their sets from, and the plain field lists
// it shares its reading with.
#pragma once

#include "records.h"

#include <QString>
#include <QStringList>

namespace kuru {

inline constexpr const char* kProblemListFile = "問題.txt";

// Reads every field of a list file, in order; an empty file gives an empty list. Throws FileFailure.
// A list the programs also write is read as Shift_JIS only.
QStringList readNameList(const QString& fileName, RecordReader::Decoding decoding = RecordReader::Decoding::ShiftJis);

// The sets of the problem list, and a message for the learner when it is missing, empty or
// unreadable (then the list is empty, so nothing can be selected).
struct ProblemList {
    QStringList sets;
    QString trouble;
};
ProblemList readProblemList();

// The bytes of the list as the programs write it: one quoted name a line, Shift_JIS, CR LF. Throws
// FileFailure 5 for a name the list cannot hold.
QByteArray problemListBytes(const QStringList& names);

} // namespace kuru
