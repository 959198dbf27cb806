// The names of a set's files, built and read in one place: every kind round-trips through its
// name, whatever the user's name holds (dots, blanks, half-width katakana, the longest a name may
// be), and a name the programs never write belongs to no place.
#include "records.h"
#include "set_files.h"

#include <QTest>

using namespace kuru;

// Checks setFileName and parseSetFile against each other: each row gives a kind, a user and a
// place with the exact name expected, that name must be built from them and must parse back to the
// same three, and a second table lists names that must not parse at all. Registering SetFile::Kind
// as a metatype lets it serve as a QTest column.
Q_DECLARE_METATYPE(kuru::SetFile::Kind)

class TestSetFiles : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyFileRoundTripsThroughItsName_data()
    {
        QTest::addColumn<SetFile::Kind>("kind");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("place");
        QTest::addColumn<QString>("name");
        QTest::newRow("log") << SetFile::Log << QStringLiteral("太郎") << 2 << QStringLiteral("太郎 2.log");
        QTest::newRow("history") << SetFile::History << QStringLiteral("太郎") << 0 << QStringLiteral("太郎 0.hst");
        // A score file carries no user: the fixed prefix runs straight into the place, with no
        // blank between them.
        QTest::newRow("high scores") << SetFile::Scores << QString() << 12 << QStringLiteral("ﾗﾝｸ12.txt");
        QTest::newRow("a name with dots")
            << SetFile::Log << QStringLiteral("Mr. A.B") << 3 << QStringLiteral("Mr. A.B 3.log");
        QTest::newRow("a name with blanks")
            << SetFile::History << QStringLiteral(" 山田  太郎 ") << 4 << QStringLiteral(" 山田  太郎  4.hst");
        QTest::newRow("a name that ends in a number")
            << SetFile::Log << QStringLiteral("生徒 7") << 1 << QStringLiteral("生徒 7 1.log");
        QTest::newRow("half-width katakana")
            << SetFile::Log << QStringLiteral("ﾀﾛｳ") << 500 << QStringLiteral("ﾀﾛｳ 500.log");
        // Each of these characters takes three bytes in UTF-8, so a third of kLongestNamePart of
        // them fills the name part to its byte limit, and the five-digit place 32767 makes this
        // the longest name the table tries.
        const QString longest(kLongestNamePart / 3, QChar(u'漢'));
        QTest::newRow("the longest name") << SetFile::Log << longest << 32767 << longest + QStringLiteral(" 32767.log");
    }
    void everyFileRoundTripsThroughItsName()
    {
        QFETCH(SetFile::Kind, kind);
        QFETCH(QString, user);
        QFETCH(int, place);
        QFETCH(QString, name);
        // The braces build a SetFile in the order kind, user, place.
        QCOMPARE(setFileName({ kind, user, place }), name);
        const std::optional<SetFile> parsed = parseSetFile(name);
        QVERIFY(parsed);
        QCOMPARE(parsed->kind, kind);
        QCOMPARE(parsed->user, user);
        QCOMPARE(parsed->place, place);
        // The lock and its remover still fit a file name.
        QVERIFY((name + QStringLiteral(".lock.rmlock")).toUtf8().size() <= 255);
    }

    void namesTheProgramsNeverWriteBelongToNoPlace_data()
    {
        QTest::addColumn<QString>("name");
        // Each name breaks one rule the rows above keep: a leading zero or a sign on the place, no
        // blank or no user before it, another or an upper-case extension, a score name with no
        // number, a padded number or a blank, the problem list and a word list, and a suffix after
        // the extension.
        for (const char* name :
            { "太郎 02.log", "太郎 +2.log", "太郎 -1.log", "太郎2.log", " 2.log", ".log", "太郎 2.txt", "太郎 2.LOG",
                "ﾗﾝｸ.txt", "ﾗﾝｸ02.txt", "ﾗﾝｸ 2.txt", "ﾗﾝｸ2.log", "問題.txt", "Unit1.csv", "太郎 2.log.1" })
            QTest::newRow(name) << QString::fromUtf8(name);
    }
    void namesTheProgramsNeverWriteBelongToNoPlace()
    {
        QFETCH(QString, name);
        QVERIFY(!parseSetFile(name));
    }

    void aWordListIsItsSetsName()
    {
        QCOMPARE(wordListFileName(QStringLiteral("中2 Lesson 5")), QStringLiteral("中2 Lesson 5.csv"));
    }
};

QTEST_GUILESS_MAIN(TestSetFiles)
#include "tst_set_files.moc"
