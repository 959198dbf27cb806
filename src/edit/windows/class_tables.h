// The class window's tables: one small model for each table of figures, sorted by a key of each
// cell rather than its text, with the rates coloured by the result window's bands.
#pragma once

#include "class_figures.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace kuru::edit {

// The ground of a rate's cell: the colour the result window gives the rate's band.
QColor bandColour(int band);
// The text on that ground: black or white, whichever stands out more.
QColor bandTextColour(int band);
// "85％", as the result window writes a rate.
QString rateText(int rate);
// "2026/12/01", or nothing for no date.
QString dateText(const QDateTime& when);

// A table of figures as the window shows it: texts, the keys they sort by, rate bands.
class FigureModel : public QAbstractTableModel {
public:
    static constexpr int SortRole = Qt::UserRole;
    struct Cell {
        QString text;
        QVariant key; // what the column sorts by; a missing figure sorts before every figure
        int band = -1; // a rate's band, coloured; -1 for none
        bool figure = false; // right-aligned
    };

    using QAbstractTableModel::QAbstractTableModel;
    void setTable(const QStringList& headings, QList<QList<Cell>> rows);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headings;
    QList<QList<Cell>> m_rows;
};

// Each fills its model anew from the record.
void fillClassTable(FigureModel& model, const ClassRecord& record);
void fillSetDetail(FigureModel& model, const ClassRecord& record, int set);
void fillHardestWords(FigureModel& model, const QList<HardWord>& words);

} // namespace kuru::edit
