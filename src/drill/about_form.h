#pragma once

#include "windows.h"

#include <QWidget>

namespace kuru::drill {

class DrillApp;

class バージョン情報 : public QWidget, public kuru::Form {
public:
    explicit バージョン情報(DrillApp& app);
    QWidget* widget() override { return this; }

private:
    DrillApp& m_app;
};

}  // namespace kuru::drill
