#pragma once

#include "windows.h"

#include <QWidget>

namespace kuru::jump {

class JumpApp;

class form2 : public QWidget, public kuru::Form {
public:
    explicit form2(JumpApp& app);
    QWidget* widget() override { return this; }

private:
    JumpApp& m_app;
};

}  // namespace kuru::jump
