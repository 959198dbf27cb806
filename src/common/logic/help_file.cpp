#include "help_file.h"

#include "records.h"

#include <QMap>
#include <QRegularExpression>

namespace kuru {

namespace {

bool directive(const QString& line, const QString& name, QString* rest)
{
    if (line == name) {
        *rest = QString();
        return true;
    }
    if (!line.startsWith(name + u' '))
        return false;
    *rest = line.mid(name.size() + 1).trimmed();
    return true;
}

} // namespace

bool HelpFile::load(const QString& fileName)
{
    QStringList lines;
    try {
        RecordReader reader;
        reader.open(fileName, RecordReader::Decoding::Detect);
        while (!reader.atEnd())
            lines << reader.readLine();
        reader.close();
    } catch (const FileFailure&) {
        return false;
    }
    return parse(lines);
}

bool HelpFile::parse(const QStringList& lines)
{
    m_title.clear();
    m_topics.clear();
    if (lines.isEmpty() || !directive(lines.first(), QStringLiteral(".title"), &m_title))
        return false;

    bool keywordsAllowed = false;
    bool paragraphOpen = false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        QString rest;
        if (directive(line, QStringLiteral(".topic"), &rest)) {
            m_topics.append(HelpTopic { rest, {}, {} });
            keywordsAllowed = true;
            paragraphOpen = false;
            continue;
        }
        if (keywordsAllowed && directive(line, QStringLiteral(".keywords"), &rest)) {
            for (const QString& word : rest.split(QStringLiteral(", "), Qt::SkipEmptyParts))
                if (!word.trimmed().isEmpty())
                    m_topics.last().keywords << word.trimmed();
            keywordsAllowed = false;
            continue;
        }
        keywordsAllowed = false;
        // Text before the first topic belongs to no topic and is not shown.
        if (m_topics.isEmpty())
            continue;
        QStringList& paragraphs = m_topics.last().paragraphs;
        if (line.trimmed().isEmpty()) {
            paragraphOpen = false;
        } else if (paragraphOpen) {
            paragraphs.last() += u'\n' + line;
        } else {
            paragraphs << line;
            paragraphOpen = true;
        }
    }
    return !m_topics.isEmpty();
}

QList<QPair<QString, QList<int>>> HelpFile::keywordIndex() const
{
    QMap<QString, QList<int>> index;
    for (int t = 0; t < m_topics.size(); ++t)
        for (const QString& word : m_topics.at(t).keywords)
            if (!index[word].contains(t))
                index[word].append(t);
    QList<QPair<QString, QList<int>>> out;
    for (auto it = index.cbegin(); it != index.cend(); ++it)
        out.append({ it.key(), it.value() });
    return out;
}

QList<int> HelpFile::search(const QString& query) const
{
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{3000}]+"));
    const QStringList words = query.split(blanks, Qt::SkipEmptyParts);
    QList<int> found;
    if (words.isEmpty())
        return found;
    for (int t = 0; t < m_topics.size(); ++t) {
        const HelpTopic& topic = m_topics.at(t);
        const QString text = topic.title + u'\n' + topic.keywords.join(u'\n') + u'\n' + topic.paragraphs.join(u'\n');
        bool all = true;
        for (const QString& word : words)
            all = all && text.contains(word, Qt::CaseInsensitive);
        if (all)
            found << t;
    }
    return found;
}

} // namespace kuru
