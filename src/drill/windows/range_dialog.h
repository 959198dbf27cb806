// The range dialog: the end of the question range and the level filter, stored on confirmation.
#pragma once

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QShowEvent;

namespace kuru::drill {

class DrillRun;
class QuestionCycle;

// Filled from the shared record when constructed; confirming stores the range through the question
// cycle, whose record it is. The drill window shows it modally, tests drive it directly and read
// confirmed().
class 範囲設定 : public QDialog {
public:
    範囲設定(DrillRun& app, QuestionCycle& cycle, QWidget* parent = nullptr);

    bool confirmed() const { return m_confirmed; }

    QLabel* Label1;
    QGroupBox* Frame1;
    QRadioButton* Option1;
    QRadioButton* Option2;
    QLineEdit* Text2;
    QLabel* Label4;
    QLabel* Label2;
    QLabel* Label3;
    QScrollBar* VScroll1;
    QLineEdit* Text1;
    QPushButton* Command1;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void buildFilterChoice();
    void buildRangeEnd();
    void connectControls();
    void openFromSettings();
    void rangeEndRule();
    void spinRule();
    void thresholdRule();
    void filterChoiceChanged();
    void confirm();
    // A correction made by a rule, during which no rule corrects again.
    void correctText(QLineEdit* field, const QString& text);

    DrillRun& m_app;
    QuestionCycle& m_cycle;
    bool m_confirmed = false;
    bool m_correcting = false;
};

} // namespace kuru::drill
