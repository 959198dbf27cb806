// Saying the English word aloud in the drill window: the command says the word on screen, the
// checkable item says each new question as it appears, and without a voice both are off and tell why.
#include "drill_commands.h"
#include "drill_harness.h"
#include "main_form.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace kuru;
using namespace kuru::drill;

using test::drawOf;

namespace {

// The access key of a caption: the letter after a lone "&", upper case.
QString accessKey(const QString& caption)
{
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] == u'&') {
            if (caption[i + 1] != u'&')
                return caption[i + 1].toUpper();
            ++i;
        }
    }
    return {};
}

QToolButton* speakButton(メインフォーム* form)
{
    return qobject_cast<QToolButton*>(form->Toolbar1->widgetForAction(form->Buttons[15]));
}

} // namespace

class TestWordVoice : public QObject, protected test::DrillCase {
    Q_OBJECT

private:
    メインフォーム* form() { return m_app->drill.get(); }

    メインフォーム* openDrill(int records) { return test::openNumberedDrill(*m_app, *m_toolkit, records); }

private Q_SLOTS:
    void init() { openCase(); }
    void cleanup()
    {
        verifyDialogsPlayed();
        closeCase();
    }

    // The menu item, its key and the toolbar's last button each say the word on screen, in the
    // question state and still the word (not the meaning) once the answer is shown.
    void commandSaysTheWordOnScreen()
    {
        m_toolkit->queueRandom({ drawOf(3, 4), drawOf(2, 4) });
        openDrill(5);
        // The shortcut reaches the window that has the keyboard.
        QApplication::setActiveWindow(form());
        QVERIFY(QTest::qWaitForWindowActive(form()));
        QCOMPARE(m_toolkit->spoken, QStringList());
        form()->menuspeak->trigger();
        QCOMPARE(m_toolkit->spoken, QStringList { "w3" });
        QTest::keyClick(form(), Qt::Key_F3);
        QCOMPARE(m_toolkit->spoken, (QStringList { "w3", "w3" }));
        QTest::mouseClick(form()->Command1, Qt::LeftButton);
        QTest::mouseClick(speakButton(form()), Qt::LeftButton);
        QCOMPARE(m_toolkit->spoken, (QStringList { "w3", "w3", "w3" }));
        QTest::mouseClick(form()->Command2, Qt::LeftButton);
        QTest::keyClick(form(), Qt::Key_F3);
        QCOMPARE(m_toolkit->spoken, (QStringList { "w3", "w3", "w3", "w2" }));
        // Saying a word changes nothing of the drill.
        QCOMPARE(form()->Label2->text(), QStringLiteral("????"));
        QVERIFY(form()->Command1->isEnabled());
    }

    // With the item checked each new question is said once as it appears, whatever brought it
    // (a verdict, a skip, a shuffle); unchecked again, none is.
    void questionsSaidWhileTheItemIsChecked()
    {
        m_toolkit->queueRandom({ drawOf(1, 4), drawOf(2, 4), drawOf(3, 4), drawOf(4, 4), drawOf(4, 4) });
        openDrill(5);
        QVERIFY(form()->menuspeakauto->isCheckable());
        QVERIFY(!form()->menuspeakauto->isChecked());
        QCOMPARE(m_toolkit->spoken, QStringList());
        form()->menuspeakauto->trigger();
        QVERIFY(form()->menuspeakauto->isChecked());
        QCOMPARE(m_toolkit->spoken, QStringList());
        QTest::mouseClick(form()->Command1, Qt::LeftButton);
        QCOMPARE(m_toolkit->spoken, QStringList());
        QTest::mouseClick(form()->Command2, Qt::LeftButton);
        QCOMPARE(m_toolkit->spoken, QStringList { "w2" });
        QTest::mouseClick(form()->Command1, Qt::LeftButton);
        form()->menuskip->trigger();
        QCOMPARE(m_toolkit->spoken, (QStringList { "w2", "w3" }));
        form()->menusuffle->trigger();
        QCOMPARE(m_toolkit->spoken, (QStringList { "w2", "w3", "w4" }));
        form()->menuspeakauto->trigger();
        QVERIFY(!form()->menuspeakauto->isChecked());
        QTest::mouseClick(form()->Command1, Qt::LeftButton);
        QTest::mouseClick(form()->Command3, Qt::LeftButton);
        QCOMPARE(form()->Label1->text(), QStringLiteral("w4"));
        QCOMPARE(m_toolkit->spoken, (QStringList { "w2", "w3", "w4" }));
    }

