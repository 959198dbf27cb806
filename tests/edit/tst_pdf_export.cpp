// kurumina-edit --pdf, run as a terminal user runs it (no display, no Qt platform chosen), its PDFs
// read back with pdftotext and pdffonts: a list holds every word and meaning, a test leaves its
// blank column out and its key holds all, its versions come in the orders of their seeds, the cards
// put the meanings on the backs, the paper is the one asked for, and the IPA fonts are embedded.
#include "print_plan.h"
#include "skip.h"
#include "test_files.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

using namespace kuru;
using namespace kuru::edit;

namespace {

const QList<WordRow> kWords {
    { "apple", "りんご" },
    { "river", "川" },
    { "mountain", "山" },
    { "window", "窓" },
    { "teacher", "先生" },
    { "yellow", "黄色" },
    { "kitchen", "台所" },
    { "umbrella", "傘" },
    { "bicycle", "自転車" },
    { "garden", "庭" },
    { "letter", "手紙" },
    { "station", "駅" },
};

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run run(const QString& program, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM" })
        environment.remove(QString::fromLatin1(name));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(program, arguments);
    Run result;
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit)
        return result;
    result.status = child.exitCode();
    result.out = QString::fromUtf8(child.readAllStandardOutput());
    result.err = QString::fromUtf8(child.readAllStandardError());
    return result;
}

// The pages' texts; pdftotext ends every page with a form feed.
QStringList pagesOf(const QString& pdf)
{
    QStringList pages = run(QStringLiteral("pdftotext"), { pdf, QStringLiteral("-") }).out.split(u'\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The texts of `side` in the order the page has them.
QStringList orderOn(const QString& page, bool meanings)
{
    QList<std::pair<qsizetype, QString>> found;
    for (const WordRow& row : kWords) {
        const QString& text = meanings ? row.meaning : row.word;
        if (const qsizetype at = page.indexOf(text); at >= 0)
            found.append({ at, text });
    }
    std::ranges::sort(found);
    QStringList order;
    for (const auto& each : found)
        order << each.second;
    return order;
}

QStringList expectedOrder(quint32 seed, bool meanings)
{
    QStringList order;
    for (int at : shuffledOrder(int(kWords.size()), seed))
        order << (meanings ? kWords.at(at).meaning : kWords.at(at).word);
    return order;
}

QStringList all(bool meanings)
{
    QStringList texts;
    for (const WordRow& row : kWords)
        texts << (meanings ? row.meaning : row.word);
    return texts;
}

} // namespace

class TestPdfExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup() { m_dir.reset(); }

    void list_data();
    void list();
    void testVersionsAndKeys_data();
    void testVersionsAndKeys();
    void cards();
    void fontsAreEmbedded();
    void refusals_data();
    void refusals();

private:
    Run pdf(const QStringList& arguments);
    std::unique_ptr<test::FreshWorkDir> m_dir;
};

void TestPdfExport::init()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        KURU_SKIP("pdftotext and pdffonts (poppler-utils) are not installed");
    m_dir = std::make_unique<test::FreshWorkDir>();
    QString text = QStringLiteral("英単語,意味\r\n");
    for (const WordRow& row : kWords)
        text += row.word + u',' + row.meaning + QStringLiteral("\r\n");
    test::writeShiftJis(QStringLiteral("Lesson.csv"), text);
}

Run TestPdfExport::pdf(const QStringList& arguments)
{
    return run(QStringLiteral(KURUMINA_EDIT_PROGRAM), QStringList { "--pdf", "Lesson" } + arguments);
}

void TestPdfExport::list_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("size"); // as pdfinfo gives it
    QTest::newRow("A4 by default") << QStringList {} << "595 x 842 pts (A4)";
    QTest::newRow("B4") << QStringList { "--paper", "B4" } << "729 x 1032 pts";
    QTest::newRow("Letter") << QStringList { "--paper", "letter" } << "612 x 792 pts (letter)";
}

void TestPdfExport::list()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, size);
    const Run result = pdf(QStringList { "list.pdf" } + arguments);
    QCOMPARE(result.status, 0);
    QCOMPARE(result.err, QString());
    QVERIFY(result.out.contains(QStringLiteral("list.pdf")));
    const QStringList pages = pagesOf(QStringLiteral("list.pdf"));
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().contains(QStringLiteral("問題集「Lesson」")));
    QCOMPARE(orderOn(pages.first(), false), all(false));
    QCOMPARE(orderOn(pages.first(), true), all(true));
    const QString info = run(QStringLiteral("pdfinfo"), { QStringLiteral("list.pdf") }).out;
    QVERIFY2(info.contains(size), qPrintable(info));
}

