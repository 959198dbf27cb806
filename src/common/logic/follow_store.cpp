#include "follow_store.h"

#include "file_replacement.h"
#include "records.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <thread>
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

} // namespace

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

namespace {

// One file of the journal: written and synced, never renamed (the plan names it only once it is whole).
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

void inParallel(int count, const std::function<void(int)>& work)
{
    const int threads = std::min(count, 8);
    if (threads <= 1) {
        for (int i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<int> next { 0 };
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&] {
            for (int i; (i = next++) < count;)
                work(i);
        });
    for (std::thread& thread : pool)
        thread.join();
}

int failureNumber(int error)
{
    return error == EACCES || error == EPERM || error == EROFS ? failure::PermissionDenied : failure::DiskNotReady;
}

} // namespace kuru::follow
