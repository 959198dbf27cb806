// The teacher's view of the class in the editor (クラスの記録): every learner against every set,
// one set in detail with the class's hardest words, two pictures, and the exports. It reads the
// working folder on a thread of its own, once per refresh, and writes nothing there except the
// review set the teacher asks for, through the editor's own save.
#pragma once

#include "class_record.h"
#include "window_registry.h"

#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <thread>

class QCheckBox;
class QChartView;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableView;
class QTimer;

namespace kuru::edit {

class EditApp;
class FigureModel;

class ClassWindow : public QWidget, public kuru::Form {
public:
    explicit ClassWindow(EditApp& app);
    ~ClassWindow() override;
    QWidget* widget() override { return this; }
    void load() override;
    void unload() override;

    // Reads the folder again for the chosen period, on another thread; what is on screen stays
    // until the new record is in.
    void refresh();
    bool reading() const { return m_reader.joinable(); }
    // Blocks until the read has ended and shows its record (the tests and the benchmark).
    void waitForReading();
    // The progress timer's tick: after half a second of reading, the bar shows how far it came.
    void progressTick(qint64 elapsedMs);
    void chooseSet(int index);
    // Sorts a table by a column as a click on its heading does: a second time, the other way round.
    void sortBy(QTableView* table, int column);
    void exportClassTable();
    void exportHardestWords();
    void exportPdf();
    // The class table in a print preview of its own (A4 across), printed from there.
    void printTable();
    QString periodText() const; // the chosen period as the printed table names it
    void makeReviewSet();

    // What a refresh runs on its thread; tests and the benchmark hold it back or time it.
    std::function<ClassRecord(const Period&, ReadProgress*)> readFunction = readClass;

    const ClassRecord& record() const { return m_record; }
    int chosenSet() const { return m_set; }

    QComboBox* periodChoice = nullptr;
    QDateEdit* sinceEdit = nullptr;
    QDateEdit* untilEdit = nullptr;
    QPushButton* refreshButton = nullptr;
    QComboBox* setChooser = nullptr;
    QTabWidget* tabs = nullptr;
    QTableView* classTable = nullptr;
    QTableView* detailTable = nullptr;
    QTableView* hardestTable = nullptr;
    QSpinBox* reviewCount = nullptr;
    QPushButton* reviewButton = nullptr;
    QChartView* levelChart = nullptr;
    QChartView* rateChart = nullptr;
    QLabel* troubleLabel = nullptr;
    QLabel* statusLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* sortButton = nullptr;
    QPushButton* exportTableButton = nullptr;
    QPushButton* exportWordsButton = nullptr;
    QPushButton* exportPdfButton = nullptr;
    QPushButton* printButton = nullptr;
    QCheckBox* shiftJisCheck = nullptr;
    QPushButton* closeButton = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildFooter();
    void buildLayout();
    void connectControls();
    QTableView* figureTable(const char* name, const QString& accessibleName, FigureModel* model);
    QWidget* bandLegend();
    void fillSortMenu();
    Period chosenPeriod() const;
    void stopReading();
    void finishReading(int generation);
    void showRecord();
    void showTroubles();
    void showCharts();
    void writeCsv(const QString& title, const QString& suggested, const QList<QStringList>& rows);
    void writeExport(const QString& path, const QByteArray& bytes);
    void tell(const QString& text);

    EditApp& m_app;
    ClassRecord m_record;
    int m_set = 0;
    FigureModel* m_classModel = nullptr;
    FigureModel* m_detailModel = nullptr;
    FigureModel* m_hardestModel = nullptr;
    QTimer* m_progressTimer = nullptr;
    QMenu* m_sortMenu = nullptr;
    bool m_chartsStale = true; // the charts show another set or record than the tables

    // The read in progress: its thread, what it shares with it, and what it hands over once done.
    std::thread m_reader;
    std::unique_ptr<ReadProgress> m_progress;
    std::unique_ptr<ClassRecord> m_readRecord;
    QElapsedTimer m_readClock;
    int m_generation = 0; // a finished read of an earlier refresh is not shown
};

} // namespace kuru::edit
