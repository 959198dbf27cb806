// The folder "follow" where the programs keep what their stored progress refers to: its names,
// and the records of the sets' order and of each set's words.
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
// The k-th place of one name in 問題.txt (counted from 1) has a record of its own: "<set>%%<k>.txt"
// beyond the first, which no set name's own file name can be ("%" is always escaped there).
QString listRecordName(const QString& setName, int occurrence = 1);
QString asideFolderName(const QString& setName);
QString leftoverFolderName();
QString pendingFolderName();
// Where a journal that is not ours is put aside for a person to look at: "follow/void".
QString voidFolderName();
// The files that wait at their old place for a copy drilling with them: "follow/deferred.txt".
QString deferredRecordName();

// Makes the folder when it is missing; false when it cannot be used (a file or a link of that
// name, a folder that refuses it), so nothing can be followed there. Every path of this file is
// relative to the working folder and reached beneath it (beneath.h).
bool ensureFolder();

// Record files are UTF-8, one record a line ending CR LF, fields separated by a tab; a backslash,
// tab, CR or LF inside a field is written as \\, \t, \r or \n, so any text a list holds comes back.
QByteArray encodeRecords(const QList<QStringList>& records);
QList<QStringList> decodeRecords(const QByteArray& bytes);
// The records of a file only when it is whole as encodeRecords writes it (UTF-8, every line ended by
// CR LF and within the readers' line bound, not empty); nothing for any other bytes.
std::optional<QList<QStringList>> decodeOwnRecords(const QByteArray& bytes);

// A set's name as a file or folder name of "follow": the name itself when it is a safe name part
// without "%", else its percent-encoding with "%" and "." encoded too, so that no two sets share one
// and none leaves its folder.
QString fileNameFor(const QString& setName);

// A record that does not make sense (see decodeOwnRecords; a sets record whose lines are not one
// name each, a list record of more words than a list holds or of lines that are not word and
// meaning) reads as no record. `unreadable` gets the failure number (70, 71) of a record that is
// there but could not be read, else 0.
std::optional<QStringList> readSetsRecord(int* unreadable = nullptr);
// Any file of words and meanings in the list record's form (a list record, a kept version).
std::optional<QList<WordRow>> readWordRecord(const QString& path, int* unreadable = nullptr);
std::optional<QList<WordRow>> readListRecord(const QString& setName, int* unreadable = nullptr, int occurrence = 1);
QByteArray setsRecordBytes(const QStringList& names);
QByteArray listRecordBytes(const QList<WordRow>& words);

// Replaces one file of ours (temporary file, sync, rename); 0 or the errno.
int writeFile(const QString& path, const QByteArray& content);

// Runs work(0) to work(count - 1) on a few threads: the syncs of many small files then overlap,
// and the disk commits them together instead of one after another.
void inParallel(int count, const std::function<void(int)>& work);

// The failure number of an errno, as the programs' messages give it (70 denied or read-only, 71
// otherwise: a full disk, an I/O fault).
int failureNumber(int error);

// The folder part of a path ("." for none), and every folder of a path made where missing (0 or errno),
// each with the working folder's group and permissions.
QString parentOf(const QString& path);
int makeFolders(const QString& path);
// Gives a file or folder of ours the working folder's group and permissions, so that every account
// of a class can carry on a follow-up that another one began.
void shareLikeTheFolder(int fd, bool folder);

} // namespace kuru::follow
