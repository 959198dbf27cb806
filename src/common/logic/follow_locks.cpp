#include "follow_locks.h"

#include "follow_store.h"

namespace kuru::follow {

Locks::~Locks()
{
    inParallel(int(m_locks.size()), [this](int i) { m_locks[size_t(i)].reset(); });
}

QStringList Locks::takeWhatIsFree(const QStringList& files, int waitMs)
{
    const size_t first = m_locks.size();
    m_locks.resize(first + size_t(files.size()));
    std::vector<char> refused(size_t(files.size()), 0);
    inParallel(int(files.size()), [&](int i) {
        auto lock = std::make_unique<LockFile>(files[i]);
        if (!lock->tryLock(waitMs) && lock->heldByAnother())
            refused[size_t(i)] = 1;
        m_locks[first + size_t(i)] = std::move(lock);
    });
    QStringList held;
    for (qsizetype i = 0; i < files.size(); ++i)
        if (refused[size_t(i)])
            held.append(files[i]);
    return held;
}

} // namespace kuru::follow
