#include "editor_window.h"

#include "accessibility.h"
#include "class_window.h"
#include "edit_app.h"
#include "editor_memory.h"
#include "editor_title.h"
#include "heading_sort.h"
#include "help_viewer.h"
#include "import_preview.h"
#include "plain_text.h"
#include "print_window.h"
#include "set_list_panel.h"
#include "toolkit.h"
#include "word_set_panel.h"
#include "word_table_model.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>

namespace kuru::edit {

EditorWindow::EditorWindow(EditApp& app)
    : m_app(app)
{
    setObjectName(QStringLiteral("EditorWindow"));
    setWindowIcon(QIcon(QStringLiteral(":/edit/images/icon.svg")));
    sets = new SetListPanel(m_app.program, this);
    words = new WordSetPanel(m_app.program, this);
    split = new QSplitter(this);
    split->addWidget(sets);
    split->addWidget(words);
    split->setStretchFactor(1, 3);
    setCentralWidget(split);

    buildFileMenu();
    buildEditMenu();
    buildHelpMenu();
    buildToolBar();
    connectPanels();
    // The whole window on the screen, at 200 % too, where the screen holds half as many points.
    QSize size(960, 640);
    if (const QScreen* shown = screen())
        size = size.boundedTo(shown->availableGeometry().size() * 0.9);
    resize(size);
    split->setSizes({ size.width() / 4, size.width() * 3 / 4 });
    showTextsPlain(this);
    nameControls(this, { { "setLabel", "開いている問題集" }, { "countLabel", "単語の数" } });
}

void EditorWindow::buildFileMenu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    saveAction = command(file, "saveAction", "問題集を保存(&S)", QKeySequence::Save, [this] { saveWords(); });
    saveListAction = command(file, "saveListAction", "問題集の一覧を保存(&L)",
        QKeySequence(QStringLiteral("Ctrl+Shift+S")), [this] { sets->save(); });
    file->addSeparator();
    importAction = command(
        file, "importAction", "ファイルから取り込む(&I)...", QKeySequence::Open, [this] { words->importFile(); });
    classAction = command(file, "classAction", "クラスの記録(&R)...", QKeySequence(QStringLiteral("Ctrl+R")),
        [this] { m_app.classes.show(); });
    file->addSeparator();
    printAction = command(file, "printAction", "印刷(&P)...", QKeySequence::Print, [this] { openPrintWindow(false); });
    pdfAction = command(file, "pdfAction", "PDFに書き出す(&E)...", {}, [this] { openPrintWindow(true); });
    file->addSeparator();
    quitAction = command(file, "quitAction", "終了(&X)", QKeySequence(QStringLiteral("Ctrl+Q")), [this] {
        if (settleChanges(QStringLiteral("終了する前に保存しますか？"))) {
            m_settled = true;
            requestClose();
        }
    });
}

void EditorWindow::buildEditMenu()
{
    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    undoAction = command(edit, "undoAction", "元に戻す(&U)", QKeySequence::Undo, [this] { words->undo(); });
    redoAction = command(
        edit, "redoAction", "やり直し(&R)", QKeySequence(QStringLiteral("Ctrl+Y")), [this] { words->redo(); });
    edit->addSeparator();
    pasteAction = command(edit, "pasteAction", "行の貼り付け(&P)", QKeySequence::Paste, [this] { words->paste(); });
    insertAction = command(
        edit, "insertAction", "行の挿入(&I)", QKeySequence(QStringLiteral("Ctrl+I")), [this] { words->insertRow(); });
    deleteAction = command(edit, "deleteAction", "行の削除(&D)", QKeySequence(QStringLiteral("Ctrl+Del")),
        [this] { words->deleteRows(); });
    upAction = command(
        edit, "upAction", "行を上へ(&K)", QKeySequence(QStringLiteral("Alt+Up")), [this] { words->moveRow(-1); });
    downAction = command(
        edit, "downAction", "行を下へ(&J)", QKeySequence(QStringLiteral("Alt+Down")), [this] { words->moveRow(1); });
    edit->addSeparator();
    findAction = command(edit, "findAction", "検索(&F)", QKeySequence::Find, [this] {
        words->findText->setFocus();
        words->findText->selectAll();
    });
    findNextAction = command(
        edit, "findNextAction", "次を検索(&N)", QKeySequence(QStringLiteral("F3")), [this] { words->findNext(); });
    edit->addSeparator();
    sortAction = command(edit, "sortAction", "英単語の順に並べ替え(&O)", {}, [this] { words->sortByWord(); });
    sortMeaningAction = command(edit, "sortMeaningAction", "意味の順に並べ替え(&M)", {}, [this] {
        if (!sortByColumn(words->table, &words->model(), WordTableModel::Meaning))
            m_app.toolkit.beep();
    });
}

void EditorWindow::buildHelpMenu()
{
    QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ(&H)"));
    helpAction = command(help, "helpAction", "ヘルプの表示(&H)", QKeySequence(Qt::Key_F1), [this] {
        if (!m_app.toolkit.openHelp(QString::fromUtf8(kEditorHelpFile), kHelpContents))
            m_app.toolkit.beep();
    });
}

void EditorWindow::buildToolBar()
{
    QToolBar* tools = addToolBar(QStringLiteral("よく使う操作"));
    tools->setObjectName(QStringLiteral("toolBar"));
    tools->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tools->setMovable(false);
    for (QAction* action : { saveAction, undoAction, redoAction, insertAction, deleteAction, upAction, downAction,
             pasteAction, importAction })
        tools->addAction(action);
}

