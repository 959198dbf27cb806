#pragma once

#include "window_registry.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace kuru::drill {

class DrillRun;

// The about window: the program's title and version, and a way to the system information tool.
class バージョン情報 : public QDialog, public kuru::Form {
public:
    explicit バージョン情報(DrillRun& app);
    QWidget* widget() override { return this; }
    void load() override;

    // Escape presses cmdOK.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    DrillRun& m_app;
    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QWidget* Line1[1];
    QLabel* lblDisclaimer;
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;
};

} // namespace kuru::drill
