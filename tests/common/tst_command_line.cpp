// The programs' command line, run as a terminal user runs them: no display, no Qt platform chosen.
// --help and --version answer without one; anything else ends with one line and a status, never an abort.
#include "command_line.h"
#include "skip.h"
#include "version.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using namespace kuru;

namespace {

struct Run {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

QProcessEnvironment withoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE",
             "XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP" })
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return environment;
}

Run run(const QString& program, const QStringList& arguments, const QProcessEnvironment& environment,
    const QString& folder, const QString& outputFile = QString())
{
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setWorkingDirectory(folder);
    if (!outputFile.isEmpty())
        child.setStandardOutputFile(outputFile);
    child.start(program, arguments);
    Run result;
    if (!child.waitForStarted(10000) || !child.waitForFinished(30000)) {
        child.kill();
        child.waitForFinished(5000);
        return result;
    }
    result.exitCode = child.exitCode();
    result.exitStatus = child.exitStatus();
    result.out = QString::fromUtf8(child.readAllStandardOutput());
    result.err = QString::fromUtf8(child.readAllStandardError());
    return result;
}

const QRegularExpression kJapanese(QStringLiteral("[\\x{3040}-\\x{30ff}\\x{4e00}-\\x{9fff}]"));

// Every program as installed and as built.
const std::pair<const char*, const char*> kPrograms[] = {
    { "kurumina", KURUMINA_DRILL_PROGRAM },
    { "kurumina-jump", KURUMINA_JUMP_PROGRAM },
    { "kurumina-edit", KURUMINA_EDIT_PROGRAM },
};

} // namespace

class CommandLineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void answers_data();
    void answers();
    void refusals_data();
    void refusals();
    void displayThatCannotBeOpened_data();
    void displayThatCannotBeOpened();
    void versionThatCannotBeWritten_data();
    void versionThatCannotBeWritten();
    void displayDecision_data();
    void displayDecision();
    void platformChoice_data();
    void platformChoice();
    void platformTriedFirst_data();
    void platformTriedFirst();
    void startRemovesLeftovers_data();
    void startRemovesLeftovers();

private:
    // Reads a variable from NAME=value pairs, as the environment would.
    static std::function<QString(const char*)> reader(const QStringList& environment)
    {
        return [environment](const char* name) {
            const QString prefix = QString::fromLatin1(name) + QLatin1Char('=');
            for (const QString& entry : environment) {
                if (entry.startsWith(prefix))
                    return entry.mid(prefix.size());
            }
            return QString();
        };
    }
    // One row per program; the last column is the case's expectation.
    static void addPrograms(const char* tag, const QStringList& arguments, int expected);
    std::unique_ptr<QTemporaryDir> m_folder;
};

void CommandLineTest::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void CommandLineTest::addPrograms(const char* tag, const QStringList& arguments, int expected)
{
    for (const auto& [program, built] : kPrograms) {
        const QString binary = QString::fromUtf8(built);
        QTest::addRow("%s %s", program, tag) << binary << QString::fromLatin1(program) << arguments << expected;
    }
}

void CommandLineTest::answers_data()
{
    QTest::addColumn<QString>("binary");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("kind"); // 0: help, 1: version
    addPrograms("--help", { QStringLiteral("--help") }, 0);
    addPrograms("-h", { QStringLiteral("-h") }, 0);
    addPrograms("help and version", { QStringLiteral("--version"), QStringLiteral("--help") }, 0);
    addPrograms("--version", { QStringLiteral("--version") }, 1);
    addPrograms("-v", { QStringLiteral("-v") }, 1);
}

