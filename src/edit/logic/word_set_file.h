// A problem set's word list as the editor holds it, its reading and writing through the record
// reader and writer, and the check of what the file format cannot hold, made before saving so that
// nothing is lost at saving.
#pragma once

#include "word_import.h"

#include <QList>
#include <QString>

namespace kuru::edit {

struct WordSet {
    WordRow heading; // the list's first line, never asked
    QList<WordRow> words; // at most kMostWords to be saved
    bool utf8 = false; // a set that came in as UTF-8 stays UTF-8
};

// A set the editor makes: its heading line ("英単語", "意味") and no words yet.
WordSet newWordSet();

// "<name>.csv" in the working folder, read as both programs read it (Shift_JIS or UTF-8, field by
// field, two fields a word). A last word without its meaning gets an empty one, and a list longer
// than the programs take is read whole, so that the editor can mend what the programs refuse.
// Throws kuru::FileFailure: 52 for a name that cannot be a file name, else the reader's numbers.
WordSet readWordSet(const QString& setName);

// Writes the set in one atomic, checked replacement (the record writer), every field quoted, CR LF,
// Shift_JIS or UTF-8 as the set says. Throws kuru::FileFailure: 52 for a name that cannot be a file
// name, 9 for more than kMostWords words, 5 for a text the file cannot hold (checkWordSet says
// which beforehand), else the writer's numbers. On any failure the old file stays as it was.
void writeWordSet(const QString& setName, const WordSet& set);
// The bytes writeWordSet writes, for a list saved as one step of a larger change; throws as it does.
QByteArray wordSetBytes(const WordSet& set);

struct SaveProblem {
    enum class Kind {
        DoubleQuote,
        TooManyLines,
        NotShiftJis,
        EmptyWord,
        EmptyMeaning,
        BadSetName,
        ControlCharacter,
        LineTooLong, // longer than the programs read a line
    };
    Kind kind;
    int row; // index into words, -1 for the heading, -2 for the set itself; TooManyLines gives the
             // first word that does not fit (kMostWords)
    QString message; // Japanese
};

// The characters of a text that code page 932 has no code for, each once, in order.
QString charactersBeyondShiftJis(const QString& text);

// The text with the characters that Japanese input on today's systems types but code page 932
// spells differently (the wave dash 〜, the minus sign −, ¢ £ ¬ ¥ ‖ — ‾) changed into the look-alikes
// that code page 932 holds (～ － ￠ ￡ ￢ ￥ ∥ ― ￣); every other character stays.
QString withShiftJisLookalikes(const QString& text);

// Everything in the set that its file cannot hold or that no learner could be asked, in order: the
// set's name first, then the heading, then the words. An empty list means the set can be saved.
// NotShiftJis comes only for a Shift_JIS set (the person may then choose UTF-8 instead).
QList<SaveProblem> checkWordSet(const QString& setName, const WordSet& set);

} // namespace kuru::edit
