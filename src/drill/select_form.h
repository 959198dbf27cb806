#pragma once

#include "windows.h"

#include <QWidget>

namespace kuru::drill {

class DrillApp;

class 問題の選択 : public QWidget, public kuru::Form {
public:
    explicit 問題の選択(DrillApp& app);
    QWidget* widget() override { return this; }

private:
    DrillApp& m_app;
};

}  // namespace kuru::drill
