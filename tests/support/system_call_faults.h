// The file code's system calls with one of them failing: the n-th call of a kind gives a chosen errno.
#pragma once

#include "system_calls.h"

#include <QString>

#include <functional>

namespace kuru::test {

// Open counts openat and openat2, Rename renameat, Unlink unlinkat (files and folders), Lstat fstatat.
enum class Call {
    Open,
    Write,
    Pwrite,
    Pread,
    Fstat,
    Fsync,
    Close,
    Rename,
    Unlink,
    Fallocate,
    Ftruncate,
    Fchmod,
    Lock,
    Mkdir,
    Lstat,
    Fdatasync
};
inline constexpr int kCallKinds = int(Call::Fdatasync) + 1;
QString callName(Call call);
QString errnoName(int error);

// While it lives, every system call of the file replacement, the backups and the clean-up goes
// through it (one at a time in a process). It counts the calls of each kind and, when armed, makes
// the n-th call of one kind fail with a chosen errno without doing anything; the rest are the libc
// calls. Only one may live at a time.
class FailingSystemCalls {
public:
    FailingSystemCalls();
    ~FailingSystemCalls(); // the libc calls again
    FailingSystemCalls(const FailingSystemCalls&) = delete;
    FailingSystemCalls& operator=(const FailingSystemCalls&) = delete;

    // Counts start again from 0 and the n-th call of `call` from now on fails with `error`.
    void failAt(Call call, int nth, int error);
    void disarm(); // no call fails any more (the counts go on)
    bool reached() const; // the armed failure happened
    int count(Call call) const;

    // As a folder that takes no new file: an open that would create one, and a new folder, fail with EACCES.
    void denyNewFiles(bool deny);
    // Writes and reads move at most this many bytes per call (0: no bound), as the kernel may.
    void limitTransfers(size_t bytes);
    // An fsync that is not failed answers success at once, without waiting for the disk: for runs
    // that test what the code does with the answers, hundreds of times over.
    void answerSyncsAtOnce(bool atOnce);
    // Called at the moment the armed failure happens, before it returns.
    std::function<void()> atFailure;
};

} // namespace kuru::test
