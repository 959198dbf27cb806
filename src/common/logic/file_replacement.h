// Checked POSIX replacement of one file: temporary file, write, sync, rename, folder sync.
#pragma once

#include "beneath.h"

#include <QByteArray>
#include <QString>

namespace kuru {

// Replaces one file with new content so that every failure of the kernel (a full disk, a file-size
// limit, an I/O error, a read-only mount) leaves the old file whole and no temporary file behind.
// The new content goes to a temporary file ".<name>.<random>.tmp" beside the target, locked from
// its creation to the rename, is synced, and renamed over it: a crash at any moment leaves the old file or the
// new one, and at worst that temporary file, which LeftoverFiles removes at the next start.
// The rename is the moment of success: a sync of the folder that fails after it is no failure,
// as the new file is then in place and a Retry could do nothing more.
// In a folder that denies new files while the file itself is writable, the file is rewritten in
// place instead. There no copy of the old content can stand beside it, so what it keeps is less:
// the space is reserved first (a full disk stops it before any old byte changes), and a failure
// of any later step writes the old content, held in memory, back before it is reported; but a
// crash or a power cut in the middle of that rewrite can leave the file part old, part new.
// Each step returns 0 or the errno of its failure (EINTR is never one: the call is made again);
// after a failure the object is ready to begin again. Its calls go through sys().
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement(); // an unfinished replacement removes its temporary file
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file, or opens the file itself for the in-place rewrite unless that is refused.
    int begin(const QString& path, bool allowInPlace = true);
    // The same beside a file the person chose anywhere (an export): its folder as given, never the
    // file's own name through a link, never rewritten in place. EISDIR for a path without a file name.
    int beginChosen(const QString& path);
    // After begin: the new file gets these permissions instead of the old file's.
    void keepPermissions(mode_t mode);
    // After begin: the new file gets the group and the read and write permissions of `folder`.
    void shareLike(const struct stat& folder);
    int prepare(const QByteArray& content); // writes and syncs the temporary file
    int install(); // renames it over the target and syncs the folder
    int commit(const QByteArray& content); // prepare, then install
    void abandon();
    bool inPlace() const { return m_inPlace; }

private:
    int startBeside(bool allowInPlace); // the temporary file in m_spot's folder
    int rewriteInPlace(const QByteArray& content);

    beneath::Spot m_spot; // the file's folder and name, the learner's own link followed in place
    QByteArray m_temp; // the temporary file's name in the same folder
    int m_fd = -1;
    bool m_inPlace = false;
    bool m_prepared = false;
};

} // namespace kuru
