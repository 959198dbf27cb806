// The working folder every fuzz target runs in: in memory where the machine has one, since saves
// flush to the disk and a run there does hundreds of executions a second instead of thousands.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace kuru::fuzz {

inline void enterScratchFolder()
{
    static QTemporaryDir memory(QStringLiteral("/dev/shm/kurumina-fuzz-XXXXXX"));
    static QTemporaryDir disk;
    QTemporaryDir& dir = memory.isValid() ? memory : disk;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        std::abort();
}

} // namespace kuru::fuzz