    // The commands sit in the question menu with keys no other command of the window uses.
    void placesAndKeysClashWithNothing()
    {
        m_toolkit->queueRandom({ drawOf(1, 2) });
        openDrill(3);
        QCOMPARE(form()->menuspeak->parent(), form()->menustttei);
        QVERIFY(form()->menustttei->actions().contains(form()->menuspeak));
        QVERIFY(form()->menustttei->actions().contains(form()->menuspeakauto));
        QCOMPARE(form()->menuspeak->text(), QStringLiteral("単語を読み上げる(&W)"));
        QCOMPARE(form()->menuspeakauto->text(), QStringLiteral("出題時に読み上げる(&T)"));
        QCOMPARE(form()->menuspeak->shortcut(), QKeySequence(Qt::Key_F3));
        QCOMPARE(form()->Buttons[15]->toolTip(), QStringLiteral("単語を読み上げる"));
        QCOMPARE(form()->Toolbar1->actions().last(), form()->Buttons[15]);
        QCOMPARE(speakButton(form())->accessibleName(), QStringLiteral("単語を読み上げる"));

        // Every menu's access keys differ, the menu bar's included, and so do the window's shortcuts.
        QList<QMenu*> menus = form()->findChildren<QMenu*>();
        QMap<QString, QStringList> keysOf;
        for (QAction* action : form()->menuBar()->actions())
            keysOf[QStringLiteral("menubar")] << accessKey(action->text());
        for (QMenu* menu : menus) {
            // Menus without a name are Qt's own (the menu bar's overflow), not the window's.
            if (menu->objectName().isEmpty())
                continue;
            for (QAction* action : menu->actions()) {
                if (!action->isSeparator())
                    keysOf[menu->objectName()] << accessKey(action->text());
            }
        }
        for (auto it = keysOf.cbegin(); it != keysOf.cend(); ++it) {
            QStringList keys = it.value();
            QVERIFY2(!keys.contains(QString()), qPrintable(it.key() + ": " + it.value().join(' ')));
            keys.removeDuplicates();
            QVERIFY2(keys.size() == it.value().size(), qPrintable(it.key() + ": " + it.value().join(' ')));
        }
        QStringList shortcuts;
        for (QAction* action : form()->findChildren<QAction*>()) {
            if (!action->shortcut().isEmpty())
                shortcuts << action->shortcut().toString();
        }
        QVERIFY(shortcuts.contains(QStringLiteral("F3")));
        QStringList unique = shortcuts;
        unique.removeDuplicates();
        QCOMPARE(unique.size(), shortcuts.size());
    }

    // No engine or no English voice: the commands are off from the start, their tool tip says why,
    // neither the key nor a new question asks to speak, and the drill's states never turn them on.
    void withoutAVoiceTheCommandsSayWhy_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::newRow("no engine") << QStringLiteral("音声合成エンジンが入っていないため読み上げられません");
        QTest::newRow("no English voice") << QStringLiteral("英語の音声がないため読み上げられません");
    }
    void withoutAVoiceTheCommandsSayWhy()
    {
        QFETCH(QString, reason);
        m_toolkit->speechReason = reason;
        m_toolkit->queueRandom({ drawOf(1, 4), drawOf(2, 4) });
        openDrill(5);
        for (QAction* command : { form()->menuspeak, form()->menuspeakauto, form()->Buttons[15] }) {
            QVERIFY2(!command->isEnabled(), qPrintable(command->objectName()));
            QCOMPARE(command->toolTip(), reason);
        }
        QVERIFY(form()->menustttei->toolTipsVisible());
        QCOMPARE(speakButton(form())->toolTip(), reason);
        QCOMPARE(speakButton(form())->accessibleName(), QStringLiteral("単語を読み上げる"));
        QCOMPARE(speakButton(form())->accessibleDescription(), reason);
        QTest::keyClick(form(), Qt::Key_F3);
        QTest::mouseClick(speakButton(form()), Qt::LeftButton);
        QTest::mouseClick(form()->Command1, Qt::LeftButton);
        QVERIFY(!form()->menuspeak->isEnabled());
        QVERIFY(!form()->Buttons[15]->isEnabled());
        QTest::mouseClick(form()->Command2, Qt::LeftButton);
        QCOMPARE(form()->Label1->text(), QStringLiteral("w2"));
        QVERIFY(!form()->menuspeak->isEnabled());
        QCOMPARE(m_toolkit->spoken, QStringList());
        // Only the new log's notice came: no dialog for any word.
        QCOMPARE(m_toolkit->dialogLog.size(), 1);
    }
};

QTEST_MAIN(TestWordVoice)
#include "tst_word_voice.moc"
