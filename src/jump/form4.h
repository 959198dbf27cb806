#pragma once

#include "windows.h"

#include <QWidget>

namespace kuru::jump {

class JumpApp;

class Form4 : public QWidget, public kuru::Form {
public:
    explicit Form4(JumpApp& app);
    QWidget* widget() override { return this; }

private:
    JumpApp& m_app;
};

}  // namespace kuru::jump
