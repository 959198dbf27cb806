// Our help file format: a title, then topics with optional index keywords and paragraphs of text.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace kuru {

// One topic of a help file: its title, its index keywords and its paragraphs.
struct HelpTopic {
    QString title;
    QStringList keywords;
    QStringList paragraphs; // lines of one paragraph are joined with "\n"
};

// A parsed help file. Lines: ".title <title>" first, ".topic <title>" starts a topic, ".keywords a, b"
// right after it lists its index words, an empty line ends a paragraph, anything else is body text.
class HelpFile {
public:
    // Reads and parses a Shift_JIS or UTF-8 help file; false when it is missing, unreadable, in UTF-16
    // or not a help file, so the help command then does nothing, as with no help file at all.
    bool load(const QString& fileName);
    // Parses the lines of a help file; false when they are not one.
    bool parse(const QStringList& lines);

    const QString& title() const { return m_title; }
    const QList<HelpTopic>& topics() const { return m_topics; }

    // Every keyword with the topics that list it, sorted by keyword.
    QList<QPair<QString, QList<int>>> keywordIndex() const;
    // Topics whose title, keywords or text hold every blank-separated word of the query.
    QList<int> search(const QString& query) const;

private:
    QString m_title;
    QList<HelpTopic> m_topics;
};

} // namespace kuru
