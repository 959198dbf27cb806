// Every path of the working folder is resolved beneath it, without a link on the way and without
// another account's link at its end: once through the kernel's openat2, once through the walk that
// kernels without it take (here made so by a system-call table whose openat2 answers ENOSYS).
#include "beneath.h"
#include "records.h"
#include "skip.h"
#include "system_calls.h"
#include "test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

using namespace kuru;

namespace {

SystemCalls g_withoutOpenat2 = libcSystemCalls();

// What a read of the path gives, and the errno of an open for writing of it.
struct Outcome {
    int read = 0;
    int write = 0;
};

Outcome tryPath(const QString& path, beneath::Links links)
{
    QByteArray bytes;
    Outcome outcome;
    outcome.read = beneath::readFile(path, 1 << 20, &bytes, links);
    const int fd = beneath::openFile(path, O_WRONLY | O_APPEND, 0, links);
    outcome.write = fd >= 0 ? 0 : errno;
    if (fd >= 0)
        ::close(fd);
    return outcome;
}

} // namespace

class TestBeneath : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pathsStayBeneathTheFolder_data()
    {
        QTest::addColumn<bool>("walk");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("own"); // followed as the learner's own link where it is one
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("write");
        // The walk's rows come last: once the kernel is found without openat2, the process stays so.
        for (const bool walk : { false, true }) {
            const auto row = [walk](const char* name, const char* path, bool own, int read, int write) {
                QTest::addRow("%s, %s", walk ? "walk" : "openat2", name)
                    << walk << QString::fromUtf8(path) << own << read << write;
            };
            row("a file in a folder", "lists/mine.txt", false, 0, 0);
            row("through a link to a folder outside", "outside/secret", true, failure::PathFileAccess, ELOOP);
            row("through a link to a folder inside", "alias/mine.txt", true, failure::PathFileAccess, ELOOP);
            row("up and out", "../secret", true, failure::PathFileAccess, EXDEV);
            row("up and back in", "lists/../lists/mine.txt", true, failure::PathFileAccess, EXDEV);
            row("absolute", "/etc/hostname", true, failure::PathFileAccess, EXDEV);
            row("this account's link, as the file", "own", false, failure::PathFileAccess, ELOOP);
            row("this account's link, followed", "own", true, 0, 0);
            row("another account's link", "theirs", true, failure::PathFileAccess, ELOOP);
            row("a link that leads nowhere", "nowhere", true, failure::PathFileAccess, ELOOP);
        }
    }
    void pathsStayBeneathTheFolder()
    {
        QFETCH(bool, walk);
        QFETCH(QString, path);
        QFETCH(bool, own);
        QFETCH(int, read);
        QFETCH(int, write);
        if (walk) {
            g_withoutOpenat2.openBeneath = [](int, const char*, int, mode_t) {
                errno = ENOSYS;
                return -1;
            };
            useSystemCalls(&g_withoutOpenat2);
        }
        QTemporaryDir outside;
        test::writeBytes(outside.filePath(QStringLiteral("secret")), "outside\n");
        test::FreshWorkDir dir;
        QVERIFY(QDir().mkdir(QStringLiteral("lists")));
        test::writeBytes(QStringLiteral("lists/mine.txt"), "mine\n");
        QVERIFY(QFile::link(outside.path(), QStringLiteral("outside")));
        QVERIFY(QFile::link(QStringLiteral("lists"), QStringLiteral("alias")));
        QVERIFY(QFile::link(QStringLiteral("lists/mine.txt"), QStringLiteral("own")));
        QVERIFY(QFile::link(outside.filePath(QStringLiteral("secret")), QStringLiteral("theirs")));
        QVERIFY(QFile::link(QStringLiteral("missing"), QStringLiteral("nowhere")));
        if (::lchown("theirs", 65534, 65534) != 0)
            KURU_SKIP("another account's link needs lchown, which only root may do here");

        const Outcome outcome = tryPath(path, own ? beneath::Links::Own : beneath::Links::Kept);
        useSystemCalls(nullptr);
        QCOMPARE(outcome.read, read);
        QCOMPARE(outcome.write, write);
        QCOMPARE(test::readBytes(outside.filePath(QStringLiteral("secret"))), QByteArray("outside\n"));
    }
};

QTEST_GUILESS_MAIN(TestBeneath)
#include "tst_beneath.moc"
