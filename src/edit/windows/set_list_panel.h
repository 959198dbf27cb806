// The sets of "問題.txt" in the editor: add, rename, remove (after a question), move, save.
#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;

namespace kuru {
class Program;
}

namespace kuru::edit {

class SetListPanel : public QWidget {
public:
    SetListPanel(Program& program, QWidget* parent = nullptr);

    // Reads "問題.txt" and lets every learner's files follow it; says what went wrong.
    void load();
    // Writes the list when it has changes; false when it could not (the learner was told why).
    bool save();
    bool hasChanges() const { return m_changed; }
    // Forgets the changes, as when the learner chose not to save them.
    void discard();

    const QStringList& names() const { return m_names; }
    // The set's place in "問題.txt" as saved, -1 when it is not there yet.
    int savedPlace(const QString& name) const { return int(m_saved.indexOf(name)); }
    QString selectedName() const;

    // Called on every change of the list, and when a set is asked to be opened.
    std::function<void()> changed;
    std::function<void(const QString& name)> openSet;
    // A set was renamed in the list (old name, new name), so an open set can follow.
    std::function<void(const QString& from, const QString& to)> renamedSet;

    QListWidget* setList;
    QPushButton* addButton;
    QPushButton* renameButton;
    QPushButton* removeButton;
    QPushButton* upButton;
    QPushButton* downButton;
    QPushButton* openButton;
    QPushButton* saveButton;

    void addSet();
    void renameSet();
    void removeSet();
    void moveSet(int step);

private:
    void refill(int selectRow);
    void markChanged();
    void refuse(const QString& text);
    // The question before a set leaves the list, true to what becomes of its file.
    QString removalQuestion(const QString& name) const;

    Program& m_program;
    QStringList m_names;
    QStringList m_saved; // the list as "問題.txt" holds it
    QHash<QString, QString> m_renamed; // saved name -> its name now
    bool m_changed = false;
    bool m_unreadable = false; // "問題.txt" is there but could not be read: never written over
};

} // namespace kuru::edit
