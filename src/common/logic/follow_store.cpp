#include "follow_store.h"

#include "beneath.h"
#include "file_replacement.h"
#include "records.h"
#include "shared_folder.h"
#include "system_calls.h"
#include "text_encoding.h"
#include "word_list.h"

#include <QSet>
#include <QStringDecoder>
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

QString parentOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral(".") : path.left(slash);
}

// The working folder as a class shares it: its group and permissions, whatever this account's umask.
static struct stat sharedFolder()
{
    struct stat st { };
    if (::fstatat(AT_FDCWD, ".", &st, 0) != 0)
        st.st_mode = 0;
    return st;
}

void shareLikeTheFolder(int fd, bool folder)
{
    const struct stat shared = sharedFolder();
    if (shared.st_mode == 0)
        return;
    // Best effort: a file system without permissions or groups keeps its own, and a follow-up that
    // another account cannot share still works for this one.
    (void)::fchown(fd, uid_t(-1), shared.st_gid);
    (void)sys().fchmod(fd, folder ? shared.st_mode & 07777 : shared.st_mode & 0666);
}

int makeFolders(const QString& path)
{
    // Made by whichever account comes first, used by every account of the class afterwards.
    QString built;
    for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) {
        built = built.isEmpty() ? part : built + u'/' + part;
        if (beneath::exists(built))
            continue;
        if (const int error = beneath::makeFolders(built))
            return error;
        const beneath::Descriptor made(beneath::openFile(built, O_RDONLY | O_DIRECTORY));
        if (made.get() >= 0)
            shareLikeTheFolder(made.get(), true);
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

// A record is ours only as we write it: whole lines, each ended by CR LF, none longer than a line of
// a list may be. Anything else (emptied, saved again with other line ends, cut short, grown past
// any list) is no record at all, so the position stays the key rather than every file moving.
// A record that is there but could not be read for a fault of the disk or a permission is not
// "no record": nothing may be written over it, so the caller hears the failure number.
std::optional<QList<QStringList>> readRecordFile(const QString& path, int* unreadable)
{
    QByteArray bytes;
    const int failed = beneath::readFile(path, kLargestReadFile, &bytes, beneath::Links::Kept);
    if (unreadable)
        *unreadable = failed == failure::PermissionDenied || failed == failure::DiskNotReady ? failed : 0;
    if (failed)
        return std::nullopt;
    return decodeOwnRecords(bytes);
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

QString fileNameFor(const QString& setName)
{
    if (isSafeNamePart(setName) && !setName.contains(u'%'))
        return setName;
    // The escape character is escaped too, so that no two names meet; so are the dots, so that
    // "." and ".." cannot name a folder above.
    return QString::fromLatin1(QUrl::toPercentEncoding(setName, QByteArray(), "."));
}

QString listRecordName(const QString& setName, int occurrence)
{
    const QString place = occurrence > 1 ? QStringLiteral("%%") + QString::number(occurrence) : QString();
    return folder() + QStringLiteral("/lists/") + fileNameFor(setName) + place + QStringLiteral(".txt");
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

QString deferredRecordName()
{
    return folder() + QStringLiteral("/deferred.txt");
}

QString voidFolderName()
{
    return folder() + QStringLiteral("/void");
}

bool ensureFolder()
{
    // Made and reached beneath the working folder: a link of that name leads nowhere of ours.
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

std::optional<QList<QStringList>> decodeOwnRecords(const QByteArray& bytes)
{
    if (bytes.isEmpty() || !bytes.endsWith("\r\n"))
        return std::nullopt;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n'))
            return std::nullopt;
        if (c == '\n') {
            if (i == 0 || bytes[i - 1] != '\r' || i - lineStart > kLongestReadLine)
                return std::nullopt;
            lineStart = i + 1;
        }
    }
    if (!isValidUtf8(bytes))
        return std::nullopt;
    return decodeRecords(bytes);
}

QList<QStringList> decodeRecords(const QByteArray& bytes)
{
    QList<QStringList> records;
    // A field may begin with U+FEFF: our records carry no byte-order mark, so one at the start is text.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8(bytes);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // The last line end leaves one empty piece behind it.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        records.append(unescapedFields(lines[i]));
    return records;
}

std::optional<QStringList> readSetsRecord(int* unreadable)
{
    const auto records = readRecordFile(setsRecordName(), unreadable);
    if (!records)
        return std::nullopt;
    QStringList names;
    for (const QStringList& record : *records) {
        // Each record one name that 問題.txt could hold.
        if (record.size() != 1 || record[0].isEmpty())
            return std::nullopt;
        names.append(record[0]);
    }
    return names;
}

std::optional<QList<WordRow>> readWordRecord(const QString& path, int* unreadable)
{
    const auto records = readRecordFile(path, unreadable);
    if (!records || records->size() > kWordListCapacity)
        return std::nullopt;
    QList<WordRow> words;
    for (const QStringList& record : *records) {
        if (record.size() != 2)
            return std::nullopt;
        words.append({ record[0], record[1] });
    }
    return words;
}

std::optional<QList<WordRow>> readListRecord(const QString& setName, int* unreadable, int occurrence)
{
    return readWordRecord(listRecordName(setName, occurrence), unreadable);
}

QByteArray setsRecordBytes(const QStringList& names)
{
    QList<QStringList> records;
    for (const QString& name : names)
        records.append({ name });
    return encodeRecords(records);
}

QByteArray listRecordBytes(const QList<WordRow>& words)
{
    QList<QStringList> records;
    for (const WordRow& pair : words)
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
    file.shareLike(sharedFolder());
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
