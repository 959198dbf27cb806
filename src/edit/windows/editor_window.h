// The editor's one window: the sets of "問題.txt" on the left, the words of the open set on the
// right, menus for every command, and a title that shows unsaved changes with "*".
#pragma once

#include "window_registry.h"

#include <QMainWindow>
#include <QPointer>

class QAction;
class QCloseEvent;

class QSplitter;

namespace kuru::edit {

class EditApp;
class PrintWindow;
class SetListPanel;
class WordSetPanel;

class EditorWindow : public QMainWindow, public kuru::Form {
public:
    explicit EditorWindow(EditApp& app);
    QWidget* widget() override { return this; }

    void load() override;
    void unload() override;

    // Asks about unsaved changes (保存する / 保存しない / キャンセル) and saves when asked to;
    // false when the learner cancelled or a save failed, so what was asked for must not happen.
    bool settleChanges(const QString& question);
    void saveWords();
    void openSet(const QString& name);
    void updateTitle();
    // The print window over the open set; `pdf` puts the focus on 「PDFに書き出す」.
    void openPrintWindow(bool pdf);

    SetListPanel* sets;
    WordSetPanel* words;
    QAction* saveAction;
    QAction* saveListAction;
    QAction* importAction;
    QAction* classAction;
    QAction* quitAction;
    QAction* undoAction;
    QAction* redoAction;
    QAction* pasteAction;
    QAction* insertAction;
    QAction* deleteAction;
    QAction* upAction;
    QAction* downAction;
    QAction* findAction;
    QAction* findNextAction;
    QAction* sortAction;
    QAction* sortMeaningAction;
    QAction* helpAction;
    QAction* printAction;
    QAction* pdfAction;
    QPointer<PrintWindow> printing; // the print window while it is open

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildFileMenu();
    void buildEditMenu();
    void buildHelpMenu();
    void buildToolBar();
    void connectPanels();
    // Opens the set asked for on the command line, else the one open last, else the first.
    void openAtStart();
    QAction* command(
        QMenu* menu, const char* name, const char* caption, const QKeySequence& keys, const std::function<void()>& run);

    EditApp& m_app;
    QSplitter* split = nullptr; // the set list beside the words
    bool m_settled = false; // the close box's question has been answered: the unload saves nothing
};

} // namespace kuru::edit