// The answer on standard output, status 0, nothing on standard error and no file in the folder.
void CommandLineTest::answers()
{
    QFETCH(QString, binary);
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(int, kind);
    const Run result = run(binary, arguments, withoutDisplay(), m_folder->path());
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
    if (kind == 0) {
        QVERIFY2(
            result.out.startsWith(QStringLiteral("使い方: %1 [オプション]\n").arg(command)), qPrintable(result.out));
        QVERIFY(result.out.contains(QStringLiteral("-h, --help")));
        QVERIFY(result.out.contains(QStringLiteral("-v, --version")));
        QVERIFY(result.out.contains(QStringLiteral("作業フォルダー")));
        QVERIFY(result.out.contains(QStringLiteral("man %1").arg(command)));
        QCOMPARE(result.out.contains(QStringLiteral("--set <名前>")), command == QStringLiteral("kurumina-edit"));
    } else {
        QCOMPARE(result.out, command + QLatin1Char(' ') + QLatin1String(kVersionText) + QLatin1Char('\n'));
        QVERIFY(
            QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$")).match(QLatin1String(kVersionText)).hasMatch());
    }
    QVERIFY(QDir(m_folder->path()).isEmpty());
}

void CommandLineTest::refusals_data()
{
    QTest::addColumn<QString>("binary");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("named"); // the argument the message names; empty: the missing display
    const auto add = [](const char* tag, const QStringList& arguments, int status, const QString& named) {
        for (const auto& [program, built] : kPrograms) {
            const QString binary = QString::fromUtf8(built);
            QTest::addRow("%s %s", program, tag)
                << binary << QString::fromLatin1(program) << arguments << status << named;
        }
    };
    add("no option", {}, 1, QString());
    add("unknown long option", { QStringLiteral("--bogus") }, 2, QStringLiteral("--bogus"));
    add("unknown short option", { QStringLiteral("-x") }, 2, QStringLiteral("-x"));
    // Qt's own options would choose a platform or a style behind the program's back.
    add("Qt's -platform", { QStringLiteral("-platform"), QStringLiteral("offscreen") }, 2, QStringLiteral("-platform"));
    add("value on --help", { QStringLiteral("--help=all") }, 2, QStringLiteral("--help=all"));
    add("unknown beside --help", { QStringLiteral("--help"), QStringLiteral("--bogus") }, 2, QStringLiteral("--bogus"));
    add("argument", { QStringLiteral("問題.txt") }, 2, QStringLiteral("問題.txt"));
    add("argument after --", { QStringLiteral("--"), QStringLiteral("--version") }, 2, QStringLiteral("--version"));
    // The editor's own options: the set it opens is taken, and then the display is looked for.
    const QString editor = QString::fromUtf8(KURUMINA_EDIT_PROGRAM);
    const QString edit = QStringLiteral("kurumina-edit");
    QTest::newRow("kurumina-edit --set") << editor << edit << QStringList { "--set", "Unit1" } << 1 << QString();
    QTest::newRow("kurumina-edit --set=") << editor << edit << QStringList { "--set=Unit1" } << 1 << QString();
    QTest::newRow("kurumina-edit argument after --set")
        << editor << edit << QStringList { "--set", "Unit1", "extra" } << 2 << QStringLiteral("extra");
    QTest::newRow("kurumina-edit unknown after --set")
        << editor << edit << QStringList { "--set", "Unit1", "--bogus" } << 2 << QStringLiteral("--bogus");
    QTest::newRow("kurumina-edit --test without --pdf")
        << editor << edit << QStringList { "--test" } << 2 << QStringLiteral("--test");
    QTest::newRow("kurumina --set") << QString::fromUtf8(KURUMINA_DRILL_PROGRAM) << QStringLiteral("kurumina")
                                    << QStringList { "--set", "Unit1" } << 2 << QStringLiteral("--set");
}

// Exactly one line on standard error, Japanese and English, naming the program; nothing on standard output.
void CommandLineTest::refusals()
{
    QFETCH(QString, binary);
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, named);
    const Run result = run(binary, arguments, withoutDisplay(), m_folder->path());
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, status);
    QCOMPARE(result.out, QString());
    QVERIFY2(
        result.err.endsWith(QLatin1Char('\n')) && result.err.count(QLatin1Char('\n')) == 1, qPrintable(result.err));
    QVERIFY2(result.err.startsWith(command + QStringLiteral(": ")), qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral(" / ") + command + QStringLiteral(": ")), qPrintable(result.err));
    const QString japanese = result.err.section(QStringLiteral(" / "), 0, 0);
    const QString english = result.err.section(QStringLiteral(" / "), 1);
    QVERIFY2(kJapanese.match(japanese).hasMatch(), qPrintable(result.err));
    if (named.isEmpty()) {
        QVERIFY2(english.contains(QStringLiteral("display")), qPrintable(result.err));
    } else {
        QVERIFY2(japanese.contains(named) && english.contains(named), qPrintable(result.err));
        QVERIFY2(english.contains(command + QStringLiteral(" --help")), qPrintable(result.err));
    }
    QVERIFY(QDir(m_folder->path()).isEmpty());
}

void CommandLineTest::displayThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("binary");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    addPrograms("no server", {}, 1);
}