void TestPdfExport::testVersionsAndKeys_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("blankWords");
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("versions");
    QTest::newRow("meanings blank, 3 versions") << QStringList { "--versions", "3", "--seed", "7" } << false << 7u << 3;
    QTest::newRow("words blank, 2 versions")
        << QStringList { "--versions", "2", "--seed", "500", "--blank-words" } << true << 500u << 2;
    QTest::newRow("one version again from its seed") << QStringList { "--seed", "9" } << false << 9u << 1;
}

// Each version: its test page without the blank column, in its seed's order, the seed at its foot,
// then its key on a page of its own with every word and meaning in the same order.
void TestPdfExport::testVersionsAndKeys()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, blankWords);
    QFETCH(quint32, seed);
    QFETCH(int, versions);
    const Run result = pdf(QStringList { "test.pdf", "--test" } + arguments);
    QCOMPARE(result.status, 0);
    const QStringList pages = pagesOf(QStringLiteral("test.pdf"));
    QCOMPARE(pages.size(), versions * 2);
    QStringList firstPages;
    for (int v = 0; v < versions; ++v) {
        const QString& sheet = pages.at(2 * v);
        const QString& key = pages.at(2 * v + 1);
        const quint32 own = seed + quint32(v);
        QVERIFY(sheet.contains(QStringLiteral("名前")) && sheet.contains(QStringLiteral("日付")));
        QVERIFY(sheet.contains(QStringLiteral("シード %1").arg(own)));
        QCOMPARE(orderOn(sheet, blankWords), expectedOrder(own, blankWords));
        QCOMPARE(orderOn(sheet, !blankWords), QStringList());
        QVERIFY(key.contains(QStringLiteral("解答")) && key.contains(QStringLiteral("シード %1").arg(own)));
        QCOMPARE(orderOn(key, false), expectedOrder(own, false));
        QCOMPARE(orderOn(key, true), expectedOrder(own, true));
        QVERIFY(!firstPages.contains(orderOn(sheet, blankWords).join(u' ')));
        firstPages << orderOn(sheet, blankWords).join(u' ');
    }
}

void TestPdfExport::cards()
{
    QCOMPARE(pdf({ "cards.pdf", "--cards" }).status, 0);
    const QStringList pages = pagesOf(QStringLiteral("cards.pdf"));
    // Ten cards a sheet: two sheets, each a front and a back.
    QCOMPARE(pages.size(), 4);
    QCOMPARE(orderOn(pages[0] + pages[2], false), all(false));
    QCOMPARE(orderOn(pages[0] + pages[2], true), QStringList());
    QCOMPARE(orderOn(pages[1] + pages[3], true).size(), kWords.size());
    QCOMPARE(orderOn(pages[1] + pages[3], false), QStringList());
}

void TestPdfExport::fontsAreEmbedded()
{
    QCOMPARE(pdf({ "fonts.pdf", "--test" }).status, 0);
    const QStringList lines = run(QStringLiteral("pdffonts"), { QStringLiteral("fonts.pdf") }).out.split(u'\n');
    QStringList fonts;
    for (const QString& line : lines.mid(2)) {
        const QStringList columns = line.simplified().split(u' ');
        if (columns.size() < 5)
            continue;
        fonts << columns.first();
        // name, type (one or two words), encoding, emb, sub, uni, object, generation: emb is fifth from the end.
        QCOMPARE(columns.at(columns.size() - 5), QStringLiteral("yes"));
    }
    std::ranges::sort(fonts);
    QCOMPARE(fonts, (QStringList { "IPAGothic", "IPAMincho" }));
}

void TestPdfExport::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::newRow("no file name") << QStringList {} << 2 << "--pdf";
    QTest::newRow("test and cards") << QStringList { "x.pdf", "--test", "--cards" } << 2 << "--cards";
    QTest::newRow("versions out of range")
        << QStringList { "x.pdf", "--test", "--versions", "100" } << 2 << "--versions";
    QTest::newRow("unknown paper") << QStringList { "x.pdf", "--paper", "A3" } << 2 << "A3";
}

void TestPdfExport::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, said);
    const Run result = pdf(arguments);
    QCOMPARE(result.status, status);
    QVERIFY2(result.err.contains(said) && result.err.count(u'\n') == 1, qPrintable(result.err));
    QVERIFY(!test::fileExists(QStringLiteral("x.pdf")));
}

QTEST_MAIN(TestPdfExport)
#include "tst_pdf_export.moc"
