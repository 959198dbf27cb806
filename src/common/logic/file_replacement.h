// Checked POSIX replacement of one file: temporary file, write, sync, rename, folder sync.
#pragma once

#include <QByteArray>
#include <QString>

namespace kuru {

// Replaces one file with new content so that every failure of the kernel (a full disk, a file-size
// limit, an I/O error, a read-only mount) leaves the old file whole and no temporary file behind.
// The new content goes to a temporary file beside the target, is synced, and renamed over it. In a
// folder that denies new files while the file itself is writable, the file is rewritten in place:
// its space is reserved first, and the old content is written back when the rewrite fails.
// Each step returns 0 or the errno of its failure; after a failure the object is ready to begin again.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement(); // an unfinished replacement removes its temporary file
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file, or opens the file itself for the in-place rewrite unless that is refused.
    int begin(const QString& path, bool allowInPlace = true);
    int prepare(const QByteArray& content); // writes, syncs and closes the temporary file
    int install(); // renames it over the target and syncs the folder
    int commit(const QByteArray& content); // prepare, then install
    void abandon();
    bool inPlace() const { return m_inPlace; }

private:
    int rewriteInPlace(const QByteArray& content);

    QByteArray m_target; // the file system's bytes of the final path, links followed
    QByteArray m_temp;
    int m_fd = -1;
    bool m_inPlace = false;
    bool m_prepared = false;
};

} // namespace kuru
