#include "system_calls.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace kuru {

namespace {

int lockOpenFile(int fd, bool exclusive)
{
    struct flock lock = {};
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock);
}

int openBeneath(int folder, const char* path, int flags, mode_t mode)
{
#ifdef SYS_openat2
    struct open_how how = {};
    how.flags = __u64(flags);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) ? __u64(mode) : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    return int(::syscall(SYS_openat2, folder, path, &how, sizeof how));
#else
    (void)folder;
    (void)path;
    (void)flags;
    (void)mode;
    errno = ENOSYS;
    return -1;
#endif
}

const SystemCalls kLibc {
    [](int folder, const char* path, int flags, mode_t mode) { return ::openat(folder, path, flags, mode); },
    openBeneath,
    ::write,
    ::pwrite,
    ::pread,
    ::fstat,
    ::fsync,
    ::close,
    ::renameat,
    ::unlinkat,
    ::posix_fallocate,
    ::ftruncate,
    ::fchmod,
    lockOpenFile,
    ::mkdirat,
    ::fstatat,
    ::fdatasync,
};

std::atomic<const SystemCalls*> g_calls { &kLibc };

} // namespace

const SystemCalls& sys()
{
    return *g_calls.load(std::memory_order_acquire);
}

const SystemCalls& libcSystemCalls()
{
    return kLibc;
}

void useSystemCalls(const SystemCalls* calls)
{
    g_calls.store(calls ? calls : &kLibc, std::memory_order_release);
}

} // namespace kuru
