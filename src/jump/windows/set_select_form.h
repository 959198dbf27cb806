#pragma once

#include "window_registry.h"

#include <QWidget>

class QCloseEvent;
class QLabel;
class QListWidget;
class QPushButton;

namespace kuru {
class SetList;
}

namespace kuru::jump {

class JumpRun;

// The set selection window: lists the problem sets and starts a game with the chosen one.
class form2 : public QWidget, public kuru::Form {
public:
    explicit form2(JumpRun& app);
    QWidget* widget() override { return this; }

    void load() override;

    QLabel* Label1;
    QListWidget* List1;
    QPushButton* Command1;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Command1Click();

    JumpRun& m_app;
    SetList* m_sets;
};

} // namespace kuru::jump
