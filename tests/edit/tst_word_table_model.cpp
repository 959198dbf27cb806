// The word table's model: every change is one undo step that comes back exactly, edits that change
// nothing leave nothing to save, and the order of the rows changes only when asked.
#include "word_table_model.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace kuru;
using namespace kuru::edit;

namespace {

QList<WordRow> rowsOf(const QString& words)
{
    QList<WordRow> rows;
    for (const QString& word : words.split(u' ', Qt::SkipEmptyParts))
        rows.append({ word, word.toUpper() });
    return rows;
}

QString wordsOf(const WordTableModel& model)
{
    QStringList words;
    for (const WordRow& row : model.rows())
        words << row.word + (row.meaning == row.word.toUpper() ? QString() : u'=' + row.meaning);
    return words.join(u' ');
}

enum class Op { Insert, Remove, Move, SetWord, SetMeaning, Sort };

} // namespace

Q_DECLARE_METATYPE(Op)

class TestWordTableModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void changeUndoesAndRedoes_data();
    void changeUndoesAndRedoes();
    void editThatChangesNothingLeavesNothingToSave();
    void readOnlyTableRefusesEdits();
    void countShowsTheLimit_data();
    void countShowsTheLimit();
};

void TestWordTableModel::changeUndoesAndRedoes_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<Op>("op");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("after");

    QTest::newRow("insert two in the middle") << "ant bee cat" << Op::Insert << 1 << 2 << "ant new0 new1 bee cat";
    QTest::newRow("insert at the end") << "ant bee" << Op::Insert << 2 << 1 << "ant bee new0";
    QTest::newRow("remove two") << "ant bee cat dog" << Op::Remove << 1 << 2 << "ant dog";
    QTest::newRow("move down") << "ant bee cat" << Op::Move << 0 << 2 << "bee cat ant";
    QTest::newRow("move up") << "ant bee cat" << Op::Move << 2 << 1 << "ant cat bee";
    QTest::newRow("edit a word") << "ant bee" << Op::SetWord << 1 << 0 << "ant bee!=BEE";
    QTest::newRow("edit a meaning") << "ant bee" << Op::SetMeaning << 0 << 0 << "ant=ant! bee";
    // Sorting ignores case and keeps equal words in their order (the upper-case meaning tells them apart).
    QTest::newRow("sort") << "cat Bee ant bee" << Op::Sort << 0 << 0 << "ant Bee bee cat";
}

void TestWordTableModel::changeUndoesAndRedoes()
{
    QFETCH(QString, before);
    QFETCH(Op, op);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, after);

    WordTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.reset(rowsOf(before));
    QVERIFY(model.undoStack().isClean());
    switch (op) {
    case Op::Insert: {
        QList<WordRow> rows;
        for (int i = 0; i < b; ++i)
            rows.append({ QStringLiteral("new%1").arg(i), QStringLiteral("NEW%1").arg(i) });
        model.insertWords(a, rows, QStringLiteral("挿入"));
        break;
    }
    case Op::Remove:
        model.removeWords(a, b);
        break;
    case Op::Move:
        model.moveWord(a, b);
        break;
    case Op::SetWord:
        QVERIFY(model.setData(model.index(a, WordTableModel::Word), model.rows().at(a).word + u'!'));
        break;
    case Op::SetMeaning:
        QVERIFY(model.setData(model.index(a, WordTableModel::Meaning), model.rows().at(a).word + u'!'));
        break;
    case Op::Sort:
        model.sortByWord();
        break;
    }
    QCOMPARE(wordsOf(model), after);
    QCOMPARE(model.undoStack().count(), 1);
    QVERIFY(!model.undoStack().isClean());

    model.undoStack().undo();
    QCOMPARE(wordsOf(model), before);
    QVERIFY(model.undoStack().isClean());
    model.undoStack().redo();
    QCOMPARE(wordsOf(model), after);
}

void TestWordTableModel::editThatChangesNothingLeavesNothingToSave()
{
    WordTableModel model;
    model.reset(rowsOf(QStringLiteral("ant bee")));
    QVERIFY(!model.setData(model.index(0, WordTableModel::Word), QStringLiteral("ant")));
    model.moveWord(1, 1);
    model.removeWords(2, 1);
    model.insertWords(0, {}, QStringLiteral("挿入"));
    QCOMPARE(model.undoStack().count(), 0);
    QVERIFY(model.undoStack().isClean());
}

void TestWordTableModel::readOnlyTableRefusesEdits()
{
    WordTableModel model;
    model.setReadOnly(true);
    model.reset(rowsOf(QStringLiteral("ant")));
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(!model.setData(model.index(0, 0), QStringLiteral("bee")));
    QCOMPARE(wordsOf(model), QStringLiteral("ant"));
}

void TestWordTableModel::countShowsTheLimit_data()
{
    QTest::addColumn<int>("words");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << 0 << QStringLiteral("0 / 500語");
    QTest::newRow("full") << 500 << QStringLiteral("500 / 500語");
    QTest::newRow("over") << 501 << QStringLiteral("501 / 500語");
}

void TestWordTableModel::countShowsTheLimit()
{
    QFETCH(int, words);
    QFETCH(QString, shown);
    QCOMPARE(wordCountText(words), shown);
}

QTEST_GUILESS_MAIN(TestWordTableModel)
#include "tst_word_table_model.moc"
