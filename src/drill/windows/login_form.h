#pragma once

#include "window_registry.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace kuru::drill {

class DrillRun;

// The login window: lists the registered users, registers or deletes one, and logs one in.
class ログイン : public QWidget, public kuru::Form {
public:
    explicit ログイン(DrillRun& app);
    QWidget* widget() override { return this; }
    void load() override;
    void unload() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddUser();
    void DeleteUser();
    void LogIn();
    void ListGotFocus();
    int selectedIndex() const;
    void enableUserButtons(bool enabled);

    DrillRun& m_app;
    QListWidget* List1;
    QPushButton* Command3;
    QPushButton* Command2;
    QPushButton* Command1;
    QPushButton* Command4;
    bool m_listReadFailed = false;
    QList<QByteArray> m_loadedNames; // the list's bytes as this opening read them
    bool m_focusByMouse = false;
};

} // namespace kuru::drill