// A DISPLAY naming no X server: Qt's fatal start-up failure becomes the one line and status 1, not an abort.
void CommandLineTest::displayThatCannotBeOpened()
{
    QFETCH(QString, binary);
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":65000"));
    const Run result = run(binary, arguments, environment, m_folder->path());
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, status);
    const QStringList lines = result.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.back().startsWith(command + QStringLiteral(": ")), qPrintable(result.err));
    QVERIFY2(lines.back().contains(QStringLiteral("display")), qPrintable(result.err));
    QVERIFY2(kJapanese.match(lines.back()).hasMatch(), qPrintable(result.err));
    QVERIFY(QDir(m_folder->path()).isEmpty());
}

void CommandLineTest::versionThatCannotBeWritten_data()
{
    QTest::addColumn<QString>("binary");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    addPrograms("--version", { QStringLiteral("--version") }, 1);
    addPrograms("--help", { QStringLiteral("--help") }, 1);
}

// An answer lost on a full device is reported as a failure, not as success.
void CommandLineTest::versionThatCannotBeWritten()
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        KURU_SKIP("no /dev/full here");
    QFETCH(QString, binary);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const Run result = run(binary, arguments, withoutDisplay(), m_folder->path(), QStringLiteral("/dev/full"));
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, status);
}

void CommandLineTest::displayDecision_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value pairs; anything else is unset
    QTest::addColumn<bool>("available");
    QTest::newRow("nothing") << QStringList {} << false;
    QTest::newRow("X11") << QStringList { QStringLiteral("DISPLAY=:0") } << true;
    QTest::newRow("Wayland") << QStringList { QStringLiteral("WAYLAND_DISPLAY=wayland-0") } << true;
    QTest::newRow("Wayland socket") << QStringList { QStringLiteral("WAYLAND_SOCKET=5") } << true;
    QTest::newRow("empty DISPLAY") << QStringList { QStringLiteral("DISPLAY=") } << false;
    QTest::newRow("offscreen") << QStringList { QStringLiteral("QT_QPA_PLATFORM=offscreen") } << true;
    QTest::newRow("offscreen with options")
        << QStringList { QStringLiteral("QT_QPA_PLATFORM=offscreen:fontengine=freetype") } << true;
    QTest::newRow("fallback list") << QStringList { QStringLiteral("QT_QPA_PLATFORM=wayland;offscreen") } << true;
    QTest::newRow("xcb without DISPLAY") << QStringList { QStringLiteral("QT_QPA_PLATFORM=xcb") } << false;
    QTest::newRow("wayland without socket") << QStringList { QStringLiteral("QT_QPA_PLATFORM=wayland") } << false;
    QTest::newRow("unknown platform") << QStringList { QStringLiteral("QT_QPA_PLATFORM=nonesuch") } << false;
    QTest::newRow("xcb with DISPLAY") << QStringList { QStringLiteral("QT_QPA_PLATFORM=xcb"),
        QStringLiteral("DISPLAY=:1") } << true;
}

void CommandLineTest::displayDecision()
{
    QFETCH(QStringList, environment);
    QFETCH(bool, available);
    QCOMPARE(displayAvailable(reader(environment)), available);
}

void CommandLineTest::platformChoice_data()
{
    QTest::addColumn<QStringList>("environment"); // NAME=value pairs; anything else is unset
    QTest::addColumn<QString>("platform");
    const QString xwayland = QStringLiteral("xcb;wayland");
    const QStringList gnomeWayland = { QStringLiteral("DISPLAY=:0"), QStringLiteral("WAYLAND_DISPLAY=wayland-0"),
        QStringLiteral("XDG_SESSION_TYPE=wayland"), QStringLiteral("XDG_CURRENT_DESKTOP=GNOME") };
    QTest::newRow("GNOME on Wayland") << gnomeWayland << xwayland;
    QTest::newRow("Ubuntu's GNOME on Wayland") << QStringList { QStringLiteral("DISPLAY=:0"),
        QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("XDG_CURRENT_DESKTOP=ubuntu:GNOME") }
                                               << xwayland;
    QTest::newRow("GNOME named by the session only") << QStringList { QStringLiteral("DISPLAY=:1"),
        QStringLiteral("XDG_SESSION_TYPE=wayland"), QStringLiteral("XDG_SESSION_DESKTOP=gnome") }
                                                     << xwayland;
    QTest::newRow("the user's platform stands")
        << gnomeWayland + QStringList { QStringLiteral("QT_QPA_PLATFORM=wayland") } << QString();
    QTest::newRow("no X server beside Wayland")
        << QStringList { QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("XDG_CURRENT_DESKTOP=GNOME") }
        << QString();
    QTest::newRow("GNOME on X11") << QStringList { QStringLiteral("DISPLAY=:0"), QStringLiteral("XDG_SESSION_TYPE=x11"),
        QStringLiteral("XDG_CURRENT_DESKTOP=GNOME") }
                                  << QString();
    QTest::newRow("KDE on Wayland") << QStringList { QStringLiteral("DISPLAY=:0"),
        QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("XDG_CURRENT_DESKTOP=KDE") }
                                    << QString();
    QTest::newRow("a desktop that only borrows the name") << QStringList { QStringLiteral("DISPLAY=:0"),
        QStringLiteral("WAYLAND_DISPLAY=wayland-0"), QStringLiteral("XDG_CURRENT_DESKTOP=NotGNOMEShell") }
                                                          << QString();
}

