#include "word_table.h"

#include "name_rules.h"
#include "records.h"
#include "toolkit.h"
#include "word_list.h"

#include <QSet>

namespace kuru::jump {

namespace {

const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");

} // namespace

void WordTable::LoadWords(const QString& setName)
{
    WordListReader file;
    file.open(setName);
    CurrentIndex = 0;
    while (!file.atEnd()) {
        Words[CurrentIndex] = file.readWord();
        Meanings[CurrentIndex] = file.readMeaning();
        Unasked[CurrentIndex] = kTrue;
        ++CurrentIndex;
    }
    file.close();
    --CurrentIndex;
    LastIndex = CurrentIndex;
}

// Lists that cannot give a question are refused here, before the game starts, because the draw
// itself would otherwise search forever for a word or for two different wrong meanings.
QString WordTable::prepare(const QString& setName)
{
    if (!isSafeNamePart(setName))
        return refusedSetNameText(setName);
    try {
        LoadWords(setName);
    } catch (const FileFailure& failed) {
        return wordListTrouble(wordListFileName(setName), failed.number);
    }
    if (!canAsk())
        return QStringLiteral("この問題では出題できません（意味の違う単語が３つ以上必要です）。");
    return {};
}

bool WordTable::canAsk() const
{
    QSet<QString> different;
    for (int i = 1; i <= LastIndex && i < Capacity; ++i) {
        different.insert(Meanings[i]);
        if (different.size() >= 3)
            return true;
    }
    return false;
}

bool WordTable::anyUnasked() const
{
    for (int i = 1; i <= LastIndex; ++i)
        if (Unasked[i] != kFalse)
            return true;
    return false;
}

// Once every word of the list has been asked, a new round through the same words begins, so a
// short list keeps the game going instead of leaving the draw without a word.
void WordTable::renew()
{
    for (int i = 0; i <= LastIndex; ++i)
        Unasked[i] = kTrue;
}

void WordTable::NextQuestion(Toolkit& toolkit, qint32 score, WordTableView& view)
{
    if (!canAsk())
        return;
    // A discarded layout starts the whole question again; a loop rather than a nested call keeps a
    // long run of discards from deepening the stack.
    for (;;) {
        view.showCaption(QStringLiteral("Your score   ") + QString::number(score) + QStringLiteral(" point"));
        if (!anyUnasked())
            renew();
        int k = 0;
        do {
            k = qMin(drawOneTo(toolkit, LastIndex), int(LastIndex));
        } while (Unasked[k] == kFalse);
        CurrentIndex = qint16(k);
        view.showWord(Words[k]);
        const int p = qBound(0, int(toolkit.random() * 3), 2);
        CorrectPos = qint16(p);
        if (LayOutChoices(p, k, toolkit, view)) {
            Unasked[k] = kFalse;
            return;
        }
    }
}

bool WordTable::LayOutChoices(int p, int k, Toolkit& toolkit, WordTableView& view)
{
    QString Choice[3];
    for (int n = 1; n <= 2; ++n)
        Choice[n] = Meanings[qMin(drawOneTo(toolkit, LastIndex), int(LastIndex))];
    if (Meanings[k] == Choice[1] || Choice[1] == Choice[2] || Meanings[k] == Choice[2])
        return false;

    QString labels[3];
    labels[p] = Meanings[k];
    int next = 1;
    for (int position = 0; position < 3; ++position)
        if (position != p)
            labels[position] = Choice[next++];
    for (int position = 0; position < 3; ++position)
        view.showChoice(position, labels[position]);
    return true;
}

} // namespace kuru::jump
