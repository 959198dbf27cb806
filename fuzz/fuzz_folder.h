// The working folder every fuzz target runs in: in memory where the machine has one, since saves
// flush to the disk and a run there does hundreds of executions a second instead of thousands.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace kuru::fuzz {

// A check that stops the run where libFuzzer saves the input that broke it.
inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Writes a file of the scratch folder whole, or stops the run.
inline void put(const QString& name, const QByteArray& bytes)
{
    QFile out(name);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
        std::abort();
}

inline void enterScratchFolder()
{
    static QTemporaryDir memory(QStringLiteral("/dev/shm/kurumina-fuzz-XXXXXX"));
    static QTemporaryDir disk;
    QTemporaryDir& dir = memory.isValid() ? memory : disk;
    if (!dir.isValid() || !QDir::setCurrent(dir.path()))
        std::abort();
}

} // namespace kuru::fuzz