void EditorWindow::connectPanels()
{
    sets->changed = [this] { updateTitle(); };
    sets->openSet = [this](const QString& name) { openSet(name); };
    sets->renamedSet = [this](const QString& from, const QString& to) {
        if (words->setName() == from)
            words->rename(to);
        updateTitle();
    };
    words->changed = [this] { updateTitle(); };
}

QAction* EditorWindow::command(
    QMenu* menu, const char* name, const char* caption, const QKeySequence& keys, const std::function<void()>& run)
{
    auto* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QString::fromUtf8(name));
    action->setShortcut(keys);
    m_app.program.connect(action, &QAction::triggered, this, run);
    return action;
}

void EditorWindow::load()
{
    sets->load();
    updateTitle();
    sets->setList->setFocus();
    openAtStart();
}

void EditorWindow::openAtStart()
{
    const QString& asked = m_app.startSet;
    if (!asked.isEmpty() && !sets->names().contains(asked))
        m_app.toolkit.messageBox(QStringLiteral("問題集「%1」は問題集の一覧（問題.txt）にありません。").arg(asked),
            Buttons::Ok, Icon::Information, editorTitle());
    const QString name = setToOpenAtStart(sets->names(), asked, readEditorMemory().lastSet);
    if (name.isEmpty())
        return;
    sets->setList->setCurrentRow(int(sets->names().indexOf(name)));
    openSet(name);
}

void EditorWindow::unload()
{
    m_app.classes.close();
    if (m_settled)
        return;
    // Ended from outside (a signal, the session's end), where no question can wait for an answer:
    // what can be saved without one is saved; a set that needs a choice stays as it was on disk.
    if (sets->hasChanges())
        sets->save();
    if (words->hasChanges())
        words->save(sets->savedPlace(words->setName()));
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    m_app.program.handle([this] {
        if (settleChanges(QStringLiteral("終了する前に保存しますか？"))) {
            m_settled = true;
            requestClose();
        }
    });
}

bool EditorWindow::settleChanges(const QString& question)
{
    const bool listChanged = sets->hasChanges();
    const bool wordsChanged = words->hasChanges();
    if (!listChanged && !wordsChanged)
        return true;
    QStringList what;
    if (wordsChanged)
        what << QStringLiteral("問題集「%1」").arg(words->setName());
    if (listChanged)
        what << QStringLiteral("問題集の一覧（問題.txt）");
    const QString text
        = QStringLiteral("%1に、保存していない変更があります。\n%2").arg(what.join(QStringLiteral("と")), question);
    switch (m_app.toolkit.messageBox(text, Buttons::SaveDiscardCancel, Icon::Question, editorTitle())) {
    case Answer::Yes:
        if (listChanged && !sets->save())
            return false;
        return !wordsChanged || words->save(sets->savedPlace(words->setName()));
    case Answer::No:
        sets->discard();
        words->discard();
        return true;
    default:
        break;
    }
    return false;
}

void EditorWindow::saveWords()
{
    if (words->setName().isEmpty())
        return m_app.toolkit.beep();
    // A set that "問題.txt" does not hold yet gets its place there first, so the learners who open
    // it find its levels where they belong from the start.
    if (sets->savedPlace(words->setName()) < 0 && sets->names().contains(words->setName()) && !sets->save())
        return;
    words->save(sets->savedPlace(words->setName()));
}

void EditorWindow::openSet(const QString& name)
{
    if (name == words->setName()) {
        words->table->setFocus();
        return;
    }
    if (words->hasChanges()) {
        const QString text = QStringLiteral("問題集「%1」に、保存していない変更があります。\n"
                                            "ほかの問題集を開く前に保存しますか？")
                                 .arg(words->setName());
        switch (m_app.toolkit.messageBox(text, Buttons::SaveDiscardCancel, Icon::Question, editorTitle())) {
        case Answer::Yes:
            saveWords();
            if (words->hasChanges())
                return;
            break;
        case Answer::No:
            words->discard();
            break;
        default:
            return;
        }
    }
    if (!words->open(name, sets->savedPlace(name)))
        return;
    words->table->setFocus();
    EditorMemory memory = readEditorMemory();
    if (memory.lastSet != name) {
        memory.lastSet = name;
        writeEditorMemory(memory);
    }
}

void EditorWindow::openPrintWindow(bool pdf)
{
    if (words->setName().isEmpty())
        return m_app.toolkit.beep();
    if (printing)
        printing->close();
    PrintRequest request;
    request.setName = words->setName();
    request.heading = words->heading();
    request.words = words->model().rows();
    printing = new PrintWindow(m_app.program, this, std::move(request));
    printing->show();
    (pdf ? printing->pdfButton : printing->printButton)->setFocus();
}

void EditorWindow::updateTitle()
{
    const bool open = !words->setName().isEmpty();
    QString shown = editorTitle();
    if (open)
        shown = words->setName() + QStringLiteral(" - ") + shown;
    if (words->hasChanges() || sets->hasChanges())
        shown.prepend(u'*');
    setWindowTitle(shown);
    for (QAction* action : { saveAction, importAction, printAction, pdfAction, pasteAction, insertAction, deleteAction,
             upAction, downAction, findAction, findNextAction, sortAction, sortMeaningAction })
        action->setEnabled(open);
    undoAction->setEnabled(open);
    redoAction->setEnabled(open);
}

} // namespace kuru::edit
