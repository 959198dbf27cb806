#include "follow_store.h"

#include "file_replacement.h"
#include "records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <cerrno>
#include <cstdio>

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

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral(".") : path.left(slash);
}

int makeFolders(const QString& path)
{
    QString built;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        built = built.isEmpty() ? part : built + u'/' + part;
        if (::mkdir(pathBytes(built).constData(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

QString planName()
{
    return pendingFolderName() + QStringLiteral("/plan.txt");
}

QString forwardName()
{
    return pendingFolderName() + QStringLiteral("/forward");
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

QList<Step> readPlan()
{
    QList<Step> steps;
    QFile plan(fileSystemName(planName()));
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
    ::rmdir(pathBytes(pendingFolderName()).constData());
    return syncFolder(folder());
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

QString escaped(const QString& field)
{
    QString out;
    out.reserve(field.size());
    for (const QChar c : field) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QStringList unescapedFields(const QString& line)
{
    QStringList fields { QString() };
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'\t') {
            fields.append(QString());
        } else if (c == u'\\' && i + 1 < line.size()) {
            const QChar next = line[++i];
            fields.last() += next == u't' ? QChar(u'\t')
                : next == u'r'            ? QChar(u'\r')
                : next == u'n'            ? QChar(u'\n')
                                          : next;
        } else {
            fields.last() += c;
        }
    }
    return fields;
}

std::optional<QList<QStringList>> readRecordFile(const QString& path)
{
    QFile file(fileSystemName(path));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return decodeRecords(bytes);
}

} // namespace

QString folder()
{
    return QStringLiteral("follow");
}

QString setsRecordName()
{
    return folder() + QStringLiteral("/sets.txt");
}

// A set name that could not be a file name cannot have a list, but it can have files aside;
// such a name is kept as percent-encoding, which cannot leave the folder.
static QString fileNameFor(const QString& setName)
{
    return isSafeNamePart(setName) ? setName : QString::fromLatin1(QUrl::toPercentEncoding(setName));
}

QString listRecordName(const QString& setName)
{
    return folder() + QStringLiteral("/lists/") + fileNameFor(setName) + QStringLiteral(".txt");
}

QString asideFolderName(const QString& setName)
{
    return folder() + QStringLiteral("/aside/") + fileNameFor(setName);
}

QString leftoverFolderName()
{
    return folder() + QStringLiteral("/leftover");
}

QString pendingFolderName()
{
    return folder() + QStringLiteral("/pending");
}

bool ensureFolder()
{
    const QFileInfo info(fileSystemName(folder()));
    // A link could lead our renames out of the working folder.
    if (info.isSymLink())
        return false;
    if (info.exists())
        return info.isDir();
    return makeFolders(folder()) == 0;
}

QByteArray encodeRecords(const QList<QStringList>& records)
{
    QString text;
    for (const QStringList& record : records) {
        for (qsizetype i = 0; i < record.size(); ++i) {
            if (i)
                text += u'\t';
            text += escaped(record[i]);
        }
        text += QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

QList<QStringList> decodeRecords(const QByteArray& bytes)
{
    QList<QStringList> records;
    QString text = QString::fromUtf8(bytes);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // The last line end leaves one empty piece behind it.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        records.append(unescapedFields(lines[i]));
    return records;
}

std::optional<QStringList> readSetsRecord()
{
    const auto records = readRecordFile(setsRecordName());
    if (!records)
        return std::nullopt;
    QStringList names;
    for (const QStringList& record : *records)
        names.append(record.value(0));
    return names;
}

std::optional<QList<WordPair>> readListRecord(const QString& setName)
{
    const auto records = readRecordFile(listRecordName(setName));
    if (!records)
        return std::nullopt;
    QList<WordPair> words;
    for (const QStringList& record : *records)
        words.append({ record.value(0), record.value(1) });
    return words;
}

QByteArray setsRecordBytes(const QStringList& names)
{
    QList<QStringList> records;
    for (const QString& name : names)
        records.append({ name });
    return encodeRecords(records);
}

QByteArray listRecordBytes(const QList<WordPair>& words)
{
    QList<QStringList> records;
    for (const WordPair& pair : words)
        records.append({ pair.word, pair.meaning });
    return encodeRecords(records);
}

int writeFile(const QString& path, const QByteArray& content)
{
    if (const int error = makeFolders(parentOf(path)))
        return error;
    FileReplacement file;
    // Never in place: a half-written record would be worse than the old one.
    if (const int error = file.begin(fileSystemName(path), false))
        return error;
    return file.commit(content);
}

int failureNumber(int error)
{
    return error == EACCES || error == EPERM || error == EROFS ? failure::PermissionDenied : failure::DiskNotReady;
}

int recover()
{
    if (!exists(pendingFolderName()))
        return 0;
    const bool forward = exists(forwardName());
    const QList<Step> steps = readPlan();
    return forward ? rollForward(steps) : rollBack(steps);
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
    int error = 0;
    for (qsizetype i = 0; i < contents.size() && !error; ++i)
        error = writeFile(steps[i].temp, contents[i].content);
    for (const Step& step : steps)
        if (!error)
            error = makeFolders(parentOf(step.target));
    QList<QStringList> plan;
    for (const Step& step : steps)
        plan.append({ step.source, step.temp, step.target });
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
        error = writeFile(forwardName(), QByteArray());
    if (error) {
        rollBack(steps);
        return error;
    }
    if (beforeInstall)
        beforeInstall();
    return rollForward(steps);
}

} // namespace kuru::follow
