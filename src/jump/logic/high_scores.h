// The high-score table of one problem set: its rows, its file, and the entry of a new score.
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace kuru {
class Toolkit;
}

namespace kuru::jump {

struct GameSettings;

// What the high-score window shows of the table.
class HighScoreView {
public:
    virtual ~HighScoreView() = default;
    virtual void showRow(int row, const QString& name, const QString& score) = 0;
    // Paints the rank, name and score of a row red until the window closes.
    virtual void markRow(int row) = 0;
};

// The five best scores of a set plus the spare row that an insertion pushes out; read from the
// set's high-score file at every opening of the window and written back at every closing.
// It keeps its rows between openings but holds no window: each operation is given what it uses.
class HighScoreTable {
public:
    static constexpr int TableRows = 5;
    // The most characters of a name: the name column shows about a dozen half-width or six
    // full-width characters, and at two bytes a character in Shift_JIS a row's line stays a few
    // dozen bytes, far below what the record reader takes of a line.
    static constexpr int LongestName = 20;

    std::array<QString, TableRows + 1> Names;
    std::array<qint32, TableRows + 1> Scores {};

    // The opening: reads the file (creating a missing one), shows the table, enters the score and,
    // when it entered one, saves the table at once as the closing does, but without a dialog.
    // Any other failure of the file shows its number and ends the program at once.
    void Open(Toolkit& toolkit, const GameSettings& settings, HighScoreView& view);
    void CheckHighScore(Toolkit& toolkit, qint32 score, HighScoreView& view);
    QString AskName(Toolkit& toolkit);
    void ShiftDown(qint16 n);
    void ShowTable(qint16 n, HighScoreView& view);
    // The closing: rows 0 to 4 replace the file, changed or not. Under the file's lock, a table that
    // another copy changed since the opening is taken as it stands on disk, with this opening's new
    // score entered into it, so a score entered elsewhere meanwhile is kept.
    void Save(Toolkit& toolkit, const GameSettings& settings);

    // A name as the file can hold it, and as every copy of the program reads it again: at most
    // LongestName characters.
    static QString storableName(const QString& name);

private:
    qint16 rowsBelow(qint32 score) const;
    void enter(qint16 n, const QString& name, qint32 score);
    void mergeFromDisk(const QString& fileName);
    void readFile(const QString& fileName);
    bool createFile(Toolkit& toolkit, const QString& fileName);
    // Under the file's lock: takes in what another copy saved meanwhile and writes the table. With
    // a toolkit, another copy's lock is asked about and a failed write reported; without one, the
    // table simply stays unsaved.
    bool saveTable(Toolkit* toolkit, const QString& fileName);
    bool writeFile(Toolkit* toolkit, const QString& fileName);

    // The rows as this opening read them, and the score it entered.
    std::array<QString, TableRows> m_readNames;
    std::array<qint32, TableRows> m_readScores {};
    bool m_entered = false;
    QString m_enteredName;
    qint32 m_enteredScore = 0;
};

} // namespace kuru::jump
