// The history window of the drill: the learner's record for every set and for one chosen set.
#pragma once

#include "study_history.h"
#include "window_registry.h"

#include <QWidget>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;
class QTableWidget;

namespace kuru::drill {

class DrillRun;
class HistoryTableModel;

// The logged-in learner's history: every set's achievement rate, and for one set its rate over time
// and its words per level at the latest closes, each chart beside a table of the same figures.
class 学習の記録 : public QWidget, public kuru::Form {
public:
    explicit 学習の記録(DrillRun& app);
    ~学習の記録() override;
    QWidget* widget() override { return this; }
    void load() override;

    // Reads the logs and histories again, keeping the chosen set; the drill calls it after a close.
    void refresh();
    // Shows the history of the set at this place of the problem list.
    void chooseSet(int index);

    // The figures on screen, for the tests and the benchmark.
    const QList<SetProgress>& sets() const { return m_sets; }
    const HistoryRead& history() const { return m_history; }

    QLabel* Label1 = nullptr; // whose record this is
    QChartView* setsChart = nullptr;
    QTableWidget* setsTable = nullptr;
    QLabel* chooserLabel = nullptr;
    QComboBox* setChooser = nullptr;
    QChartView* rateChart = nullptr;
    QChartView* levelChart = nullptr;
    QTableView* recordsTable = nullptr;
    QLabel* noteLabel = nullptr;
    QPushButton* closeButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildSetsSide();
    void buildChosenSetSide();
    void sizeRecordsTable();
    void buildNotes();
    void arrangeControls();
    void connectControls();
    void showSets();
    void showHistory();
    void showNote();

    DrillRun& m_app;
    QList<SetProgress> m_sets;
    QString m_listTrouble;
    int m_chosen = -1;
    HistoryRead m_history;
    HistoryTableModel* m_model = nullptr;
};

} // namespace kuru::drill
