// The folder "follow" where the programs keep what their stored progress refers to, and the
// journal that makes a follow-up's many renames all or nothing.
#pragma once

#include "word_matching.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kuru::follow {

// "follow", "follow/sets.txt" (the order of 問題.txt last seen), "follow/lists/<set>.txt" (a set's
// words and meanings last seen), "follow/aside/<set>/" (the files of a set taken out of 問題.txt),
// "follow/leftover/" (files found at a place that a set moves into), "follow/pending/" (the journal).
QString folder();
QString setsRecordName();
QString listRecordName(const QString& setName);
QString asideFolderName(const QString& setName);
QString leftoverFolderName();
QString pendingFolderName();

// Makes the folder when it is missing; false when it cannot be used (a file or a link of that
// name, a folder that refuses it), so nothing can be followed there.
bool ensureFolder();

// Record files are UTF-8, one record a line ending CR LF, fields separated by a tab; a backslash,
// tab, CR or LF inside a field is written as \\, \t, \r or \n, so any text a list holds comes back.
QByteArray encodeRecords(const QList<QStringList>& records);
QList<QStringList> decodeRecords(const QByteArray& bytes);

std::optional<QStringList> readSetsRecord();
std::optional<QList<WordPair>> readListRecord(const QString& setName);
QByteArray setsRecordBytes(const QStringList& names);
QByteArray listRecordBytes(const QList<WordPair>& words);

// Replaces one file of ours (temporary file, sync, rename); 0 or the errno.
int writeFile(const QString& path, const QByteArray& content);

// The failure number of an errno, as the programs' messages give it (70 denied or read-only, 71
// otherwise: a full disk, an I/O fault).
int failureNumber(int error);

// One rename of a follow-up. Without a source, the temporary file was written with new content
// beforehand and only goes to its target.
struct Move {
    QString source;
    QString target;
};
// A new content for a target, written to a temporary file first.
struct NewContent {
    QString target;
    QByteArray content;
};

// Carries out renames and replacements so that a failure leaves every file as it was and a crash
// leaves each file old or new, an interrupted run being finished by recover(): every source first
// goes to a temporary name (so moves in a circle never meet), and only once all are there and the
// journal says so do they go to their targets. `beforeInstall` runs at that point of no return
// (backups of the files being replaced). Returns 0 or the errno of the first failure.
int carryOut(const QList<Move>& moves, const QList<NewContent>& contents, const std::function<void()>& beforeInstall);

// Brings a journal left by an interrupted run to its end: back to where it began when it had not
// reached its point of no return, forward otherwise. 0 when there was none or it ended; else errno.
int recover();

} // namespace kuru::follow
