#include "system_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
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

const SystemCalls kLibc {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::write,
    ::pwrite,
    ::pread,
    ::fstat,
    ::fsync,
    ::close,
    [](const char* from, const char* to) { return std::rename(from, to); },
    ::unlink,
    ::posix_fallocate,
    ::ftruncate,
    ::fchmod,
    lockOpenFile,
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
