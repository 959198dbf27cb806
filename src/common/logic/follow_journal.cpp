#include "follow_journal.h"

#include "beneath.h"
#include "follow_store.h"
#include "placed_files.h"
#include "records.h"
#include "shared_folder.h"
#include "system_calls.h"

#include <QSet>

#include <optional>

#include <cerrno>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace kuru::follow {

namespace {

bool exists(const QString& path)
{
    return beneath::exists(path);
}

int renameFile(const QString& from, const QString& to)
{
    return beneath::renameFile(from, to);
}

// A rename reaches the disk once the folders on both sides are synced.
int syncFolder(const QString& path)
{
    return beneath::syncFolder(path);
}

int writeSynced(const QString& path, const QByteArray& content)
{
    const int fd = beneath::openFile(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return errno;
    shareLikeTheFolder(fd, false);
    int error = 0;
    for (qsizetype done = 0; done < content.size() && !error;) {
        const ssize_t written = sys().write(fd, content.constData() + done, size_t(content.size() - done));
        if (written > 0)
            done += written;
        else if (written < 0 && errno != EINTR)
            error = errno;
        else if (written == 0)
            error = EIO;
    }
    if (!error && sys().fdatasync(fd) != 0)
        error = errno;
    if (sys().close(fd) != 0 && !error)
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

// A journal names only temporary files of its own folder and files of ours (isJournalPath); one
// that names anything else was not written by us, and nothing it says is done.
std::optional<QList<Step>> readPlan(const QString& name)
{
    QByteArray bytes;
    if (const int error = beneath::readFile(name, kLargestReadFile, &bytes, beneath::Links::Kept))
        return error == failure::FileNotFound ? std::optional<QList<Step>>(QList<Step> {}) : std::nullopt;
    const std::optional<QList<QStringList>> records = decodeOwnRecords(bytes);
    if (!records)
        return std::nullopt;
    QList<Step> steps;
    QSet<QString> temps;
    for (const QStringList& record : *records) {
        if (record.size() != 3 || !isJournalTemp(record[1]) || temps.contains(record[1])
            || (!record[0].isEmpty() && !isJournalPath(record[0])) || !isJournalPath(record[2]))
            return std::nullopt;
        temps.insert(record[1]);
        steps.append({ record[0], record[1], record[2] });
    }
    return steps;
}

// A journal that is not ours is kept where a person can look at it, and out of every copy's way.
int setAside()
{
    QString kept = voidFolderName();
    for (int n = 2; exists(kept); ++n)
        kept = voidFolderName() + QStringLiteral(" (%1)").arg(n);
    return renameFile(pendingFolderName(), kept);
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
    (void)beneath::removeFile(forwardName());
    if (const int error = beneath::removeFile(planName()); error && error != ENOENT)
        return error;
    for (const QString& name : beneath::entries(pendingFolderName()))
        (void)beneath::removeFile(pendingFolderName() + u'/' + name);
    // Not synced: a journal that comes back after a crash is carried out again, and finds nothing
    // left to do.
    (void)beneath::removeFolder(pendingFolderName());
    return 0;
}

int rollBack(const QList<Step>& steps)
{
    int result = 0;
    for (const Step& step : steps) {
        bool present = false;
        if (const int error = beneath::presence(step.temp, &present))
            return error;
        if (!present)
            continue;
        if (step.source.isEmpty())
            (void)beneath::removeFile(step.temp);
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
        bool present = false;
        if (const int error = beneath::presence(step.temp, &present))
            return error;
        if (!present)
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
    bool pending = false;
    if (const int error = beneath::presence(pendingFolderName(), &pending))
        return error;
    if (!pending)
        return 0;
    // Anything but a folder of ours there (a link, a file) is somebody else's: never entered.
    if (!beneath::isFolder(pendingFolderName()))
        return setAside();
    bool forward = false;
    if (const int error = beneath::presence(forwardName(), &forward))
        return error;
    const std::optional<QList<Step>> steps = readPlan(forward ? forwardName() : planName());
    if (!steps)
        return setAside();
    return forward ? rollForward(*steps) : rollBack(*steps);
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
