#include "set_list_panel.h"

#include "beneath.h"
#include "editor_title.h"
#include "named_button.h"
#include "problem_list.h"
#include "progress_follow.h"
#include "set_files.h"
#include "set_names.h"
#include "toolkit.h"
#include "window_registry.h"
#include "word_set_file.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace kuru::edit {

SetListPanel::SetListPanel(Program& program, QWidget* parent)
    : QWidget(parent)
    , m_program(program)
{
    setObjectName(QStringLiteral("setListPanel"));
    auto* heading = new QLabel(QStringLiteral("問題集の一覧（問題.txt）(&L)"), this);
    setList = new QListWidget(this);
    setList->setObjectName(QStringLiteral("setList"));
    setList->setAccessibleName(QStringLiteral("問題集の一覧"));
    heading->setBuddy(setList);
    openButton = namedButton(this, "openButton", "開く(&O)");
    addButton = namedButton(this, "addButton", "追加(&A)...");
    renameButton = namedButton(this, "renameButton", "名前の変更(&M)...");
    removeButton = namedButton(this, "removeButton", "一覧から外す(&R)");
    upButton = namedButton(this, "upButton", "上へ(&U)");
    downButton = namedButton(this, "downButton", "下へ(&W)");
    saveButton = namedButton(this, "saveButton", "一覧を保存(&V)");

    auto* layout = new QGridLayout(this);
    layout->addWidget(heading, 0, 0, 1, 2);
    layout->addWidget(setList, 1, 0, 1, 2);
    layout->addWidget(openButton, 2, 0);
    layout->addWidget(addButton, 2, 1);
    layout->addWidget(renameButton, 3, 0);
    layout->addWidget(removeButton, 3, 1);
    layout->addWidget(upButton, 4, 0);
    layout->addWidget(downButton, 4, 1);
    layout->addWidget(saveButton, 5, 0, 1, 2);

    m_program.connect(addButton, &QPushButton::clicked, this, [this] { addSet(); });
    m_program.connect(renameButton, &QPushButton::clicked, this, [this] { renameSet(); });
    m_program.connect(removeButton, &QPushButton::clicked, this, [this] { removeSet(); });
    m_program.connect(upButton, &QPushButton::clicked, this, [this] { moveSet(-1); });
    m_program.connect(downButton, &QPushButton::clicked, this, [this] { moveSet(1); });
    m_program.connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    const auto open = [this] {
        if (!selectedName().isEmpty() && openSet)
            openSet(selectedName());
    };
    m_program.connect(openButton, &QPushButton::clicked, this, open);
    m_program.connect(setList, &QListWidget::itemActivated, this, open);
}

void SetListPanel::load()
{
    const ProblemList list = readProblemList();
    m_names = list.sets;
    m_saved = list.sets;
    m_renamed.clear();
    m_changed = false;
    m_unreadable
        = !list.trouble.isEmpty() && beneath::exists(QString::fromUtf8(kProblemListFile)) && list.sets.isEmpty();
    refill(m_names.isEmpty() ? -1 : 0);
    if (m_unreadable)
        m_program.toolkit().messageBox(list.trouble + QStringLiteral("\n一覧は読むだけで、保存はしません。"),
            Buttons::Ok, Icon::Critical, editorTitle());
    else if (!m_names.isEmpty()) {
        const FollowOutcome outcome = followProblemList(m_names);
        if (outcome.listChanged) {
            m_names = m_saved = readProblemList().sets;
            refill(m_names.isEmpty() ? -1 : 0);
        }
        if (!outcome.ok && !outcome.message.isEmpty())
            m_program.toolkit().messageBox(outcome.message, Buttons::Ok, Icon::Information, editorTitle());
    }
}

bool SetListPanel::save()
{
    if (!m_changed)
        return true;
    if (m_unreadable) {
        refuse(QStringLiteral("問題.txt を読めなかったため、一覧は保存しません。"));
        return false;
    }
    QHash<QString, QString> renamed;
    for (auto it = m_renamed.cbegin(); it != m_renamed.cend(); ++it)
        if (it.key() != it.value())
            renamed.insert(it.key(), it.value());
    // A set added here gets its file as the list that names it is written: a learner who picks it
    // finds a set, not a missing file.
    // A saved set keeps its name or takes a new one; any other name in the list is a set added here,
    // even one under a name that a renamed set has just given up.
    QStringList added;
    for (const QString& name : m_names) {
        const bool keptName = m_saved.contains(name) && !renamed.contains(name);
        if (!keptName && !renamed.values().contains(name))
            added << name;
    }
    ProblemListChange change { m_names, renamed, {} };
    for (const QString& set : added)
        change.newWordLists.append({ set, wordSetBytes(newWordSet()) });
    const FollowOutcome outcome = saveProblemList(change);
    // A save that fails changes nothing: the list, the sets' files and the learners' files stay.
    if (!outcome.ok) {
        refuse(outcome.message);
        return false;
    }
    m_saved = m_names;
    m_renamed.clear();
    m_changed = false;
    if (changed)
        changed();
    return true;
}

