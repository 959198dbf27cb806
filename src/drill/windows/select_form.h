#pragma once

#include "window_registry.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kuru {
class SetList;
}

namespace kuru::drill {

class DrillRun;

// The set selection window: picks a problem set of "問題.txt" and a study time, then opens the drill.
class 問題の選択 : public QWidget, public kuru::Form {
public:
    explicit 問題の選択(DrillRun& app);
    QWidget* widget() override { return this; }
    void load() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SelectSet();

    DrillRun& m_app;
    QPushButton* Command1;
    QListWidget* List1;
    QLabel* Label1;
    QGroupBox* Frame1;
    QRadioButton* Option1[2];
    QRadioButton* Option2;
    SetList* m_sets;
};

} // namespace kuru::drill
