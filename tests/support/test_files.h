// File helpers for tests: a fresh working folder per test, byte-exact Shift_JIS files, and the
// failure number a file step throws.
#pragma once

#include "records.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace kuru::test {

// Makes a fresh temporary folder the current directory until destroyed.
class WorkDir {
public:
    WorkDir();
    ~WorkDir();
    QString path() const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previous;
};

// A fresh working folder with no file fault armed, from its making to its end.
class FreshWorkDir : public WorkDir {
public:
    FreshWorkDir();
    ~FreshWorkDir();
};

// Writes text as Shift_JIS bytes; "\n" in the text stays as written, so pass "\r\n" for CR LF.
void writeShiftJis(const QString& name, const QString& text);
void writeBytes(const QString& name, const QByteArray& bytes);
QByteArray readBytes(const QString& name);
QByteArray shiftJis(const QString& text);
bool fileExists(const QString& name);

// The number of the FileFailure a step throws, or 0 when it throws none.
template <class Step> int failureOf(Step&& step)
{
    try {
        step();
    } catch (const FileFailure& failed) {
        return failed.number;
    }
    return 0;
}

} // namespace kuru::test
