#pragma once

#include "windows.h"

#include <QWidget>

namespace kuru::drill {

class DrillApp;

class ログイン : public QWidget, public kuru::Form {
public:
    explicit ログイン(DrillApp& app);
    QWidget* widget() override { return this; }

private:
    DrillApp& m_app;
};

}  // namespace kuru::drill