void SetListPanel::discard()
{
    m_names = m_saved;
    m_renamed.clear();
    m_changed = false;
    refill(setList->currentRow());
}

QString SetListPanel::selectedName() const
{
    const int row = setList->currentRow();
    return row >= 0 && row < m_names.size() ? m_names.at(row) : QString();
}

void SetListPanel::addSet()
{
    const QString name = m_program.toolkit()
                             .inputBox(QStringLiteral("新しい問題集の名前を入力してください。\n"
                                                      "同じ名前の .csv ファイルがあれば、それが問題集になります。"),
                                 QStringLiteral("問題集の追加"))
                             .trimmed();
    if (name.isEmpty())
        return;
    if (const QString problem = setNameProblem(name, m_names); !problem.isEmpty())
        return refuse(problem);
    const int at = setList->currentRow() < 0 ? int(m_names.size()) : setList->currentRow() + 1;
    m_names.insert(at, name);
    refill(at);
    markChanged();
    // A new set is added to be filled: it opens at once.
    if (openSet)
        openSet(name);
}

void SetListPanel::renameSet()
{
    const int row = setList->currentRow();
    if (row < 0)
        return m_program.toolkit().beep();
    const QString from = m_names.at(row);
    const QString to = m_program.toolkit()
                           .inputBox(QStringLiteral("「%1」の新しい名前を入力してください。").arg(from),
                               QStringLiteral("問題集の名前の変更"))
                           .trimmed();
    if (to.isEmpty() || to == from)
        return;
    QStringList others = m_names;
    others.removeAt(row);
    if (const QString problem = setNameProblem(to, others); !problem.isEmpty())
        return refuse(problem);
    if (beneath::exists(fileSystemName(wordListFileName(to))))
        return refuse(QStringLiteral("「%1.csv」というファイルがすでにあります。別の名前にしてください。").arg(to));
    const QString saved = m_renamed.key(from, m_saved.contains(from) ? from : QString());
    if (!saved.isEmpty())
        m_renamed.insert(saved, to);
    m_names[row] = to;
    refill(row);
    markChanged();
    if (renamedSet)
        renamedSet(from, to);
}

void SetListPanel::removeSet()
{
    const int row = setList->currentRow();
    if (row < 0)
        return m_program.toolkit().beep();
    const QString name = m_names.at(row);
    if (m_program.toolkit().messageBox(removalQuestion(name), Buttons::YesNo, Icon::Question, editorTitle())
        != Answer::Yes)
        return;
    m_names.removeAt(row);
    const QString saved = m_renamed.key(name);
    if (!saved.isEmpty())
        m_renamed.remove(saved);
    refill(std::min(row, int(m_names.size()) - 1));
    markChanged();
}

QString SetListPanel::removalQuestion(const QString& name) const
{
    // The name "問題.txt" holds for the set: a rename not saved yet is dropped with the set, so its
    // file keeps the old name. Empty for a set added since the last save.
    const QString saved = m_renamed.key(name, m_saved.contains(name) ? name : QString());
    const QString file = wordListFileName(saved.isEmpty() ? name : saved);
    QString text = QStringLiteral("「%1」を問題集の一覧から外しますか？\n").arg(name);
    if (beneath::exists(fileSystemName(file)))
        text += QStringLiteral("問題集のファイル（%1）は消えずに残ります。").arg(file);
    else
        text += QStringLiteral("この問題集のファイル（%1）はありません。").arg(file);
    // What the learners' files become when the list is saved without it.
    if (!saved.isEmpty())
        text += QStringLiteral("\n学習の記録とハイスコアは取っておかれ、「%1」を一覧に戻すと元どおり使えます。")
                    .arg(saved);
    return text;
}

void SetListPanel::moveSet(int step)
{
    const int row = setList->currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= m_names.size())
        return m_program.toolkit().beep();
    m_names.move(row, to);
    refill(to);
    markChanged();
}

void SetListPanel::refill(int selectRow)
{
    setList->clear();
    for (const QString& name : m_names)
        setList->addItem(name);
    if (selectRow >= 0 && selectRow < setList->count())
        setList->setCurrentRow(selectRow);
}

void SetListPanel::markChanged()
{
    m_changed = true;
    if (changed)
        changed();
}

void SetListPanel::refuse(const QString& text)
{
    m_program.toolkit().beep();
    m_program.toolkit().messageBox(text, Buttons::Ok, Icon::Critical, editorTitle());
}

} // namespace kuru::edit
