// The log of close requests: a request that reaches a window, a window that a modal one blocks and
// frees again, a request that waits for such a window, and silence unless the run asks for the log.
#include "close_keeper.h"
#include "close_log.h"

#include <QCloseEvent>
#include <QDialog>
#include <QLoggingCategory>
#include <QTest>
#include <QWindow>

using namespace kuru;

namespace {

QStringList g_lines;

void keepCloseLines(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (context.category && QByteArray(context.category) == "kurumina.close") {
        g_lines << message;
        return;
    }
    if (type == QtFatalMsg)
        qFatal("%s", qPrintable(message));
}

// A window that, like every window of ours, keeps itself open at a close request and counts it.
class CountingWindow : public QWidget {
public:
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closeRequests;
        event->ignore();
    }
};

} // namespace

class TestCloseLog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        g_lines.clear();
        m_before = qInstallMessageHandler(keepCloseLines);
    }
    void cleanup()
    {
        qInstallMessageHandler(m_before);
        QLoggingCategory::setFilterRules(QString());
    }

    void aRequestThatReachesAWindowIsTold()
    {
        QLoggingCategory::setFilterRules(u"kurumina.close.info=true"_qs);
        const CloseRequestLog log;
        CountingWindow drill;
        drill.setWindowTitle(u"中学英単語"_qs);
        drill.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drill));
        drill.windowHandle()->close();
        QCOMPARE(drill.closeRequests, 1);
        QVERIFY2(g_lines.contains(u"a close request reached \"中学英単語\""_qs), qPrintable(g_lines.join(u'\n')));
    }

    void aBlockedWindowIsToldWithItsBlocker_data()
    {
        QTest::addColumn<bool>("modalFirst");
        QTest::newRow("a message box over the window") << false;
        QTest::newRow("the window shown behind a waiting message box") << true;
    }
    void aBlockedWindowIsToldWithItsBlocker()
    {
        QFETCH(bool, modalFirst);
        QLoggingCategory::setFilterRules(u"kurumina.close.info=true"_qs);
        const CloseRequestLog log;
        CountingWindow drill;
        drill.setWindowTitle(u"中学英単語"_qs);
        QDialog box;
        box.setWindowTitle(u"制限時間"_qs);
        box.setWindowModality(Qt::ApplicationModal);
        if (modalFirst)
            box.show();
        drill.show();
        if (!modalFirst)
            box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY2(g_lines.contains(u"\"中学英単語\" is blocked by \"制限時間\""_qs), qPrintable(g_lines.join(u'\n')));
        QVERIFY(!g_lines.contains(u"\"中学英単語\" is free again"_qs));

        box.hide();
        QVERIFY2(g_lines.contains(u"\"制限時間\" is hidden"_qs), qPrintable(g_lines.join(u'\n')));
        QVERIFY2(g_lines.contains(u"\"中学英単語\" is free again"_qs), qPrintable(g_lines.join(u'\n')));
    }

    // The request is told when it comes, then the window it waited for is free, then it reaches it.
    void aRequestThatWaitsIsTold()
    {
        QLoggingCategory::setFilterRules(u"kurumina.close.info=true"_qs);
        const CloseRequestLog log;
        CloseRequestKeeper keeper;
        CountingWindow drill;
        drill.setWindowTitle(u"中学英単語"_qs);
        drill.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drill));
        QDialog box;
        box.setWindowTitle(u"制限時間"_qs);
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        keeper.requestReached(drill.windowHandle());
        box.hide();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(drill.closeRequests, 1);
        const qsizetype waits = g_lines.indexOf(
            u"a close request for \"中学英単語\" came while it is blocked - it waits until it is free"_qs);
        const qsizetype free = g_lines.indexOf(u"\"中学英単語\" is free again"_qs);
        const qsizetype reached = g_lines.indexOf(u"a close request reached \"中学英単語\""_qs);
        QVERIFY2(waits >= 0 && waits < free && free < reached, qPrintable(g_lines.join(u'\n')));
    }

    void nothingIsToldUnlessAsked()
    {
        const CloseRequestLog log;
        CountingWindow drill;
        drill.setWindowTitle(u"中学英単語"_qs);
        drill.show();
        QVERIFY(QTest::qWaitForWindowExposed(&drill));
        QDialog box;
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        box.hide();
        drill.windowHandle()->close();
        QCOMPARE(drill.closeRequests, 1);
        QVERIFY2(g_lines.isEmpty(), qPrintable(g_lines.join(u'\n')));
    }

private:
    QtMessageHandler m_before = nullptr;
};

QTEST_MAIN(TestCloseLog)
#include "tst_close_log.moc"
