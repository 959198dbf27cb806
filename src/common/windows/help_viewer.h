// Our help viewer: one window showing a help file's contents, keyword index and text search.
#pragma once

#include "help_file.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;
class QTextBrowser;

namespace kuru {

class Program;

// The command that shows the contents, the index and the search of a help file.
inline constexpr int kHelpContents = 11;

// Opens a help file from the working folder in the viewer (one window for the whole run);
// false when the file cannot be read or the command is not one the viewer knows.
bool openHelpViewer(const QString& file, int command);

// Where a window of `size` opens beside the window at `asking`, inside `room` (the screen's available
// part): to its right, else to its left, else as far right as the room allows.
QPoint placeBeside(const QRect& asking, const QSize& size, const QRect& room);

// F1 on `window` opens the help file `file` of the working folder through the program's toolkit
// (a beep when it cannot be opened), for the windows without a help menu of their own.
void addHelpKey(QWidget* window, Program& program, const QString& file);

// The viewer window that openHelpViewer opens, or null while none is open.
class HelpViewer;
HelpViewer* currentHelpViewer();

// A help window: tabs for the contents, the keyword index and a text search, beside the topic shown.
class HelpViewer : public QWidget {
public:
    HelpViewer();
    void setHelp(const HelpFile& help);
    void showTopic(int topic);
    int shownTopic() const { return m_shown; }

private:
    QWidget* indexPage();
    QWidget* searchPage(QPushButton** searchButton);
    void connectControls(QPushButton* searchButton);
    void fillIndex(const QString& filter);
    void runSearch();

    HelpFile m_help;
    int m_shown = -1;
    QTabWidget* m_tabs;
    QListWidget* m_contents;
    QLineEdit* m_keywordFilter;
    QListWidget* m_keywords;
    QLineEdit* m_searchText;
    QListWidget* m_results;
    QTextBrowser* m_text;
};

} // namespace kuru
