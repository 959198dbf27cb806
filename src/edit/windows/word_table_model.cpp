#include "word_table_model.h"

#include "undo_step.h"

#include <QCollator>
#include <QColor>

#include <algorithm>

namespace kuru::edit {

WordTableModel::WordTableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int WordTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int WordTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant WordTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role == Qt::BackgroundRole || role == Qt::ToolTipRole)
        return emptyCellMark(index, role);
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::AccessibleTextRole)
        return {};
    const WordRow& row = m_rows.at(index.row());
    return index.column() == Word ? row.word : row.meaning;
}

QVariant WordTableModel::emptyCellMark(const QModelIndex& index, int role) const
{
    // A row brought in with one side empty is marked until it is filled in: saving refuses it.
    const WordRow& row = m_rows.at(index.row());
    const QString& cell = index.column() == Word ? row.word : row.meaning;
    if (!cell.trimmed().isEmpty() || (row.word.trimmed().isEmpty() && row.meaning.trimmed().isEmpty()))
        return {};
    if (role == Qt::BackgroundRole)
        return QColor(255, 230, 200);
    return index.column() == Word ? QStringLiteral("英単語が空です。保存する前に入力してください。")
                                  : QStringLiteral("意味が空です。保存する前に入力してください。");
}

QVariant WordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A first click on a heading sorts ascending, whatever the style's habit.
    if (role == Qt::InitialSortOrderRole && orientation == Qt::Horizontal)
        return int(Qt::AscendingOrder);
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return section == Word ? QStringLiteral("英単語") : QStringLiteral("意味");
}

Qt::ItemFlags WordTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return m_readOnly ? base : base | Qt::ItemIsEditable;
}

bool WordTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (m_readOnly || role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size())
        return false;
    const QString text = value.toString();
    if (data(index, Qt::EditRole).toString() == text)
        return false;
    setCell(index.row(), Column(index.column()), text);
    return true;
}

void WordTableModel::reset(const QList<WordRow>& rows)
{
    m_undo.clear();
    rawReplaceAll(rows);
    m_undo.setClean();
}

void WordTableModel::insertWords(int at, const QList<WordRow>& rows, const QString& what)
{
    if (rows.isEmpty())
        return;
    at = std::clamp(at, 0, int(m_rows.size()));
    const int count = int(rows.size());
    m_undo.push(new UndoStep(
        what, [this, at, rows] { rawInsert(at, rows); }, [this, at, count] { rawRemove(at, count); }));
}

void WordTableModel::removeWords(int first, int count)
{
    if (first < 0 || count <= 0 || first + count > m_rows.size())
        return;
    const QList<WordRow> removed = m_rows.mid(first, count);
    m_undo.push(new UndoStep(
        QStringLiteral("行の削除"), [this, first, count] { rawRemove(first, count); },
        [this, first, removed] { rawInsert(first, removed); }));
}

void WordTableModel::moveWord(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= m_rows.size() || to >= m_rows.size())
        return;
    m_undo.push(new UndoStep(
        QStringLiteral("行の移動"), [this, from, to] { rawMove(from, to); }, [this, from, to] { rawMove(to, from); }));
}

void WordTableModel::setCell(int row, Column column, const QString& text)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const WordRow& old = m_rows.at(row);
    const QString before = column == Word ? old.word : old.meaning;
    if (before == text)
        return;
    m_undo.push(new UndoStep(
        QStringLiteral("セルの編集"), [this, row, column, text] { rawSetCell(row, column, text); },
        [this, row, column, before] { rawSetCell(row, column, before); }));
}

void WordTableModel::sortByWord()
{
    sortBy(Word, Qt::AscendingOrder);
}

void WordTableModel::sortBy(Column column, Qt::SortOrder order)
{
    QList<WordRow> sorted = m_rows;
    QCollator collator { QLocale(column == Word ? QLocale::English : QLocale::Japanese) };
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    const auto key = [column](const WordRow& row) -> const QString& { return column == Word ? row.word : row.meaning; };
    // Stable, so rows with the same text keep the order they had, in either direction.
    std::stable_sort(sorted.begin(), sorted.end(), [&](const WordRow& a, const WordRow& b) {
        const int compared = collator.compare(key(a), key(b));
        return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
    });
    const QList<WordRow> before = m_rows;
    m_undo.push(new UndoStep(
        QStringLiteral("並べ替え"), [this, sorted] { rawReplaceAll(sorted); },
        [this, before] { rawReplaceAll(before); }));
}

void WordTableModel::rawInsert(int at, const QList<WordRow>& rows)
{
    beginInsertRows({}, at, at + int(rows.size()) - 1);
    for (int i = 0; i < rows.size(); ++i)
        m_rows.insert(at + i, rows.at(i));
    endInsertRows();
}

QList<WordRow> WordTableModel::rawRemove(int first, int count)
{
    beginRemoveRows({}, first, first + count - 1);
    QList<WordRow> removed = m_rows.mid(first, count);
    m_rows.remove(first, count);
    endRemoveRows();
    return removed;
}

void WordTableModel::rawMove(int from, int to)
{
    // Qt's move names the row before which the moved one lands, in the positions before the move.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    m_rows.move(from, to);
    endMoveRows();
}

void WordTableModel::rawSetCell(int row, Column column, const QString& text)
{
    WordRow& target = m_rows[row];
    (column == Word ? target.word : target.meaning) = text;
    const QModelIndex changed = index(row, column);
    Q_EMIT dataChanged(changed, changed);
}

void WordTableModel::rawReplaceAll(const QList<WordRow>& rows)
{
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

QString wordCountText(int words)
{
    return QStringLiteral("%1 / %2語").arg(words).arg(kMostWords);
}

} // namespace kuru::edit
