#pragma once

#include "windows.h"

#include <QMainWindow>

namespace kuru::drill {

class DrillApp;

class メインフォーム : public QMainWindow, public kuru::Form {
public:
    explicit メインフォーム(DrillApp& app);
    QWidget* widget() override { return this; }

private:
    DrillApp& m_app;
};

}  // namespace kuru::drill
