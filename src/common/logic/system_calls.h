// The system calls through which the programs replace files, as one table a test can swap.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

namespace kuru {

// Every call the file replacement, the backups and the clean-up of leftover files make to the
// kernel, so that a test can fail any one of them with a chosen errno (EIO in the middle of a
// write, ENOSPC at fsync, EROFS at rename) and see what the code does with it. Each entry behaves
// as its libc namesake: -1 and errno on failure, except fallocate, which returns the error
// number as posix_fallocate does.
struct SystemCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset);
    ssize_t (*pread)(int fd, void* data, size_t size, off_t offset);
    int (*fstat)(int fd, struct stat* status);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);
    int (*unlink)(const char* path);
    int (*fallocate)(int fd, off_t offset, off_t length);
    int (*ftruncate)(int fd, off_t length);
    int (*fchmod)(int fd, mode_t mode);
    int (*lock)(int fd, bool exclusive); // an open file description's lock without waiting (F_OFD_SETLK)
};

// The table in use; the libc one unless a test set another.
const SystemCalls& sys();
// The production table: the libc calls themselves.
const SystemCalls& libcSystemCalls();
// Test seam: makes `calls` the table in use (nullptr: the libc one again). The table must outlive
// its use; it is read without a lock by the drill's saving thread, so swap it only while no save runs.
void useSystemCalls(const SystemCalls* calls);

} // namespace kuru
