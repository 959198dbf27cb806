// The game's word table: loads a set's word list and draws three-choice questions from it.
#pragma once

#include "word_list.h"

#include <QString>
#include <QtGlobal>

#include <array>

namespace kuru {
class Toolkit;
}

namespace kuru::jump {

// What the question draw shows: the window caption, the word and the three meanings.
class WordTableView {
public:
    virtual ~WordTableView() = default;
    virtual void showCaption(const QString& caption) = 0;
    virtual void showWord(const QString& word) = 0; // Label1
    virtual void showChoice(int position, const QString& meaning) = 0; // Label2(position), 0 at the top
};

// The word list of one game and the question draw over it; it does not judge answers.
class WordTable {
public:
    static constexpr int Capacity = kWordListCapacity; // record indices 0 to 500

    std::array<QString, Capacity> Words;
    std::array<QString, Capacity> Meanings;
    std::array<QString, Capacity> Unasked; // "True" or "False"
    qint16 CurrentIndex = 0;
    qint16 LastIndex = 0;
    qint16 CorrectPos = 0;

    // Reads "<setName>.csv" (Shift_JIS or UTF-8); throws FileFailure (9 past 501 records, or the
    // reader's numbers, 321 for a UTF-16 file).
    void LoadWords(const QString& setName);

    // Loads the set and checks that it can give questions; an empty text when the game may start,
    // otherwise the message that tells the player why not.
    QString prepare(const QString& setName);

    // Whether records 1 to LastIndex hold at least three different meaning texts, without which
    // every layout would be discarded.
    bool canAsk() const;

    void NextQuestion(Toolkit& toolkit, qint32 score, WordTableView& view);

private:
    bool LayOutChoices(int p, int k, Toolkit& toolkit, WordTableView& view);
    bool anyUnasked() const;
    void renew();
};

} // namespace kuru::jump
