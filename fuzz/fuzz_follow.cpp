// Fuzzes the files of "follow" that any account of a class folder may write: the sets record, a
// list record and the two forms of the journal. Input: one byte choosing the file, then its bytes.
// A learner's folder is laid out afresh each time, the file is put in place, and a set is opened as
// the programs open one. Checks that nothing crashes, that every learner's file is still there
// afterwards (moved, perhaps, but never lost nor overwritten), that nothing is made outside the
// folder's own names, and that records read back as they were written.
#include "follow_store.h"
#include "fuzz_folder.h"
#include "progress_follow.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace kuru;

namespace {

using kuru::fuzz::put;
using kuru::fuzz::require;

// The learner's files: every one has bytes no other has, so a loss or an overwrite shows.
const QList<std::pair<QString, QByteArray>> kLearnerFiles = {
    { QStringLiteral("太郎 0.log"), "2\r\n1\r\n5\r\n" },
    { QStringLiteral("太郎 1.log"), "2\r\n3\r\n4\r\n" },
    { QStringLiteral("花子 0.log"), "2\r\n5\r\n5\r\n" },
    { QStringLiteral("太郎 0.hst"), "\"2026/01/02 03:04:05\",60,2,1,0,0,1\r\n" },
    { QStringLiteral("ﾗﾝｸ1.txt"), "\"a\",50\r\n\"b\",40\r\n\"c\",30\r\n\"d\",20\r\n\"e\",10\r\n" },
};

void layOut()
{
    const QDir here(QStringLiteral("."));
    for (const QString& name : here.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (QFileInfo(name).isDir() && !QFileInfo(name).isSymLink())
            QDir(name).removeRecursively();
        else
            QFile::remove(name);
    }
    // "Unit1,Unit2" in Shift_JIS is plain ASCII; the words of the lists too.
    put(QStringLiteral("問題.txt"), "Unit1\r\nUnit2\r\n");
    put(QStringLiteral("Unit1.csv"), "head,h\r\ndog,d\r\ncat,c\r\n");
    put(QStringLiteral("Unit2.csv"), "head,h\r\nsun,s\r\nmoon,m\r\n");
    for (const auto& [name, bytes] : kLearnerFiles)
        put(name, bytes);
    if (!QDir().mkpath(QStringLiteral("follow/lists")) || !QDir().mkpath(QStringLiteral("follow/pending")))
        std::abort();
    put(QStringLiteral("follow/sets.txt"), "Unit1\r\nUnit2\r\n");
    put(QStringLiteral("follow/lists/Unit1.txt"), "head\th\r\ndog\td\r\ncat\tc\r\n");
}

QList<QByteArray> everyFile()
{
    QList<QByteArray> all;
    QDirIterator it(QStringLiteral("."), QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            all.append(file.readAll());
    }
    return all;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The folder runs one level down, so that a path which climbs out with ".." lands where it shows.
    kuru::fuzz::enterScratchFolder();
    if (!QDir().mkpath(QStringLiteral("class")) || !QDir::setCurrent(QStringLiteral("class")))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    // Our own form is a fixed point: what it reads, it writes back the same way, and reads again alike.
    if (const auto records = follow::decodeOwnRecords(bytes)) {
        const QByteArray again = follow::encodeRecords(*records);
        const auto back = follow::decodeOwnRecords(again);
        require(back && *back == *records && follow::encodeRecords(*back) == again);
    }

    layOut();
    static const QString kFiles[] = { QStringLiteral("follow/sets.txt"), QStringLiteral("follow/lists/Unit1.txt"),
        QStringLiteral("follow/pending/plan.txt"), QStringLiteral("follow/pending/forward.txt") };
    const QString target = kFiles[data[0] % 4];
    put(target, bytes);
    if (target.startsWith(QStringLiteral("follow/pending/")))
        put(QStringLiteral("follow/pending/0"), "the journal's own temporary file\r\n");

    // The order turned around and Unit1 opened, as a learner does after a teacher's edit.
    (void)followProblemList({ QStringLiteral("Unit2"), QStringLiteral("Unit1") });
    (void)followWordList(1, QStringLiteral("Unit1"));

    // Nothing of the learner's is lost: each file's bytes are somewhere in the folder still.
    QList<QByteArray> all = everyFile();
    for (const auto& [name, content] : kLearnerFiles)
        require(all.removeOne(content));
    // Nothing left the folder: beside it, nothing was made.
    require(QDir(QStringLiteral("..")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
        == QStringList { QStringLiteral("class") });
    return 0;
}
