#include "follow_journal.h"

#include "follow_store.h"
#include "records.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kuru::follow {

namespace {

QByteArray pathBytes(const QString& path)
{
    return QFile::encodeName(fileSystemName(path));
}

bool exists(const QString& path)
{
    struct stat info;
    return ::lstat(pathBytes(path).constData(), &info) == 0;
}

int renameFile(const QString& from, const QString& to)
{
    return ::rename(pathBytes(from).constData(), pathBytes(to).constData()) == 0 ? 0 : errno;
}

// A rename reaches the disk once the folders on both sides are synced.
int syncFolder(const QString& path)
{
    const int fd = ::open(pathBytes(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int result = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the renames themselves stand.
    return result == EINVAL ? 0 : result;
}

int writeSynced(const QString& path, const QByteArray& content)
{
    const int fd = ::open(pathBytes(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = 0;
    for (qsizetype done = 0; done < content.size() && !error;) {
        const ssize_t written = ::write(fd, content.constData() + done, size_t(content.size() - done));
        if (written > 0)
            done += written;
        else if (written < 0 && errno != EINTR)
            error = errno;
        else if (written == 0)
            error = EIO;
    }
    if (!error && ::fdatasync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    return error;
}

QString planName()
{
    return pendingFolderName() + QStringLiteral("/plan.txt");
}

// The plan once every source is at its temporary name: from here on the run goes forward.
QString forwardName()
{
    return pendingFolderName() + QStringLiteral("/forward.txt");
}

QString tempName(int index)
{
    return pendingFolderName() + u'/' + QString::number(index);
}

struct Step {
    QString source; // empty: the temporary file holds new content
    QString temp;
    QString target;
};

QList<Step> readPlan(const QString& name)
{
    QList<Step> steps;
    QFile plan(fileSystemName(name));
    if (!plan.open(QIODevice::ReadOnly))
        return steps;
    for (const QStringList& record : decodeRecords(plan.readAll()))
        if (record.size() == 3)
            steps.append({ record[0], record[1], record[2] });
    return steps;
}

int syncFolders(const QList<Step>& steps)
{
    QSet<QString> folders { QStringLiteral("."), pendingFolderName() };
    for (const Step& step : steps) {
        folders.insert(parentOf(step.target));
        if (!step.source.isEmpty())
            folders.insert(parentOf(step.source));
    }
    int result = 0;
    for (const QString& name : folders)
        if (const int error = syncFolder(name); error && !result)
            result = error;
    return result;
}

// Removes the journal once every file is where the run leaves it.
int closeJournal()
{
    ::unlink(pathBytes(forwardName()).constData());
    if (::unlink(pathBytes(planName()).constData()) != 0 && errno != ENOENT)
        return errno;
    QDir pending(fileSystemName(pendingFolderName()));
    for (const QString& name : pending.entryList(QDir::Files | QDir::Hidden | QDir::System))
        ::unlink(pathBytes(pendingFolderName() + u'/' + name).constData());
    // Not synced: a journal that comes back after a crash is carried out again, and finds nothing
    // left to do.
    ::rmdir(pathBytes(pendingFolderName()).constData());
    return 0;
}

int rollBack(const QList<Step>& steps)
{
    int result = 0;
    for (const Step& step : steps) {
        if (!exists(step.temp))
            continue;
        if (step.source.isEmpty())
            ::unlink(pathBytes(step.temp).constData());
        else if (const int error = renameFile(step.temp, step.source); error && !result)
            result = error;
    }
    if (result)
        return result;
    if (const int error = syncFolders(steps))
        return error;
    return closeJournal();
}

int rollForward(const QList<Step>& steps)
{
    for (const Step& step : steps) {
        if (!exists(step.temp))
            continue;
        if (const int error = makeFolders(parentOf(step.target)))
            return error;
        if (const int error = renameFile(step.temp, step.target))
            return error;
    }
    if (const int error = syncFolders(steps))
        return error;
    return closeJournal();
}

} // namespace

int recover()
{
    if (!exists(pendingFolderName()))
        return 0;
    if (exists(forwardName()))
        return rollForward(readPlan(forwardName()));
    return rollBack(readPlan(planName()));
}

int carryOut(const QList<Move>& moves, const QList<NewContent>& contents, const std::function<void()>& beforeInstall)
{
    if (moves.isEmpty() && contents.isEmpty())
        return 0;
    if (const int error = recover())
        return error;
    if (const int error = makeFolders(pendingFolderName()))
        return error;
    QList<Step> steps;
    for (const NewContent& content : contents)
        steps.append({ QString(), tempName(int(steps.size())), content.target });
    for (const Move& move : moves)
        steps.append({ move.source, tempName(int(steps.size())), move.target });

    // Everything that needs new space comes first, while giving up still leaves nothing changed.
    std::vector<int> errors(size_t(contents.size()), 0);
    inParallel(
        int(contents.size()), [&](int i) { errors[size_t(i)] = writeSynced(steps[i].temp, contents[i].content); });
    int error = 0;
    for (int each : errors)
        if (each && !error)
            error = each;
    for (const Step& step : steps)
        if (!error)
            error = makeFolders(parentOf(step.target));
    QList<QStringList> plan;
    bool sourced = false;
    for (const Step& step : steps) {
        plan.append({ step.source, step.temp, step.target });
        sourced = sourced || !step.source.isEmpty();
    }
    if (!sourced) {
        // Only new contents: once they are whole, the plan itself is the point of no return.
        if (!error)
            error = writeFile(forwardName(), encodeRecords(plan));
    } else {
        if (!error)
            error = writeFile(planName(), encodeRecords(plan));
        for (const Step& step : steps) {
            if (error)
                break;
            if (!step.source.isEmpty())
                error = renameFile(step.source, step.temp);
        }
        if (!error)
            error = syncFolders(steps);
        if (!error)
            error = renameFile(planName(), forwardName());
        if (!error)
            error = syncFolder(pendingFolderName());
    }
    if (error) {
        rollBack(steps);
        return error;
    }
    if (beforeInstall)
        beforeInstall();
    return rollForward(steps);
}

} // namespace kuru::follow
