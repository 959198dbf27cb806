// What a screen reader is told in the game window: the keys in the window's description, the word
// and the three meanings in their order when a question appears, and after an answer whether it was
// right and the score, followed by the next question.
#include "accessibility.h"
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

class TestGameSpeech : public QObject, protected test::JumpCase {
    Q_OBJECT

private:
    std::optional<test::Announcements> m_said;
    std::mt19937 m_generator { 7 };

    Form1* form() const { return m_app->game.get(); }
    QString label(const QString& name) const { return form()->findChild<QLabel*>(name)->text(); }
    // The word and the meanings top to bottom, as the field shows them.
    QString shownQuestion() const
    {
        return label(QStringLiteral("Label1")) + QStringLiteral("、1 ") + label(QStringLiteral("Label2_0"))
            + QStringLiteral("、2 ") + label(QStringLiteral("Label2_1")) + QStringLiteral("、3 ")
            + label(QStringLiteral("Label2_2"));
    }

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
        closeCase();
    }

    void keysAreInTheWindowsDescription()
    {
        Form1 window(*m_app);
        QCOMPARE(window.accessibleDescription(), QStringLiteral("1、2、3のキーで答えを選びます"));
    }

    // The first question with the keys, then an answer with its verdict and score and the next
    // question. The window itself has the focus, so it is the window that speaks.
    void questionsAndAnswers_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("right") << 0 << QStringLiteral("正解、100点。");
        QTest::newRow("wrong, next key") << 1 << QStringLiteral("不正解、0点。");
        QTest::newRow("wrong, key after") << 2 << QStringLiteral("不正解、0点。");
    }
    void questionsAndAnswers()
    {
        QFETCH(int, offset);
        QFETCH(QString, verdict);
        QVERIFY(test::startFiveWordGame(*m_app, *m_toolkit, m_generator));
        const QStringList& said = m_said->texts;
        QCOMPARE(said, QStringList { shownQuestion() + QStringLiteral("。1、2、3のキーで答えを選びます") });
        QVERIFY(said.first().startsWith(label(QStringLiteral("Label1")) + QStringLiteral("、1 ")));
        QCOMPARE(Announcer::speaker(form()), form());
        const int key = (m_app->gameData->words.CorrectPos + offset) % 3;
        QTest::keyClick(form(), char('1' + key));
        QCOMPARE(said.size(), 2);
        QCOMPARE(said.last(), verdict + shownQuestion());
        QCOMPARE(form()->accessibleDescription(), said.last());
    }
};

QTEST_MAIN(TestGameSpeech)
#include "tst_game_speech.moc"
