// Memory over long use of the drill: logs in again and again through the real windows (login,
// set, three answers, 再ログイン) and prints the resident memory after each round, one line a
// round, so a growth that a single round hides shows as a series.
//
//   login_cycles [ROUNDS [CACHE_KIB]]
//     ROUNDS     default 30; the platform is offscreen unless QT_QPA_PLATFORM says otherwise
//     CACHE_KIB  Qt's pixmap cache limit for the run (default Qt's own, 10240), to tell what of a
//                growth that cache holds
#include "drill_app.h"
#include "login_form.h"
#include "main_form.h"
#include "scripted_toolkit.h"
#include "select_form.h"
#include "test_files.h"
#include "title_form.h"
#include "window_driving.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QListWidget>
#include <QPixmapCache>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <cstdio>

using namespace kuru;
using namespace kuru::drill;

namespace {

// The kernel's count of the process's resident pages, in KiB.
long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Lets the platform expose and paint what was just shown, and the closed windows go.
void settle(QWidget* shown)
{
    if (shown && shown->windowHandle() && !QTest::qWaitForWindowExposed(shown->windowHandle()))
        std::fprintf(stderr, "login_cycles: a window was never exposed\n");
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void writeFolder()
{
    test::writeShiftJis(QStringLiteral("ログイン.txt"), QStringLiteral("\"太郎\"\r\n"));
    test::writeShiftJis(QStringLiteral("問題.txt"), QStringLiteral("中学英単語1\r\n"));
    test::writeShiftJis(QStringLiteral("格言.txt"), QStringLiteral("継続は力なり\r\n"));
    QString words = QStringLiteral("英単語,意味\r\n");
    for (int i = 1; i <= 100; ++i)
        words += QStringLiteral("word%1,意味%1\r\n").arg(i);
    test::writeShiftJis(QStringLiteral("中学英単語1.csv"), words);
}

template <class W> W* need(W* window, const char* what)
{
    if (!window) {
        std::fprintf(stderr, "login_cycles: %s is not open\n", what);
        std::exit(1);
    }
    return window;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    if (argc > 2)
        QPixmapCache::setCacheLimit(std::max(0, atoi(argv[2])));

    test::WorkDir folder;
    writeFolder();
    test::ScriptedToolkit toolkit(test::ScriptedToolkit::Answering);
    DrillApp app(toolkit);
    app.start();
    app.program.handle([&] { need(app.splash.get(), "the splash")->Tick(); });
    settle(app.login.get());
    std::printf("round rss_kib\n0 %ld\n", residentKiB());

    for (int round = 1; round <= rounds; ++round) {
        ログイン* login = need(app.login.get(), "the login window");
        test::doubleClickRow(login->findChild<QListWidget*>(QStringLiteral("List1")), 0);
        問題の選択* selection = need(app.selection.get(), "the set selection");
        settle(selection);
        QTest::mouseClick(test::requireChild<QRadioButton>(selection, QStringLiteral("Option1(0)")), Qt::LeftButton);
        test::clickRow(selection->findChild<QListWidget*>(QStringLiteral("List1")), 0);
        QTest::mouseClick(test::requireChild<QPushButton>(selection, QStringLiteral("Command1")), Qt::LeftButton);
        メインフォーム* drill = need(app.drill.get(), "the drill window");
        settle(drill);
        for (int answer = 0; answer < 3; ++answer) {
            QTest::mouseClick(drill->Command1, Qt::LeftButton);
            QTest::mouseClick(drill->Command2, Qt::LeftButton);
            settle(drill);
        }
        drill->menuname->trigger();
        settle(app.login.get());
        std::printf("%d %ld\n", round, residentKiB());
        std::fflush(stdout);
    }
    return 0;
}
