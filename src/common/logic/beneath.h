// Every access to a file of the working folder, resolved beneath it without following a link that
// someone else made: the folder is shared with a class, and any of its accounts may have put a link
// or a named pipe where one of our files should be.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <sys/stat.h>
#include <sys/types.h>

namespace kuru::beneath {

// An open descriptor that closes itself; -1 (none) stands for the working folder itself.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept
        : m_fd(other.release())
    {
    }
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return m_fd; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int m_fd = -1;
};

// A file's folder, open, and the file's name in it. Every call on the file is an *at call on the
// folder's descriptor, so nothing can swap a folder on the way between a check and its use.
struct Spot {
    Descriptor folder; // none: the working folder
    QByteArray name;
    int at() const; // the descriptor to give the *at calls
};

// How a link at the file's own name is met (links on the way to it are never followed):
enum class Links {
    // A link is the file itself: a rename replaces the link, an open refuses it (ELOOP).
    Kept,
    // A link that this account made is followed to its end, as the learner's own choice of where
    // a file lives; a link that another account made, or one that leads nowhere, is refused (ELOOP).
    Own,
};

// The folder of a relative path opened beneath the working folder, and the file's name in it. 0 or
// the errno: EXDEV for a path that would leave the working folder (absolute, or a ".." in it),
// ELOOP for a link on the way, or at the name itself when it is another account's link.
// `makeFolders` creates the folders on the way that are missing.
int locate(const QString& path, Spot* spot, Links links = Links::Kept, bool makeFolders = false);

// open(2) of a file beneath the working folder, never through a link on the way nor at its name
// (with Links::Own, through this account's own link). The descriptor, or -1 and errno.
int openFile(const QString& path, int flags, mode_t mode = 0, Links links = Links::Kept);

// Reads a whole regular file of at most maxBytes: 0 and its bytes (and, given `status`, what fstat
// said of it), or the failure number (53 missing, 70 denied, 71 I/O fault, 75 no regular file or a
// refused link, 7 larger than maxBytes). The open never waits: a named pipe or a device is refused at once.
int readFile(
    const QString& path, qint64 maxBytes, QByteArray* bytes, Links links = Links::Own, struct stat* status = nullptr);

// Each returns 0 or the errno; none follows a link.
int status(const QString& path, struct stat* st); // of the name itself, as lstat(2)
int renameFile(const QString& from, const QString& to);
int removeFile(const QString& path);
int removeFolder(const QString& path); // an empty one
int makeFolders(const QString& path); // every folder of the path that is missing
int syncFolder(const QString& path); // a folder that cannot be synced (EINVAL) counts as synced

bool exists(const QString& path); // anything at the name, a link included
// Whether anything is at the name: 0 and the answer, or the errno of a look that failed, which a
// caller about to move or make files must not take for "not there".
int presence(const QString& path, bool* present);
bool isFolder(const QString& path); // a real folder, not a link to one

// The names in a folder (neither "." nor ".."; with filesOnly, no folder either), sorted, or none
// when it cannot be opened beneath the working folder. `error` gets 0, or the errno of a folder that
// is there but could not be listed (a missing folder has no names and no error).
QStringList entries(const QString& folder, bool filesOnly = false, int* error = nullptr);

} // namespace kuru::beneath
