// What a file of a folder that other people can write to may be before the programs read or write it.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <sys/stat.h>

namespace kuru {

// Bounds that real data files never come near and hostile ones do: a whole file read at once, and
// one line of it (a field cannot be longer than its line).
inline constexpr qint64 kLargestReadFile = qint64(8) << 20;
inline constexpr qsizetype kLongestReadLine = 8192;

// 0 when a file of the working folder may be written or created at this path, else ELOOP: the path
// is a symbolic link that another account owns (or leads through one), its links end where no file
// is, so a new file would appear wherever the link's maker pointed it, or a folder on the way is a
// link. A link of this account's own to an existing file is followed, as Linux's protected_symlinks
// allows in a shared sticky folder.
int linkRefusal(const QString& path);

// Reads a whole regular file anywhere (a file the person chose: an import, a dictionary) of at most maxBytes: 0 and its
// bytes, or the failure number (53 missing, 70 denied, 71 I/O fault, 75 not a regular file, 7 larger than maxBytes).
// The open never waits: a named pipe, a device or a socket is refused at once, like a folder.
int readRegularFile(const QByteArray& path, qint64 maxBytes, QByteArray* bytes);

// The rest of readRegularFile once the file is open without waiting: checks that it is a regular
// file within maxBytes and reads it whole, giving what fstat said of it when asked. Leaves fd open.
int readOpenFile(int fd, qint64 maxBytes, QByteArray* bytes, struct stat* status = nullptr);

// For a file the programs are about to use: 75 when it is there but no regular file or may not be
// written through (linkRefusal), 7 when it is larger than the readers take, else 0. Lets a
// window refuse it before any work depends on it; the readers and writers still check for themselves.
int refusalOfFile(const QString& fileName);

// The learner's message for a file refused with 75 or 7, naming it; empty for any other number.
QString refusedFileText(const QString& fileName, int failureNumber);

} // namespace kuru
