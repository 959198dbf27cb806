// The system calls through which the programs reach the files of the working folder, as one table a
// test can swap.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>

namespace kuru {

// Every call the file replacement, the backups, the lock files, the follow-up and its journal and the
// clean-up of leftover files make to the kernel, so that a test can fail any one of them with a
// chosen errno (EIO in the middle of a write, ENOSPC at fsync, EROFS at rename) and see what the
// code does with it. The calls that name a file are the *at ones, on a folder's descriptor (see
// beneath.h). Each entry behaves as its libc namesake: -1 and errno on failure, except fallocate,
// which returns the error number as posix_fallocate does.
struct SystemCalls {
    int (*openat)(int folder, const char* path, int flags, mode_t mode);
    // openat2(2) confined beneath `folder` with no link followed on the way; ENOSYS where the kernel
    // has no openat2, and the caller walks the path itself.
    int (*openBeneath)(int folder, const char* path, int flags, mode_t mode);
    ssize_t (*write)(int fd, const void* data, size_t size);
    ssize_t (*pwrite)(int fd, const void* data, size_t size, off_t offset);
    ssize_t (*pread)(int fd, void* data, size_t size, off_t offset);
    int (*fstat)(int fd, struct stat* status);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*renameat)(int fromFolder, const char* from, int toFolder, const char* to);
    int (*unlinkat)(int folder, const char* path, int flags); // AT_REMOVEDIR removes an empty folder
    int (*fallocate)(int fd, off_t offset, off_t length);
    int (*ftruncate)(int fd, off_t length);
    int (*fchmod)(int fd, mode_t mode);
    int (*lock)(int fd, bool exclusive); // an open file description's lock without waiting (F_OFD_SETLK)
    int (*mkdirat)(int folder, const char* path, mode_t mode);
    int (*fstatat)(int folder, const char* path, struct stat* status, int flags);
    int (*fdatasync)(int fd);
};

// The table in use; the libc one unless a test set another.
const SystemCalls& sys();
// The production table: the libc calls themselves.
const SystemCalls& libcSystemCalls();
// Test seam: makes `calls` the table in use (nullptr: the libc one again). The table must outlive
// its use; it is read without a lock by the drill's saving thread, so swap it only while no save runs.
void useSystemCalls(const SystemCalls* calls);

// Makes a call again while a signal interrupted it before it did anything (-1 and EINTR).
template <class Call> auto retried(Call call)
{
    for (;;) {
        const auto result = call();
        if (!(result < 0 && errno == EINTR))
            return result;
    }
}

} // namespace kuru
