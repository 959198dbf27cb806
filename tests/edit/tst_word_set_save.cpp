// What stands in the way of the editor's save of a word list, before anything is written: a text
// beyond Shift_JIS is a question (UTF-8 mends it), every other fault a refusal that names its rows.
#include "word_set_save.h"

#include <QTest>

using namespace kuru;
using namespace kuru::edit;

using Kinds = QList<SaveProblem::Kind>;
Q_DECLARE_METATYPE(Kinds)

class TestWordSetSave : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkBeforeSave_data()
    {
        QTest::addColumn<QList<WordRow>>("words");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<int>("questionRow"); // -1: no question
        QTest::addColumn<Kinds>("problems");
        const WordRow fine { QStringLiteral("apple"), QStringLiteral("りんご") };
        const WordRow emoji { QStringLiteral("smile"), QStringLiteral("😀") };
        const WordRow quoted { QStringLiteral("say \"hi\""), QStringLiteral("言う") };
        QTest::newRow("a list that can be saved") << QList<WordRow> { fine } << false << -1 << Kinds {};
        QTest::newRow("beyond Shift_JIS in a Shift_JIS list: asked")
            << QList<WordRow> { fine, emoji } << false << 1 << Kinds {};
        QTest::newRow("beyond Shift_JIS in a UTF-8 list: nothing")
            << QList<WordRow> { emoji } << true << -1 << Kinds {};
        QTest::newRow("a quote is refused whatever the encoding")
            << QList<WordRow> { quoted, emoji } << false << 1 << Kinds { SaveProblem::Kind::DoubleQuote };
        QTest::newRow("more words than a list holds")
            << QList<WordRow>(kMostWords + 1, fine) << false << -1 << Kinds { SaveProblem::Kind::TooManyLines };
    }
    void checkBeforeSave()
    {
        QFETCH(QList<WordRow>, words);
        QFETCH(bool, utf8);
        QFETCH(int, questionRow);
        QFETCH(Kinds, problems);
        const SaveCheck check = edit::checkBeforeSave(QStringLiteral("Unit1"), { { "英単語", "意味" }, words, utf8 });
        QCOMPARE(check.beyondShiftJis ? check.beyondShiftJis->row : -1, questionRow);
        Kinds found;
        for (const SaveProblem& problem : check.problems)
            found << problem.kind;
        QCOMPARE(found, problems);
    }

    // Ten problems are named; the rest are counted.
    void problemsTextNamesTenAndCountsTheRest()
    {
        QList<SaveProblem> problems;
        for (int i = 0; i < 12; ++i)
            problems << SaveProblem { SaveProblem::Kind::EmptyMeaning, i, QStringLiteral("行%1").arg(i + 1) };
        const QString text = problemsText(QStringLiteral("Unit1"), problems);
        QVERIFY(text.startsWith(QStringLiteral("問題集「Unit1」は、このままでは保存できません。")));
        QVERIFY(text.contains(QStringLiteral("\n行10\nほかに 2 か所")));
        QVERIFY(!text.contains(QStringLiteral("行11")));
    }
};

QTEST_GUILESS_MAIN(TestWordSetSave)
#include "tst_word_set_save.moc"
