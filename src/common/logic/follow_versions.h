// The versions of a set's word list that learners' logs may still be written against, so that a
// log held by a copy drilling it while its list is edited follows later, from its own version.
#pragma once

#include "word_matching.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kuru::follow {

// "follow/versions/<set>[%%<k>]/<n>.txt": the words of the list at version n (n from 1), in the
// list record's form. The newest version is the list record itself ("follow/lists/...").
QString versionRecordName(const QString& setName, int occurrence, int version);
// The newest version kept for the set's place, 0 when none was kept yet (a folder from before, or a
// list never edited since its record was made: its record is then version 1).
int newestVersion(const QString& setName, int occurrence);
std::optional<QList<WordRow>> readVersion(const QString& setName, int occurrence, int version);
// Every version kept below `version`, for their removal once no log is at one of them.
QList<int> versionsBelow(const QString& setName, int occurrence, int version);

// "follow/logs/<log>.txt": the version of the list a log was last written against. A log without
// one is at the version its set's record had when it was last followed.
QString logVersionName(const QString& logName);
std::optional<int> readLogVersion(const QString& logName);
QByteArray logVersionBytes(int version);

// The levels of a log written against version `from`, carried through every later version to `to`;
// nothing when a version between is no longer kept.
std::optional<QList<qint16>> followThroughVersions(
    const QList<qint16>& levels, const QString& setName, int occurrence, int from, int to);

} // namespace kuru::follow
