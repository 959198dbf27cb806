// The words of one set as a two-column table (English word, Japanese meaning) for a QTableView,
// with every change made through an undoable command on its stack.
#pragma once

#include "word_import.h"

#include <QAbstractTableModel>
#include <QList>
#include <QUndoStack>

namespace kuru::edit {

// Holds the rows and the undo stack; a view edits in place through setData, which becomes one
// command. Rows are never reordered by the model on its own: the order is the order the learners'
// levels follow, so sorting happens only when asked.
class WordTableModel : public QAbstractTableModel {
public:
    enum Column { Word, Meaning, ColumnCount };

    explicit WordTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // A fresh set: rows replaced, undo history cleared, nothing unsaved.
    void reset(const QList<WordRow>& rows);
    const QList<WordRow>& rows() const { return m_rows; }
    QUndoStack& undoStack() { return m_undo; }
    // Read-only tables (the import preview) refuse edits.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // Each is one undo step.
    void insertWords(int at, const QList<WordRow>& rows, const QString& what);
    void removeWords(int first, int count);
    void moveWord(int from, int to);
    void setCell(int row, Column column, const QString& text);
    void sortByWord();
    // The English words in English order, the meanings in Japanese order (kana by reading order).
    void sortBy(Column column, Qt::SortOrder order);

    // The raw changes the commands make; not for the views.
    void rawInsert(int at, const QList<WordRow>& rows);
    QList<WordRow> rawRemove(int first, int count);
    void rawMove(int from, int to);
    void rawSetCell(int row, Column column, const QString& text);
    void rawReplaceAll(const QList<WordRow>& rows);

private:
    QVariant emptyCellMark(const QModelIndex& index, int role) const;

    QList<WordRow> m_rows;
    QUndoStack m_undo;
    bool m_readOnly = false;
};

// The count shown under the table: 「n / 500語」.
QString wordCountText(int words);

} // namespace kuru::edit
