#pragma once

#include "windows.h"

#include <QWidget>

namespace kuru::drill {

class DrillApp;

class タイトルフォーム : public QWidget, public kuru::Form {
public:
    explicit タイトルフォーム(DrillApp& app);
    QWidget* widget() override { return this; }

private:
    DrillApp& m_app;
};

}  // namespace kuru::drill
