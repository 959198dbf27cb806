#include "system_call_faults.h"

#include <fcntl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace kuru::test {

namespace {

struct State {
    std::atomic<int> counts[kCallKinds] = {};
    std::atomic<bool> armed = false;
    std::atomic<bool> reached = false;
    Call call = Call::Open;
    int nth = 0;
    int error = 0;
    bool denyNewFiles = false;
    size_t limit = 0;
    bool syncsAtOnce = false;
    FailingSystemCalls* owner = nullptr;
};

State g_state;

// True when this call is the armed one; it then carries errno.
bool fails(Call call)
{
    const int seen = ++g_state.counts[int(call)];
    if (!g_state.armed || g_state.call != call || seen != g_state.nth)
        return false;
    g_state.armed = false;
    g_state.reached = true;
    if (g_state.owner && g_state.owner->atFailure)
        g_state.owner->atFailure();
    errno = g_state.error;
    return true;
}

size_t bounded(size_t size)
{
    return g_state.limit == 0 ? size : std::min(size, g_state.limit);
}

int openWith(int (*call)(int, const char*, int, mode_t), int folder, const char* path, int flags, mode_t mode)
{
    if (fails(Call::Open))
        return -1;
    if (g_state.denyNewFiles && (flags & O_CREAT)) {
        errno = EACCES;
        return -1;
    }
    return call(folder, path, flags, mode);
}

const SystemCalls kFailing {
    [](int folder, const char* path, int flags, mode_t mode) {
        return openWith(libcSystemCalls().openat, folder, path, flags, mode);
    },
    [](int folder, const char* path, int flags, mode_t mode) {
        return openWith(libcSystemCalls().openBeneath, folder, path, flags, mode);
    },
    [](int fd, const void* data, size_t size) -> ssize_t {
        return fails(Call::Write) ? -1 : libcSystemCalls().write(fd, data, bounded(size));
    },
    [](int fd, const void* data, size_t size, off_t offset) -> ssize_t {
        return fails(Call::Pwrite) ? -1 : libcSystemCalls().pwrite(fd, data, bounded(size), offset);
    },
    [](int fd, void* data, size_t size, off_t offset) -> ssize_t {
        return fails(Call::Pread) ? -1 : libcSystemCalls().pread(fd, data, bounded(size), offset);
    },
    [](int fd, struct stat* status) { return fails(Call::Fstat) ? -1 : libcSystemCalls().fstat(fd, status); },
    [](int fd) {
        if (fails(Call::Fsync))
            return -1;
        return g_state.syncsAtOnce ? 0 : libcSystemCalls().fsync(fd);
    },
    [](int fd) {
        if (fails(Call::Close)) {
            // Linux frees the descriptor whatever close reports, EINTR included.
            const int error = errno;
            libcSystemCalls().close(fd);
            errno = error;
            return -1;
        }
        return libcSystemCalls().close(fd);
    },
    [](int fromFolder, const char* from, int toFolder, const char* to) {
        return fails(Call::Rename) ? -1 : libcSystemCalls().renameat(fromFolder, from, toFolder, to);
    },
    [](int folder, const char* path, int flags) {
        return fails(Call::Unlink) ? -1 : libcSystemCalls().unlinkat(folder, path, flags);
    },
    [](int fd, off_t offset, off_t length) {
        // posix_fallocate gives its error as the result.
        return fails(Call::Fallocate) ? errno : libcSystemCalls().fallocate(fd, offset, length);
    },
    [](int fd, off_t length) { return fails(Call::Ftruncate) ? -1 : libcSystemCalls().ftruncate(fd, length); },
    [](int fd, mode_t mode) { return fails(Call::Fchmod) ? -1 : libcSystemCalls().fchmod(fd, mode); },
    [](int fd, bool exclusive) { return fails(Call::Lock) ? -1 : libcSystemCalls().lock(fd, exclusive); },
    [](int folder, const char* path, mode_t mode) {
        if (fails(Call::Mkdir))
            return -1;
        if (g_state.denyNewFiles) {
            errno = EACCES;
            return -1;
        }
        return libcSystemCalls().mkdirat(folder, path, mode);
    },
    [](int folder, const char* path, struct stat* status, int flags) {
        return fails(Call::Lstat) ? -1 : libcSystemCalls().fstatat(folder, path, status, flags);
    },
    [](int fd) {
        if (fails(Call::Fdatasync))
            return -1;
        return g_state.syncsAtOnce ? 0 : libcSystemCalls().fdatasync(fd);
    },
};

} // namespace

QString callName(Call call)
{
    static const char* const names[kCallKinds] = { "open", "write", "pwrite", "pread", "fstat", "fsync", "close",
        "rename", "unlink", "fallocate", "ftruncate", "fchmod", "lock", "mkdir", "lstat", "fdatasync" };
    return QString::fromLatin1(names[int(call)]);
}

QString errnoName(int error)
{
    switch (error) {
    case EIO:
        return QStringLiteral("EIO");
    case ENOSPC:
        return QStringLiteral("ENOSPC");
    case EDQUOT:
        return QStringLiteral("EDQUOT");
    case EFBIG:
        return QStringLiteral("EFBIG");
    case EINTR:
        return QStringLiteral("EINTR");
    case EROFS:
        return QStringLiteral("EROFS");
    case EACCES:
        return QStringLiteral("EACCES");
    case ENOLCK:
        return QStringLiteral("ENOLCK");
    default:
        return QString::number(error);
    }
}

FailingSystemCalls::FailingSystemCalls()
{
    g_state.owner = this;
    g_state.armed = false;
    g_state.reached = false;
    g_state.denyNewFiles = false;
    g_state.limit = 0;
    g_state.syncsAtOnce = false;
    for (std::atomic<int>& count : g_state.counts)
        count = 0;
    useSystemCalls(&kFailing);
}

FailingSystemCalls::~FailingSystemCalls()
{
    useSystemCalls(nullptr);
    g_state.armed = false;
    g_state.owner = nullptr;
}

void FailingSystemCalls::failAt(Call call, int nth, int error)
{
    for (std::atomic<int>& count : g_state.counts)
        count = 0;
    g_state.call = call;
    g_state.nth = nth;
    g_state.error = error;
    g_state.reached = false;
    g_state.armed = true;
}

void FailingSystemCalls::disarm()
{
    g_state.armed = false;
}

bool FailingSystemCalls::reached() const
{
    return g_state.reached;
}

int FailingSystemCalls::count(Call call) const
{
    return g_state.counts[int(call)];
}

void FailingSystemCalls::denyNewFiles(bool deny)
{
    g_state.denyNewFiles = deny;
}

void FailingSystemCalls::limitTransfers(size_t bytes)
{
    g_state.limit = bytes;
}

void FailingSystemCalls::answerSyncsAtOnce(bool atOnce)
{
    g_state.syncsAtOnce = atOnce;
}

} // namespace kuru::test
