#include "high_scores.h"

#include "follow_store.h"
#include "game_settings.h"
#include "lock_file.h"
#include "records.h"
#include "shared_folder.h"
#include "toolkit.h"

#include <climits>

namespace kuru::jump {

namespace {

const QString kNoName = QStringLiteral("名前なし");

// A file that cannot be written is told about and the game goes on: the writer replaces the
// file only when it is complete, so the old table stays whole for the next run.
void reportUnsaved(Toolkit& toolkit, const QString& fileName, int number)
{
    const QString refused = refusedFileText(fileName, number);
    toolkit.messageBox(refused.isEmpty() ? QStringLiteral("ハイスコアを保存できませんでした。(%1)").arg(number)
                                         : QStringLiteral("ハイスコアを保存できませんでした。") + refused,
        Buttons::Ok, Icon::Critical, QStringLiteral("エラー"));
}

} // namespace

void HighScoreTable::Open(Toolkit& toolkit, const GameSettings& settings, HighScoreView& view)
{
    const QString fileName = highScoreFileName(settings.SetIndex);
    try {
        try {
            readFile(fileName);
        } catch (const FileFailure& fault) {
            if (fault.number != failure::FileNotFound)
                throw;
            // Without a file on disk the default rows stand in memory; the closing tries again.
            if (createFile(toolkit, fileName))
                readFile(fileName);
        }
    } catch (const FileFailure& fault) {
        // A file that is no regular file or too large is named; the rest keep their numbered message.
        const QString refused = refusedFileText(fileName, fault.number);
        toolkit.messageBox(
            refused.isEmpty() ? QStringLiteral("予期せぬエラーの発生") + QString::number(fault.number) : refused,
            Buttons::Ok, Icon::Critical, QStringLiteral("エラー"));
        toolkit.endNow();
    }
    for (int r = 0; r < TableRows; ++r) {
        m_readNames[r] = Names[r];
        m_readScores[r] = Scores[r];
    }
    m_entered = false;
    ShowTable(0, view);
    CheckHighScore(toolkit, settings.Score, view);
    // A new score goes to the disk as soon as it has its name, not only when the window closes,
    // so a crash or a power cut while the table shows it does not take it away. This early save
    // asks and reports nothing: what it cannot do, the closing does as it always did, with its
    // question about another copy's lock and its report of a failed write.
    if (m_entered)
        saveTable(nullptr, fileName);
}

void HighScoreTable::readFile(const QString& fileName)
{
    RecordReader reader;
    reader.open(fileName);
    for (int r = 0; r < TableRows; ++r) {
        Names[r] = reader.readText();
        Scores[r] = reader.readInt32();
    }
    reader.close();
}

bool HighScoreTable::createFile(Toolkit& toolkit, const QString& fileName)
{
    for (int r = 0; r < TableRows; ++r) {
        Names[r] = kNoName;
        Scores[r] = 0;
    }
    return writeFile(&toolkit, fileName);
}

bool HighScoreTable::writeFile(Toolkit* toolkit, const QString& fileName)
{
    try {
        RecordWriter writer;
        writer.create(fileName);
        for (int r = 0; r < TableRows; ++r)
            writer.writeRecord({ storableName(Names[r]), Scores[r] });
        writer.close();
        return true;
    } catch (const FileFailure& fault) {
        if (toolkit)
            reportUnsaved(*toolkit, fileName, fault.number);
        return false;
    }
}

void HighScoreTable::CheckHighScore(Toolkit& toolkit, qint32 score, HighScoreView& view)
{
    const qint16 n = rowsBelow(score);
    if (n == 0)
        return;
    const QString name = AskName(toolkit);
    enter(n, name, score);
    m_entered = true;
    m_enteredName = name;
    m_enteredScore = score;
    ShowTable(n, view);
}

qint16 HighScoreTable::rowsBelow(qint32 score) const
{
    qint16 n = 0;
    for (int r = 0; r < TableRows; ++r)
        if (Scores[r] < score)
            ++n;
    return n;
}

void HighScoreTable::enter(qint16 n, const QString& name, qint32 score)
{
    if (n == 1) {
        Names[4] = name;
        Scores[4] = score;
    } else if (n > 1) {
        ShiftDown(n);
        Names[5 - n] = name;
        Scores[5 - n] = score;
    }
}

QString HighScoreTable::AskName(Toolkit& toolkit)
{
    return storableName(toolkit.inputBox(
        QStringLiteral("ハイスコアです！！名前を入力して下さい。"), QStringLiteral("ハイスコア"), LongestName));
}

void HighScoreTable::ShiftDown(qint16 n)
{
    for (int i = 1; i <= n; ++i) {
        Names[6 - i] = Names[5 - i];
        Scores[6 - i] = Scores[5 - i];
    }
}

void HighScoreTable::ShowTable(qint16 n, HighScoreView& view)
{
    for (int r = 0; r < TableRows; ++r)
        view.showRow(r, Names[r], QString::number(Scores[r]));
    if (n != 0)
        view.markRow(5 - n);
}

namespace {

// Where the set's table lies now: 問題.txt may have been reordered while the game was played, and a
// follow-up elsewhere moved every set's files (the record of the order says where they went).
qint16 placeNow(const GameSettings& settings)
{
    const std::optional<QStringList> record = follow::readSetsRecord();
    if (!record || record->value(settings.SetIndex) == settings.SetName)
        return settings.SetIndex;
    const qsizetype moved = record->indexOf(settings.SetName);
    return moved >= 0 && moved <= SHRT_MAX ? qint16(moved) : settings.SetIndex;
}

} // namespace

void HighScoreTable::Save(Toolkit& toolkit, const GameSettings& settings)
{
    saveTable(&toolkit, highScoreFileName(placeNow(settings)));
}

bool HighScoreTable::saveTable(Toolkit* toolkit, const QString& fileName)
{
    LockFile lock(fileName);
    // Another copy's save holds the lock only for a moment; a longer hold is asked about rather
    // than waited for. Without any lock file (a read-only folder) the save goes on unlocked.
    while (!lock.tryLock(LockFile::SaveWaitMs) && lock.heldByAnother()) {
        if (!toolkit
            || toolkit->messageBox(
                   QStringLiteral("ほかの飛べ!!クルミナさんがハイスコア（%1）を保存中のため、保存できません。\n"
                                  "[再試行] でもう一度保存します。[キャンセル] では、今回のハイスコアは保存"
                                  "されません。")
                       .arg(fileName),
                   Buttons::RetryCancel, Icon::Critical, QStringLiteral("エラー"))
                != Answer::Retry)
            return false;
    }
    // A folder in the lock's place is never given up by anyone: said once instead of asked again.
    if (lock.blocked()) {
        if (toolkit)
            toolkit->messageBox(lock.blockedText(), Buttons::Ok, Icon::Critical, QStringLiteral("エラー"));
        return false;
    }
    mergeFromDisk(fileName);
    if (!writeFile(toolkit, fileName))
        return false;
    // The file now holds this table: a later save merges against it.
    for (int r = 0; r < TableRows; ++r) {
        m_readNames[r] = Names[r];
        m_readScores[r] = Scores[r];
    }
    m_entered = false;
    return true;
}

void HighScoreTable::mergeFromDisk(const QString& fileName)
{
    HighScoreTable disk;
    try {
        disk.readFile(fileName);
    } catch (const FileFailure&) {
        return; // nothing readable on disk to keep: this table stands
    }
    bool changed = false;
    for (int r = 0; r < TableRows; ++r)
        changed = changed || disk.Names[r] != m_readNames[r] || disk.Scores[r] != m_readScores[r];
    if (!changed)
        return;
    for (int r = 0; r < TableRows; ++r) {
        Names[r] = disk.Names[r];
        Scores[r] = disk.Scores[r];
    }
    if (m_entered)
        enter(rowsBelow(m_enteredScore), m_enteredName, m_enteredScore);
}

QString HighScoreTable::storableName(const QString& name)
{
    // A record cannot hold a double quote or a line end, and a character outside code page 932
    // would fail the whole save: such characters are dropped rather than refusing the name.
    // A name longer than the table's bound (one another copy left in the file, say) is cut there,
    // so no line this program writes can be too long for the reader to take back.
    QString kept;
    for (qsizetype i = 0; i < name.size() && kept.size() < LongestName;) {
        const bool pair = name.at(i).isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate();
        const QString character = name.mid(i, pair ? 2 : 1);
        i += character.size();
        if (character == QStringLiteral("\"") || character.at(0).category() == QChar::Other_Control)
            continue;
        if (fitsShiftJis(character))
            kept += character;
    }
    return kept;
}

} // namespace kuru::jump
