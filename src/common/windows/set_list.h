// The list of problem sets in both programs' set selection windows.
#pragma once

#include "toolkit.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QListWidget;
class QPushButton;

namespace kuru {

class Program;

// Fills a set selection window's list from "問題.txt", keeps its select button disabled until the
// first selection (which also gives the button the focus, so Enter then chooses), lets the first
// arrow key select the first set, keeps the selection through clicks that hit no set, chooses on a
// double-click anywhere in the list, and hands over the chosen set once its name is checked. The
// window keeps what differs between the programs: where its messages go and what a choice opens.
// Owned by the list.
class SetList : public QObject {
public:
    // `choose` runs through the program's handler guard on a click of `select` and on a double-click.
    SetList(Program& program, QListWidget* list, QPushButton* select, std::function<void()> choose);

    // The list as "問題.txt" holds it, nothing selected, the select button disabled. Gives the
    // learner's message when the file is missing, empty or unreadable (the list is then empty),
    // otherwise an empty text.
    QString fill();

    int selectedRow() const; // -1 when nothing is selected

    // Whether a set whose learners' logs could not follow an edit of its word list is refused
    // (the drill, which reads them) or only told about (the game, which reads the list alone).
    void setLogsRequired(bool required) { m_logsRequired = required; }
    // The sets as the list shows them, in 問題.txt's order.
    QStringList names() const;

    // The selected set, when it can be taken. With nothing selected: a beep. With a name that
    // cannot become a file name: a beep and the refusal in a message box of that icon and title.
    // Before it is handed over, the files of every set follow 問題.txt and the set's logs follow
    // its word list; what could not follow is told in such a message box too.
    struct Chosen {
        int index;
        QString name;
    };
    std::optional<Chosen> take(Icon refusalIcon, const QString& refusalTitle);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The sets as the list shows them, none chosen.
    void show(const QStringList& sets);
    void listClick();

    Program& m_program;
    QListWidget* m_list;
    QObject* m_viewport = nullptr; // watched for clicks and double-clicks
    QPushButton* m_select;
    std::function<void()> m_choose;
    bool m_logsRequired = true;
};

} // namespace kuru
