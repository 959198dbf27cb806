// The drill's その他 menu starts the set editor in the same working folder, and says so when it cannot.
#include "drill_harness.h"
#include "main_form.h"
#include "window_driving.h"

#include <QAction>
#include <QCoreApplication>
#include <QTest>

using namespace kuru;
using namespace kuru::drill;

class TestEditorCommand : public QObject, protected test::DrillCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openCase(); }
    void cleanup() { closeCase(); }

    void startsTheEditor_data();
    void startsTheEditor();
};

void TestEditorCommand::startsTheEditor_data()
{
    const QString here = QCoreApplication::applicationDirPath();
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<QString>("started");

    QTest::newRow("installed beside the drill")
        << QStringList { here + "/kurumina-edit" } << true << here + "/kurumina-edit";
    QTest::newRow("in the build tree") << QStringList { here + "/../edit/kurumina-edit" } << true
                                       << here + "/../edit/kurumina-edit";
    QTest::newRow("on the search path") << QStringList {} << true << "kurumina-edit";
    QTest::newRow("cannot be started") << QStringList {} << false << "kurumina-edit";
}

void TestEditorCommand::startsTheEditor()
{
    QFETCH(QStringList, existing);
    QFETCH(bool, starts);
    QFETCH(QString, started);

    m_toolkit->queueRandom({ test::drawOf(1, 4) }); // the first question
    メインフォーム* form = test::openNumberedDrill(*m_app, *m_toolkit, 5);
    QVERIFY(form);
    m_toolkit->existingFiles = existing;
    m_toolkit->startResult = starts;
    if (!starts)
        m_toolkit->expectMessage(QStringLiteral("問題集エディター（kurumina-edit）を起動できませんでした。"),
            QStringLiteral("クルミナさん"), Buttons::Ok, Icon::Critical, Answer::Ok);
    auto* item = test::requireChild<QAction>(form, QStringLiteral("menuedit"));
    QCOMPARE(item->text(), QStringLiteral("問題集の編集(&E)"));
    item->trigger();

    QCOMPARE(m_toolkit->startedPrograms, QStringList { started });
    // The editor opens the set being drilled.
    const QList<QStringList> arguments { { QStringLiteral("--set"), QStringLiteral("Unit1") } };
    QCOMPARE(m_toolkit->startedArguments, arguments);
    QVERIFY(m_app->drill.loaded()); // the drill goes on beside the editor
    verifyDialogsPlayed();
}

QTEST_MAIN(TestEditorCommand)
#include "tst_editor_command.moc"