// On GNOME's Wayland session the windows go to its X server, whose frames take a close at once
// wherever the pointer rested; elsewhere, or where the user chose, Qt's choice stands.
void CommandLineTest::platformChoice()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, platform);
    QCOMPARE(preferredPlatform(reader(environment)), platform);
}

void CommandLineTest::platformTriedFirst_data()
{
    QTest::addColumn<QString>("binary");
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QString>("first");
    for (const auto& [program, built] : kPrograms) {
        QTest::addRow("%s on GNOME", program)
            << QString::fromUtf8(built) << QStringLiteral("GNOME") << QStringLiteral("xcb");
        QTest::addRow("%s on KDE", program)
            << QString::fromUtf8(built) << QStringLiteral("KDE") << QStringLiteral("wayland");
    }
}

// The choice is made before the application: on a Wayland session with an X server beside it, both
// out of reach here, each program tries GNOME's X server first and any other desktop's Wayland first.
void CommandLineTest::platformTriedFirst()
{
    QFETCH(QString, binary);
    QFETCH(QString, desktop);
    QFETCH(QString, first);
    const QTemporaryDir runtime;
    QVERIFY(runtime.isValid());
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":65000"));
    environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("kurumina-none-0"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
    const Run result = run(binary, {}, environment, m_folder->path());
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 1);
    static const QRegularExpression failedPlugin(QStringLiteral("platform plugin \"(\\w+)\""));
    const QRegularExpressionMatch tried = failedPlugin.match(result.err);
    QVERIFY2(tried.hasMatch(), qPrintable(result.err));
    QCOMPARE(tried.captured(1), first);
}

void CommandLineTest::startRemovesLeftovers_data()
{
    QTest::addColumn<QString>("binary");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("removed"); // 1: the program's start cleans up
    addPrograms("start", {}, 1);
    addPrograms("--version", { QStringLiteral("--version") }, 0);
}

// Each program, as it starts, removes the temporary files an earlier crash left in the working
// folder and in backup/ (here: a minute and more old, nobody writing them) and nothing else; an
// answer to the command line touches no file. The display that cannot be opened ends the start
// right after that step.
void CommandLineTest::startRemovesLeftovers()
{
    QFETCH(QString, binary);
    QFETCH(QStringList, arguments);
    QFETCH(int, removed);
    const QDir folder(m_folder->path());
    QVERIFY(folder.mkdir(QStringLiteral("backup")));
    const QStringList leftovers
        = { QStringLiteral(".ログイン.txt.1x2y3z.tmp"), QStringLiteral("backup/.太郎 0.log.1.q7w8e9.tmp") };
    const QStringList others = { QStringLiteral(".ログイン.txt"), QStringLiteral("backup/太郎 0.log.1.tmp") };
    for (const QString& name : leftovers + others) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("half a save"), qint64(11));
        QVERIFY(file.flush()); // before the time is set, which a later write would move on
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    }
    QProcessEnvironment environment = withoutDisplay();
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":65000"));
    const Run result = run(binary, arguments, environment, m_folder->path());
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    for (const QString& name : leftovers)
        QVERIFY2(folder.exists(name) == (removed == 0), qPrintable(name));
    for (const QString& name : others)
        QVERIFY2(folder.exists(name), qPrintable(name));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "tst_command_line.moc"
