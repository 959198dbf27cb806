// The S key of the game says the question word aloud and leaves the game as it is; without a voice
// it says nothing aloud and only tells a screen reader why.
#include "accessibility.h"
#include "game_data.h"
#include "game_form.h"
#include "jump_harness.h"

#include <QLabel>
#include <QTest>

#include <random>

using namespace kuru;
using namespace kuru::jump;

class TestGameWordVoice : public QObject, protected test::JumpCase {
    Q_OBJECT

private:
    QStringList m_said;
    std::mt19937 m_generator { 11 };

    Form1* form() const { return m_app->game.get(); }
    QString word() const { return form()->findChild<QLabel*>(QStringLiteral("Label1"))->text(); }
    Form1* startGame()
    {
        m_toolkit->randomFallback = [this] { return std::generate_canonical<double, 32>(m_generator); };
        m_app->Module1.SetName = QStringLiteral("Unit");
        m_app->program.handle([this] { m_app->game.show(); });
        return form();
    }

private Q_SLOTS:
    void init()
    {
        openCase();
        test::writeShiftJis(
            QStringLiteral("Unit.csv"), QStringLiteral("zero,零\r\napple,りんご\r\nbook,本\r\ncat,猫\r\ndog,犬\r\n"));
        m_said.clear();
        Announcer::setRecorder([this](const QWidget*, const QString& text) { m_said << text; });
    }
    void cleanup()
    {
        Announcer::setRecorder({});
        verifyDialogsPlayed();
        closeCase();
    }

    // S says the word on screen; the score, the field and the answer keys are untouched, and the
    // next question's word is what S says after an answer.
    void sSaysTheQuestionWord()
    {
        QVERIFY(startGame());
        const QString first = word();
        QVERIFY(!first.isEmpty());
        const int score = m_app->Module1.Score;
        const QStringList saidBefore = m_said;
        QTest::keyClick(form(), Qt::Key_S);
        QCOMPARE(m_toolkit->spoken, QStringList { first });
        QCOMPARE(m_app->Module1.Score, score);
        QCOMPARE(word(), first);
        QCOMPARE(m_said, saidBefore);
        // With a modifier the key is not the command.
        QTest::keyClick(form(), Qt::Key_S, Qt::ShiftModifier);
        QTest::keyClick(form(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_toolkit->spoken.size(), 1);

        QTest::keyClick(form(), char('1' + m_app->gameData->words.CorrectPos));
        QCOMPARE(m_app->Module1.Score, score + 100);
        QTest::keyClick(form(), Qt::Key_S);
        QCOMPARE(m_toolkit->spoken, (QStringList { first, word() }));
    }

    // Without a voice nothing is asked to speak and no dialog comes; a screen reader hears why.
    void withoutAVoiceTheKeyTellsWhy()
    {
        const QString reason = QStringLiteral("英語の音声がないため読み上げられません");
        m_toolkit->speechReason = reason;
        QVERIFY(startGame());
        QTest::keyClick(form(), Qt::Key_S);
        QCOMPARE(m_toolkit->spoken, QStringList());
        QCOMPARE(m_said.last(), reason);
        QVERIFY(m_toolkit->dialogLog.isEmpty());
        QVERIFY(!word().isEmpty());
    }
};

QTEST_MAIN(TestGameWordVoice)
#include "tst_game_word_voice.moc"
