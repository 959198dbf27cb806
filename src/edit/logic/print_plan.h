// What the editor prints of a set, before anything is drawn: a list, a test in versions of their own
// order with its answer key, or flash cards; the paper; and the order of each version, which comes
// from its seed alone, so a version printed again from its seed is the same sheet.
#pragma once

#include "word_import.h"

#include <QList>
#include <QString>

namespace kuru::edit {

enum class PrintKind { List, Test, Cards };
enum class BlankSide { Meaning, Word }; // the column a test leaves for the learner to fill
enum class PaperSize { A4, B4, Letter };

inline constexpr int kMostVersions = 99;

struct PrintRequest {
    QString setName;
    WordRow heading;
    QList<WordRow> words;
    PrintKind kind = PrintKind::List;
    BlankSide blank = BlankSide::Meaning;
    int versions = 1; // tests only
    quint32 seed = 1; // the first version's; version n has seed + n - 1
    PaperSize paper = PaperSize::A4;
};

// One version of a test: its seed and the words in its order.
struct TestVersion {
    int number = 1; // from 1
    quint32 seed = 0;
    QList<WordRow> words;
};

// The positions 0 .. count - 1 in the order that `seed` gives, the same on every machine and run
// (a Fisher-Yates shuffle over the standard 32-bit Mersenne Twister, whose output C++ fixes).
QList<int> shuffledOrder(int count, quint32 seed);

// The versions a test request prints, each in the order of its own seed.
QList<TestVersion> testVersions(const PrintRequest& request);

// The two sides of the cards on one sheet, laid out for a double-sided print flipped on the long
// edge: the back of the card in row r, column c stands in row r, column (columns - 1 - c).
struct CardSheet {
    QList<WordRow> cards; // row by row, at most columns * rows
};
inline constexpr int kCardColumns = 2;
inline constexpr int kCardRows = 5;
QList<CardSheet> cardSheets(const QList<WordRow>& words);
// The place on the back of the card at `index` of a sheet.
int backIndex(int index);

// The words of the paper sizes, for the choice and the command line ("A4", "B4", "Letter").
QString paperName(PaperSize paper);
bool paperFromName(const QString& name, PaperSize& paper);

} // namespace kuru::edit
