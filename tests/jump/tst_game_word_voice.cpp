// The S key of the game says the question word aloud and leaves the game as it is; without a voice
// it says nothing aloud and only tells a screen reader why.
#include "announcements.h"
#include "game_data.h"
#include "game_form.h"
#include "jump_harness.h"

#include <QLabel>
#include <QTest>

#include <optional>
#include <random>

using namespace kuru;
using namespace kuru::jump;

class TestGameWordVoice : public QObject, protected test::JumpCase {
    Q_OBJECT

private:
    std::optional<test::Announcements> m_said;
    std::mt19937 m_generator { 11 };

    Form1* form() const { return m_app->game.get(); }
    QString word() const { return form()->findChild<QLabel*>(QStringLiteral("Label1"))->text(); }
    Form1* startGame() { return test::startFiveWordGame(*m_app, *m_toolkit, m_generator); }

private Q_SLOTS:
    void init()
    {
        openCase();
        test::writeFiveWordSet();
        m_said.emplace();
    }
    void cleanup()
    {
        m_said.reset();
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
        const QStringList saidBefore = m_said->texts;
        QTest::keyClick(form(), Qt::Key_S);
        QCOMPARE(m_toolkit->spoken, QStringList { first });
        QCOMPARE(m_app->Module1.Score, score);
        QCOMPARE(word(), first);
        QCOMPARE(m_said->texts, saidBefore);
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
        QCOMPARE(m_said->texts.last(), reason);
        QVERIFY(m_toolkit->dialogLog.isEmpty());
        QVERIFY(!word().isEmpty());
    }
};

QTEST_MAIN(TestGameWordVoice)
#include "tst_game_word_voice.moc"
