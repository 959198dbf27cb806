// The class window's reading: the read on its own thread, its progress, and the record on screen.
#include "class_window.h"

#include "class_charts.h"
#include "class_tables.h"
#include "edit_app.h"

#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTimer>

namespace kuru::edit {

namespace {

// The bar comes only for a read that the teacher would notice waiting for.
constexpr qint64 kQuietReadMs = 500;
// The files the line below the table names; the count says how many more there were.
constexpr int kNamedTroubles = 8;

} // namespace

void ClassWindow::refresh()
{
    stopReading();
    const int generation = ++m_generation;
    m_progress = std::make_unique<ReadProgress>();
    m_readRecord.reset();
    m_readClock.start();
    m_progressTimer->start();
    // Off the window's thread, so the window stays usable over a school's folder; the record comes
    // back through the event loop, to this window only while it lives.
    m_reader
        = std::thread([this, generation, read = readFunction, period = chosenPeriod(), progress = m_progress.get()] {
              m_readRecord = std::make_unique<ClassRecord>(read(period, progress));
              QMetaObject::invokeMethod(
                  this, [this, generation] { m_app.program.handle([this, generation] { finishReading(generation); }); },
                  Qt::QueuedConnection);
          });
}

void ClassWindow::stopReading()
{
    if (m_progress)
        m_progress->stop = true;
    if (m_reader.joinable())
        m_reader.join();
    m_progressTimer->stop();
    progressBar->hide();
}

void ClassWindow::waitForReading()
{
    if (m_reader.joinable())
        finishReading(m_generation);
}

void ClassWindow::finishReading(int generation)
{
    if (generation != m_generation || !m_reader.joinable())
        return;
    m_reader.join();
    m_progressTimer->stop();
    progressBar->hide();
    m_record = std::move(*m_readRecord);
    m_readRecord.reset();
    showRecord();
}

void ClassWindow::progressTick(qint64 elapsedMs)
{
    if (!reading() || elapsedMs < kQuietReadMs || !m_progress)
        return;
    progressBar->setRange(0, std::max(1, m_progress->total.load()));
    progressBar->setValue(std::min(m_progress->done.load(), progressBar->maximum()));
    progressBar->show();
}

void ClassWindow::showRecord()
{
    fillClassTable(*m_classModel, m_record);
    classTable->resizeColumnsToContents();
    {
        const QSignalBlocker quiet(setChooser);
        setChooser->clear();
        for (const ClassSet& set : m_record.sets)
            setChooser->addItem(set.name);
    }
    showTroubles();
    chooseSet(std::clamp(m_set, 0, int(m_record.sets.size()) - 1));
}

void ClassWindow::chooseSet(int index)
{
    m_set = std::max(0, index);
    {
        const QSignalBlocker quiet(setChooser);
        setChooser->setCurrentIndex(index);
    }
    fillSetDetail(*m_detailModel, m_record, index);
    fillHardestWords(*m_hardestModel, hardestWords(m_record, index));
    detailTable->resizeColumnsToContents();
    hardestTable->resizeColumnsToContents();
    m_chartsStale = true;
    showCharts();
    const bool any = index >= 0 && index < m_record.sets.size();
    reviewButton->setEnabled(any);
    exportWordsButton->setEnabled(any);
}

void ClassWindow::showCharts()
{
    // Drawn when they are to be seen: a chart of a class takes longer to make than its tables.
    if (!m_chartsStale || tabs->currentWidget() != levelChart->parentWidget())
        return;
    m_chartsStale = false;
    showLevelBars(levelChart->chart(), m_record, m_set);
    showClassRates(rateChart->chart(), m_record, m_set);
}

void ClassWindow::showTroubles()
{
    const QStringList& troubles = m_record.troubles;
    if (troubles.isEmpty()) {
        troubleLabel->clear();
        troubleLabel->hide();
        return;
    }
    QString text = QStringLiteral("読めなかったため数えていないもの（%1件）: ").arg(troubles.size())
        + troubles.mid(0, kNamedTroubles).join(QStringLiteral("、"));
    if (troubles.size() > kNamedTroubles)
        text += QStringLiteral(" ほか%1件").arg(troubles.size() - kNamedTroubles);
    troubleLabel->setText(text);
    troubleLabel->show();
}

} // namespace kuru::edit
