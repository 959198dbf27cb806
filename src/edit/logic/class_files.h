// Where the learners' files of each set really are while a follow-up waits for a drilling copy, and
// which words a log was written against. A reorder of 問題.txt leaves a drilling learner's log and
// history of a set at their old place until that copy has closed; an edit of a list leaves a log held
// meanwhile at the version of the words it was written against. Read once per refresh from "follow"
// through the readers that take only records of ours: a record they refuse is as if nothing waited.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace kuru::edit {

class ClassFiles {
public:
    // The files waiting for the places of `sets` (問題.txt's order now), and the newest version of
    // each set's words kept for a log that was left behind.
    explicit ClassFiles(const QStringList& sets);

    // The learner's log or history of the set at `place`, where it stands now; empty when no file is
    // the set's (the one at its place waits to go to another set).
    QString logOf(const QString& user, int place) const;
    QString historyOf(const QString& user, int place) const;

    // The version of the words of the set at `place` that the log at `path` was written against,
    // when it is older than the newest; nothing for a log at the newest words.
    std::optional<int> olderVersion(const QString& path, int place) const;
    // Levels written against `version` of the set's words, carried through every later version to the
    // newest; nothing when a version between is no longer kept, so no word is known to be whose.
    std::optional<QList<qint16>> carried(const QList<qint16>& levels, int place, int version) const;

private:
    QString whereNow(const QString& name) const;

    QStringList m_sets;
    QHash<QString, QString> m_waiting;
    QList<int> m_occurrences; // which place of its name each place is, from 1
    QList<int> m_newest; // the newest version kept of each place's words, 0 for none
};

} // namespace kuru::edit
