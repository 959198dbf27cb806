#include "user_names.h"

#include "lock_file.h"
#include "records.h"

#include <algorithm>

namespace kuru::drill {

bool isSafeUserName(const QString& name)
{
    // A double quote cannot stand inside a quoted field, so the name would not come back whole.
    // Blanks, even alone, do: the field's quotes keep them, and a file name may hold them.
    return isSafeNamePart(name) && !name.contains(u'"') && fitsShiftJis(name);
}

void writeUserList(const QStringList& names)
{
    RecordWriter writer;
    writer.create(QString::fromUtf8(kUserListFile));
    for (const QString& name : names)
        writer.writeRecord({ name });
    writer.close();
}

UserListFile readUserList()
{
    RecordReader reader;
    reader.open(QString::fromUtf8(kUserListFile));
    UserListFile list;
    while (!reader.atEnd())
        list.bytes << reader.readRawText();
    reader.close();
    for (const QByteArray& name : std::as_const(list.bytes))
        list.names << decodeShiftJis(name);
    return list;
}

QList<UserListEntry> mergeUserList(const QList<QByteArray>& onDisk, const UserListChanges& changes)
{
    QList<QByteArray> result = onDisk;
    // From the last deleted entry up, so the occurrences counted for earlier ones stay in place.
    for (int i = int(changes.loaded.size()) - 1; i >= 0; --i) {
        if (changes.kept.contains(i))
            continue;
        const QByteArray& name = changes.loaded[i];
        const qsizetype occurrence = std::count(changes.loaded.begin(), changes.loaded.begin() + i, name);
        QList<qsizetype> places;
        for (qsizetype at = 0; at < result.size(); ++at)
            if (result[at] == name)
                places << at;
        // Gone already: another copy deleted it too.
        if (places.isEmpty())
            continue;
        result.removeAt(places.value(occurrence, places.last()));
    }
    QList<UserListEntry> merged;
    for (const QByteArray& name : std::as_const(result))
        merged.append({ name, QString(), false });
    for (const QString& name : changes.added)
        merged.append({ QByteArray(), name, true });
    return merged;
}

namespace {

// True when the merged list is the list on disk, name for name, nothing added.
bool holdsOnly(const QList<UserListEntry>& merged, const QList<QByteArray>& onDisk)
{
    if (merged.size() != onDisk.size())
        return false;
    for (qsizetype i = 0; i < merged.size(); ++i)
        if (merged[i].isAdded || merged[i].bytes != onDisk[i])
            return false;
    return true;
}

} // namespace

bool saveUserListChanges(const UserListChanges& changes)
{
    const QString fileName = QString::fromUtf8(kUserListFile);
    LockFile lock(fileName);
    if (!lock.tryLock(LockFile::SaveWaitMs)) {
        if (lock.blocked())
            throw LockBlocked { lock.blockedText() };
        if (lock.heldByAnother())
            return false;
    }
    QList<QByteArray> onDisk;
    try {
        onDisk = readUserList().bytes;
    } catch (const FileFailure& failed) {
        // No list on disk any more (removed by hand): what this window shows becomes the list.
        if (failed.number != failure::FileNotFound)
            throw;
        onDisk = changes.loaded;
    }
    const QList<UserListEntry> merged = mergeUserList(onDisk, changes);
    try {
        RecordWriter writer;
        writer.create(fileName);
        for (const UserListEntry& entry : merged) {
            if (entry.isAdded)
                writer.writeRecord({ entry.added });
            else
                writer.writeRecord({ RecordField::rawText(entry.bytes) });
        }
        writer.close();
    } catch (const FileFailure&) {
        // A folder where nothing can be written fails every rewrite; one that would only write the
        // list the file holds already loses nothing, so the learner is not told at every log-in.
        if (!holdsOnly(merged, onDisk))
            throw;
    }
    return true;
}

} // namespace kuru::drill
