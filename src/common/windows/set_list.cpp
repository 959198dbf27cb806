#include "set_list.h"

#include "list_clicks.h"
#include "name_rules.h"
#include "problem_list.h"
#include "progress_follow.h"
#include "records.h"
#include "window_registry.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

namespace kuru {

SetList::SetList(Program& program, QListWidget* list, QPushButton* select, std::function<void()> choose)
    : QObject(list)
    , m_program(program)
    , m_list(list)
    , m_select(select)
    , m_choose(std::move(choose))
{
    m_program.connect(m_select, &QPushButton::clicked, this, [this] { m_choose(); });
    // A selection moved with the keys counts as a click, as does a click on the entry already chosen.
    m_program.connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { listClick(); });
    m_program.connect(m_list, &QListWidget::itemClicked, this, [this] { listClick(); });
    // A double-click chooses wherever it lands in the list; on its empty part that is the entry
    // selected then, or a beep when there is none.
    (m_viewport = m_list->viewport())->installEventFilter(this);
    m_list->installEventFilter(this);
}

QString SetList::fill()
{
    ProblemList problems = readProblemList();
    // The files are by place: once 問題.txt was edited they move to their sets' new places before
    // anything reads them.
    QString trouble = problems.trouble;
    if (trouble.isEmpty()) {
        const FollowOutcome sets = followProblemList(problems.sets);
        trouble = sets.message;
        if (sets.listChanged)
            problems = readProblemList();
    }
    show(problems.sets);
    return trouble;
}

void SetList::show(const QStringList& sets)
{
    {
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        m_list->addItems(sets);
        m_list->clearSelection();
    }
    m_select->setEnabled(false);
}

QStringList SetList::names() const
{
    QStringList names;
    for (int i = 0; i < m_list->count(); ++i)
        names.append(m_list->item(i)->text());
    return names;
}

int SetList::selectedRow() const
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

std::optional<SetList::Chosen> SetList::take(Icon refusalIcon, const QString& refusalTitle)
{
    Toolkit& toolkit = m_program.toolkit();
    const int row = selectedRow();
    if (row < 0) {
        toolkit.beep();
        return std::nullopt;
    }
    const QString name = m_list->item(row)->text();
    // The name becomes the word list's file name: one that leads out of the working folder is refused.
    if (!isSafeNamePart(name)) {
        toolkit.beep();
        toolkit.messageBox(refusedSetNameText(name), Buttons::Ok, refusalIcon, refusalTitle);
        return std::nullopt;
    }
    // Asked again at the choice: the list shown is the order the files must have now, even when
    // the follow-up at the filling could not be done.
    const FollowOutcome sets = followProblemList(names());
    // Saved by the teacher since it was shown, the list may hold another set at this row now.
    if (sets.listChanged) {
        const QStringList now = readProblemList().sets;
        if (now.value(row) != name) {
            show(now);
            toolkit.messageBox(QStringLiteral("問題集の一覧が変わりました。もう一度選んでください。"), Buttons::Ok,
                Icon::Information, refusalTitle);
            return std::nullopt;
        }
    }
    if (!sets.ok) {
        toolkit.messageBox(sets.message, Buttons::Ok, refusalIcon, refusalTitle);
        return std::nullopt;
    }
    const FollowOutcome words = followWordList(row, name);
    for (const QString& notice : { sets.notice, words.notice })
        if (!notice.isEmpty())
            toolkit.messageBox(notice, Buttons::Ok, Icon::Information, refusalTitle);
    if (!words.ok && (m_logsRequired || !words.inUse))
        toolkit.messageBox(words.message, Buttons::Ok, refusalIcon, refusalTitle);
    if (!words.ok && m_logsRequired)
        return std::nullopt;
    return Chosen { row, name };
}

void SetList::listClick()
{
    if (m_select->isEnabled() || selectedRow() < 0)
        return;
    m_select->setEnabled(true);
    m_select->setFocus();
}

bool SetList::eventFilter(QObject* watched, QEvent* event)
{
    // Compared by the pointer kept: the filter also sees the events of the list's own destruction,
    // when the list can no longer be asked for its viewport.
    if (watched == m_viewport) {
        if (event->type() == QEvent::MouseButtonDblClick)
            m_program.handle([this] { m_choose(); });
        return hitsNoEntry(m_list, event);
    }
    // With nothing selected yet, the first arrow key selects the first set rather than the one
    // after the row that the list made current, unseen, when it took the focus.
    if (watched == m_list && event->type() == QEvent::KeyPress && selectedRow() < 0 && m_list->count() > 0) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up) {
            m_list->setCurrentRow(0);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kuru
