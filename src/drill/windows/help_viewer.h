// Our help viewer: one window showing a help file's contents, keyword index and text search.
#pragma once

#include "help_file.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;

namespace kuru::drill {

// The command that shows the contents, the index and the search of a help file.
inline constexpr int kHelpContents = 11;

// Opens a help file from the working folder in the viewer (one window for the whole run);
// false when the file cannot be read or the command is not one the viewer knows.
bool openHelpViewer(const QString& file, int command);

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

} // namespace kuru::drill
