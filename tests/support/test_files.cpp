#include "test_files.h"

#include "records.h"

#include <QDir>
#include <QFile>

namespace kuru::test {

WorkDir::WorkDir()
    : m_dir(std::make_unique<QTemporaryDir>())
    , m_previous(QDir::currentPath())
{
    if (!m_dir->isValid() || !QDir::setCurrent(m_dir->path()))
        qFatal("no temporary working folder");
}

WorkDir::~WorkDir()
{
    QDir::setCurrent(m_previous);
}

QString WorkDir::path() const
{
    return m_dir->path();
}

FreshWorkDir::FreshWorkDir()
{
    FileFaults::reset();
}

FreshWorkDir::~FreshWorkDir()
{
    FileFaults::reset();
}

QByteArray shiftJis(const QString& text)
{
    QByteArray bytes;
    if (!encodeShiftJis(text, &bytes))
        qFatal("test text does not fit code page 932");
    return bytes;
}

void writeBytes(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write test file");
    file.write(bytes);
}

void writeShiftJis(const QString& name, const QString& text)
{
    writeBytes(name, shiftJis(text));
}

QByteArray readBytes(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

bool fileExists(const QString& name)
{
    return QFile::exists(name);
}

} // namespace kuru::test
