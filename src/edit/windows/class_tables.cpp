#include "class_tables.h"

namespace kuru::edit {

namespace {

using Cell = FigureModel::Cell;

Cell textCell(const QString& text)
{
    return { text, text, -1, false };
}

Cell numberCell(qint64 value)
{
    return { QString::number(value), value, -1, true };
}

Cell rateCell(const std::optional<qint16>& rate)
{
    if (!rate)
        return { QString(), -1, -1, true };
    return { rateText(*rate), int(*rate), rateBand(*rate), true };
}

Cell dateCell(qint64 wallClockMs, const QDateTime& when)
{
    return { dateText(when), wallClockMs, -1, true };
}

void addStudy(QList<Cell>& row, const StudyFigures& study, bool withSessions)
{
    row << numberCell(study.minutes) << numberCell(study.answers);
    if (withSessions)
        row << numberCell(study.sessions);
    row << dateCell(study.lastClose, study.last());
}

} // namespace

QColor bandColour(int band)
{
    // The result window's colours of the rate's text, band by band.
    static const QColor colours[] = { QColor(255, 255, 255), QColor(0, 0, 255), QColor(0, 255, 0), QColor(255, 0, 255),
        QColor(0, 255, 255), QColor(255, 0, 0) };
    return colours[std::clamp(band, 0, 5)];
}

QColor bandTextColour(int band)
{
    const QColor ground = bandColour(band);
    // Relative luminance, roughly: white text only where black would not stand out.
    const double luminance = 0.2126 * ground.redF() + 0.7152 * ground.greenF() + 0.0722 * ground.blueF();
    return luminance < 0.3 ? QColor(Qt::white) : QColor(Qt::black);
}

QString rateText(int rate)
{
    return QString::number(rate) + QStringLiteral("％");
}

QString dateText(const QDateTime& when)
{
    return when.isValid() ? when.date().toString(QStringLiteral("yyyy/MM/dd")) : QString();
}

void FigureModel::setTable(const QStringList& headings, QList<QList<Cell>> rows)
{
    beginResetModel();
    m_headings = headings;
    m_rows = std::move(rows);
    endResetModel();
}

int FigureModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FigureModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant FigureModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_rows[index.row()].size())
        return {};
    const Cell& cell = m_rows[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return cell.text;
    case SortRole:
        return cell.key;
    case Qt::TextAlignmentRole:
        return int((cell.figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return cell.band >= 0 ? QVariant(bandColour(cell.band)) : QVariant();
    case Qt::ForegroundRole:
        return cell.band >= 0 ? QVariant(bandTextColour(cell.band)) : QVariant();
    default:
        return {};
    }
}

QVariant FigureModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_headings.value(section);
}

void fillClassTable(FigureModel& model, const ClassRecord& record)
{
    QStringList headings { QStringLiteral("名前") };
    for (const ClassSet& set : record.sets)
        headings << set.name;
    headings << QStringLiteral("学習時間（分）") << QStringLiteral("答えた数") << QStringLiteral("最後に学習した日");
    QList<QList<Cell>> rows;
    for (const LearnerRow& learner : classTable(record)) {
        QList<Cell> row { textCell(learner.name) };
        for (const std::optional<qint16>& rate : learner.rates)
            row << rateCell(rate);
        addStudy(row, learner.study, false);
        rows << row;
    }
    model.setTable(headings, std::move(rows));
}

void fillSetDetail(FigureModel& model, const ClassRecord& record, int set)
{
    QStringList headings { QStringLiteral("名前"), QStringLiteral("達成率") };
    for (int level = 1; level <= kLevels; ++level)
        headings << QStringLiteral("難度%1").arg(level);
    headings << QStringLiteral("学習時間（分）") << QStringLiteral("答えた数") << QStringLiteral("回数")
             << QStringLiteral("最後に学習した日");
    QList<QList<Cell>> rows;
    for (const SetLearnerRow& learner : setDetail(record, set)) {
        QList<Cell> row { textCell(learner.name), rateCell(learner.rate) };
        for (int level = 0; level < kLevels; ++level)
            row << (learner.words ? numberCell((*learner.words)[size_t(level)]) : Cell { QString(), -1, -1, true });
        addStudy(row, learner.study, true);
        rows << row;
    }
    model.setTable(headings, std::move(rows));
}

void fillHardestWords(FigureModel& model, const QList<HardWord>& words)
{
    const QStringList headings { QStringLiteral("順位"), QStringLiteral("英単語"), QStringLiteral("意味"),
        QStringLiteral("平均の難度"), QStringLiteral("難度4・5の人数"), QStringLiteral("学習した人数") };
    QList<QList<Cell>> rows;
    int place = 0;
    for (const HardWord& word : words) {
        rows << QList<Cell> { numberCell(++place), textCell(word.word), textCell(word.meaning),
            Cell { meanLevelText(word), word.meanLevel(), -1, true }, numberCell(word.atFourOrFive),
            numberCell(word.learners) };
    }
    model.setTable(headings, std::move(rows));
}

} // namespace kuru::edit
