#include "system_info.h"

#include "records.h"
#include "toolkit.h"

#include <QStandardPaths>
#include <QStringList>

namespace kuru::drill {

namespace {

constexpr quint32 kKeyAccess = 0x2003F;
constexpr int kBufferSize = 1024;
constexpr Registry::Key kToolKey = 1;

QByteArray ansi(const QString& text)
{
    QByteArray bytes;
    if (!encodeShiftJis(text, &bytes))
        return QByteArray();
    return bytes;
}

const QString& sysInfoTitle()
{
    static const QString title = QStringLiteral("クルミナさん");
    return title;
}

} // namespace

bool GetKeyValue(Registry& registry, quint32 root, const QString& keyPath, const QString& valueName, QString& value)
{
    Registry::Key key = 0;
    bool opened = false;
    const auto fail = [&] {
        value.clear();
        if (opened)
            registry.closeKey(key);
        return false;
    };

    if (registry.openKey(root, ansi(keyPath), kKeyAccess, &key) != 0)
        return fail();
    opened = true;

    QByteArray buffer(kBufferSize, '\0');
    quint32 size = kBufferSize;
    quint32 type = 0;
    if (registry.queryValue(key, ansi(valueName), &type, buffer, &size) != 0)
        return fail();
    if (buffer.size() < kBufferSize)
        buffer.append(QByteArray(kBufferSize - buffer.size(), '\0'));

    // The value's size counts its closing NUL when it has one; position size, counted from 1.
    // A size of 0 holds no character at all, so nothing is kept.
    qsizetype keep = qMin<qsizetype>(size, kBufferSize);
    if (keep > 0 && buffer.at(keep - 1) == '\0')
        --keep;
    const QByteArray kept = buffer.left(keep);

    if (type == Registry::REG_SZ) {
        value = decodeShiftJis(kept);
    } else if (type == Registry::REG_DWORD) {
        // Each byte is one character of the ANSI text the value arrives in.
        for (qsizetype i = kept.size() - 1; i >= 0; --i)
            value += QString::number(quint8(kept.at(i)), 16).toUpper();
        value = QStringLiteral("&h") + value;
    }
    registry.closeKey(key);
    return true;
}

void StartSysInfo(Registry& registry, Toolkit& toolkit)
{
    const quint32 root = Registry::HKEY_LOCAL_MACHINE;
    QString path;
    bool started = false;
    if (GetKeyValue(registry, root, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), QStringLiteral("PATH"),
            path)) {
        started = toolkit.startProgram(path);
    } else if (GetKeyValue(registry, root, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                   QStringLiteral("MSINFO"), path)) {
        const QString tool = path + QStringLiteral("\\MSINFO32.EXE");
        if (toolkit.fileExists(tool))
            started = toolkit.startProgram(tool);
    }
    if (!started)
        toolkit.messageBox(
            QStringLiteral("現時点ではｼｽﾃﾑ情報を使用できません"), Buttons::Ok, Icon::None, sysInfoTitle());
}

long SystemRegistry::openKey(quint32 root, const QByteArray& path, quint32, Key* key)
{
    if (root != HKEY_LOCAL_MACHINE || path != QByteArrayLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO")
        || findTool().isEmpty())
        return ERROR_FILE_NOT_FOUND;
    *key = kToolKey;
    return 0;
}

long SystemRegistry::queryValue(Key key, const QByteArray& valueName, quint32* type, QByteArray& data, quint32* size)
{
    if (key != kToolKey || valueName != QByteArrayLiteral("PATH"))
        return ERROR_FILE_NOT_FOUND;
    const QByteArray path = ansi(findTool());
    if (path.isEmpty())
        return ERROR_FILE_NOT_FOUND;
    const QByteArray stored = path + '\0';
    if (quint32(stored.size()) > *size)
        return ERROR_MORE_DATA;
    data.replace(0, stored.size(), stored);
    *type = REG_SZ;
    *size = quint32(stored.size());
    return 0;
}

long SystemRegistry::closeKey(Key)
{
    return 0;
}

QString SystemRegistry::findTool()
{
    // The usual system information programs of the Linux desktops, most informative first.
    static const QStringList candidates {
        QStringLiteral("hardinfo2"),
        QStringLiteral("hardinfo"),
        QStringLiteral("kinfocenter"),
        QStringLiteral("gnome-system-monitor"),
        QStringLiteral("mate-system-monitor"),
        QStringLiteral("xfce4-taskmanager"),
    };
    for (const QString& name : candidates) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return found;
    }
    return QString();
}

} // namespace kuru::drill
