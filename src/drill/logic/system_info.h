// Finding and starting the system information tool through a registry: the about window's
// GetKeyValue and StartSysInfo, and a registry stand-in for systems that have none.
#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

namespace kuru {
class Toolkit;
}

namespace kuru::drill {

// Read access to a registry in the shape of the system's ANSI calls: 0 means success.
class Registry {
public:
    using Key = quintptr;
    static constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;
    static constexpr quint32 REG_SZ = 1;
    static constexpr quint32 REG_DWORD = 4;
    static constexpr long ERROR_FILE_NOT_FOUND = 2;
    static constexpr long ERROR_MORE_DATA = 234;

    virtual ~Registry() = default;
    virtual long openKey(quint32 root, const QByteArray& path, quint32 mask, Key* key) = 0;
    // Copies the value's bytes into data (no more than *size bytes) and sets *size to their count.
    virtual long queryValue(Key key, const QByteArray& valueName, quint32* type, QByteArray& data, quint32* size) = 0;
    virtual long closeKey(Key key) = 0;
};

// Reads one registry value as text into value; false (and value emptied) when it cannot.
bool GetKeyValue(Registry& registry, quint32 root, const QString& keyPath, const QString& valueName, QString& value);

// Starts the system information tool, or tells the user that it is unavailable.
void StartSysInfo(Registry& registry, Toolkit& toolkit);

// Registry stand-in for a system without one: it knows only where the system information tool
// is, found as one of the usual such programs on the PATH, and fails every other question.
class SystemRegistry : public Registry {
public:
    long openKey(quint32 root, const QByteArray& path, quint32 mask, Key* key) override;
    long queryValue(Key key, const QByteArray& valueName, quint32* type, QByteArray& data, quint32* size) override;
    long closeKey(Key key) override;

    // The tool's full path, empty when none is installed.
    static QString findTool();
};

} // namespace kuru::drill
