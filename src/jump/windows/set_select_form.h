#pragma once

#include "window_registry.h"

#include <QWidget>

class QCloseEvent;
class QLabel;
class QListWidget;
class QPushButton;

namespace kuru::jump {

class JumpApp;

// The set selection window: lists the problem sets and starts a game with the chosen one.
class form2 : public QWidget, public kuru::Form {
public:
    explicit form2(JumpApp& app);
    QWidget* widget() override { return this; }

    void load() override;

    QLabel* Label1;
    QListWidget* List1;
    QPushButton* Command1;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void List1Click();
    void Command1Click();
    int selectedIndex() const;

    JumpApp& m_app;
};

} // namespace kuru::jump
