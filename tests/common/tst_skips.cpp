// The one way a test skips, for the Qt Test programs (KURU_SKIP) and for the test scripts
// (tests/support/script_test.sh around them): a skip with its reason, or, under KURUMINA_NO_SKIP=1
// as CI sets it, a failure with that reason. Run on real processes: this program in its skipping
// mode, and the wrapper around a small script.
#include "skip.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace {

// Runs this same program and the script wrapper as child processes, then checks their exit status
// and merged output with and without KURUMINA_NO_SKIP=1. Given only the argument --skipping, main
// runs the single skipping test instead of these checks, so the parent sees how KURU_SKIP ends a
// real Qt Test run.
const QString kReason = QStringLiteral("the frobnicator is not installed");

// The child mode: a test function that skips.
class Skipping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void needsATool() { KURU_SKIP("the frobnicator is not installed"); }
};

// status stays -1 when the child did not end normally in time, and no expected status is -1.
struct Ended {
    int status = -1;
    QString output;
};

// The inherited variable is removed first, so a parent run under KURUMINA_NO_SKIP=1 does not pass
// its setting to every child; it is set only when noSkip asks for it. Merged channels gather the
// wrapper's and Qt Test's messages into one output.
Ended run(const QString& program, const QStringList& arguments, bool noSkip)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("KURUMINA_NO_SKIP"));
    if (noSkip)
        environment.insert(QStringLiteral("KURUMINA_NO_SKIP"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(program, arguments);
    Ended ended;
    // A child still running after 20 seconds, or one that crashed, is killed and reported with
    // status -1.
    if (!child.waitForFinished(20000) || child.exitStatus() != QProcess::NormalExit) {
        child.kill();
        child.waitForFinished(5000);
        return ended;
    }
    ended.status = child.exitCode();
    ended.output = QString::fromUtf8(child.readAll());
    return ended;
}

} // namespace

class TestSkips : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void qtTestSkip_data();
    void qtTestSkip();
    void scriptSkip_data();
    void scriptSkip();
};

void TestSkips::qtTestSkip_data()
{
    QTest::addColumn<bool>("noSkip");
    QTest::addColumn<bool>("fails");
    QTest::newRow("a contributor's machine") << false << false;
    QTest::newRow("CI") << true << true;
}

void TestSkips::qtTestSkip()
{
    QFETCH(bool, noSkip);
    QFETCH(bool, fails);
    const Ended ended = run(QCoreApplication::applicationFilePath(), { QStringLiteral("--skipping") }, noSkip);
    // The child exits 0 when its one function only skips, and 1 when the skip has become a
    // failure.
    QCOMPARE(ended.status, fails ? 1 : 0);
    const QString line = (fails ? QStringLiteral("FAIL!  : Skipping::needsATool()")
                                : QStringLiteral("SKIP   : Skipping::needsATool()"));
    QVERIFY2(ended.output.contains(line), qPrintable(ended.output));
    QVERIFY2(ended.output.contains(kReason), qPrintable(ended.output));
}

void TestSkips::scriptSkip_data()
{
    QTest::addColumn<int>("scriptStatus");
    QTest::addColumn<bool>("noSkip");
    QTest::addColumn<int>("status");
    QTest::newRow("skip on a contributor's machine") << 77 << false << 77;
    QTest::newRow("skip in CI") << 77 << true << 1;
    QTest::newRow("pass in CI") << 0 << true << 0;
    QTest::newRow("failure in CI") << 3 << true << 3;
    QTest::newRow("failure elsewhere") << 3 << false << 3;
}

void TestSkips::scriptSkip()
{
    QFETCH(int, scriptStatus);
    QFETCH(bool, noSkip);
    QFETCH(int, status);
    const QString wrapper = QStringLiteral(KURUMINA_SOURCE_DIR "/tests/support/script_test.sh");
    // The script prints its reason and exits with the row's status; per the rows above, the
    // wrapper treats 77 as a skip.
    const QString script = QStringLiteral("echo \"SKIP: %1\"; exit %2").arg(kReason).arg(scriptStatus);
    const Ended ended = run(wrapper, { QStringLiteral("sh"), QStringLiteral("-c"), script }, noSkip);
    QCOMPARE(ended.status, status);
    QVERIFY2(ended.output.contains(kReason), qPrintable(ended.output)); // the reason is told either way
    // The wrapper names the variable only when it turns a skip into a failure.
    QCOMPARE(ended.output.contains(QStringLiteral("KURUMINA_NO_SKIP=1")), scriptStatus == 77 && noSkip);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--skipping") == 0) {
        Skipping skipping;
        // The child is given only the program name, so Qt Test never sees --skipping among its own
        // options.
        char* arguments[] = { argv[0] };
        return QTest::qExec(&skipping, 1, arguments);
    }
    TestSkips test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_skips.moc"
