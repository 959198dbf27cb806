// The result window: the rate's colour bands, the maxim drawn over all lines but the last, the
// 100 % congratulation and stamp, and EXIT ending at once.
#include "about_form.h"
#include "drill_harness.h"
#include "last_form.h"
#include "records.h"
#include "window_driving.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kuru;
using namespace kuru::drill;

namespace {

// Opens the result window of a scripted application with a chosen rate and set name, then checks
// what it shows. The rate label gets a colour per band inside a black box, and a maxim is picked
// from the maxim file by a queued random draw. The tests also cover the full-marks message and
// stamp, how the balloon wraps, and how EXIT and the frame's close end the program. init writes a
// three-line maxim file, and cleanup requires every queued draw to have been used.
const QString kMaximFileName = QStringLiteral("格言.txt");
const QString kCongratulation = QStringLiteral("おめでとうございます！！　別の問題もこの調子でがんばって下さい！！");

} // namespace

class TestLastForm : public QObject, protected test::DrillCase {
    Q_OBJECT

private:
    // Sets the set name and rate before the window is shown, queues the draws it will take, and
    // returns the shown window.
    ラストフォーム* open(int achievement, QList<double> randoms = { 0.0 })
    {
        m_app->Module1.SetName = QStringLiteral("中学英単語1");
        m_app->Module1.Achievement = qint16(achievement);
        m_toolkit->queueRandom(randoms);
        return showHandled(m_app->result);
    }
    QLabel* label(const char* name) { return test::childOf<QLabel>(m_app->result.get(), QString::fromLatin1(name)); }
    QWidget* control(const char* name) { return test::childOf(m_app->result.get(), QString::fromLatin1(name)); }

private Q_SLOTS:
    void init()
    {
        openCase();
        test::writeShiftJis(kMaximFileName, QStringLiteral("継続は力なり\r\n急がば回れ\r\n初心忘るべからず\r\n"));
    }
    void cleanup()
    {
        verifyDialogsPlayed();
        // Every queued draw must be used up, so a row that queues a draw also proves that the
        // window drew.
        QCOMPARE(m_toolkit->pendingRandoms(), 0);
        closeCase();
    }

    void rateColourFollowsItsBand_data()
    {
        QTest::addColumn<int>("achievement");
        QTest::addColumn<QColor>("colour");
        const QColor white(255, 255, 255), blue(0, 0, 255), green(0, 255, 0), magenta(255, 0, 255), cyan(0, 255, 255),
            red(255, 0, 0);
        // The rows sit on both edges of each band: 0 to 50 white, 51 to 60 blue, 61 to 70 green,
        // 71 to 80 magenta, 81 to 90 cyan, and 91 and above red.
        QTest::newRow("0") << 0 << white;
        QTest::newRow("50") << 50 << white;
        QTest::newRow("51") << 51 << blue;
        QTest::newRow("60") << 60 << blue;
        QTest::newRow("61") << 61 << green;
        QTest::newRow("70") << 70 << green;
        QTest::newRow("71") << 71 << magenta;
        QTest::newRow("80") << 80 << magenta;
        QTest::newRow("81") << 81 << cyan;
        QTest::newRow("90") << 90 << cyan;
        QTest::newRow("91") << 91 << red;
        QTest::newRow("99") << 99 << red;
        QTest::newRow("above 100") << 110 << red;
    }
    void rateColourFollowsItsBand()
    {
        QFETCH(int, achievement);
        QFETCH(QColor, colour);
        ラストフォーム* form = open(achievement);
        QCOMPARE(form->windowTitle(), QStringLiteral("クルミナさん Ver 1.40 （クルミナさんから一言）"));
        QLabel* rate = label("Label3");
        QCOMPARE(rate->text(), QStringLiteral("達成率%1％").arg(achievement));
        QCOMPARE(rate->palette().color(QPalette::WindowText), colour);
        QCOMPARE(rate->palette().color(QPalette::Window), QColor(Qt::black));
        QVERIFY(rate->autoFillBackground());
        // On screen: the text in the band colour inside a black box whose single border stays black.
        const QImage drawn = rate->grab().toImage();
        const int w = drawn.width(), h = drawn.height();
        // Checks the outermost pixel on each side, plus one pixel in on the left and the top.
        for (const QPoint edge : { QPoint(0, h / 2), QPoint(w - 1, h / 2), QPoint(w / 2, 0), QPoint(w / 2, h - 1),
                 QPoint(1, h / 2), QPoint(w / 2, 1) })
            QCOMPARE(drawn.pixelColor(edge), QColor(Qt::black));
        // Scans until any pixel has the band colour, which shows the text is drawn in it.
        bool textInColour = false;
        for (int y = 0; y < h && !textInColour; ++y)
            for (int x = 0; x < w && !textInColour; ++x)
                textInColour = drawn.pixelColor(x, y) == colour;
        QVERIFY(textInColour);
        QCOMPARE(label("Label4")->text(), QStringLiteral("中学英単語1"));
        QCOMPARE(label("Label1")->text(), QStringLiteral("継続は力なり"));
        // Below 100 the stamp label and its shape stay hidden.
        QVERIFY(label("Label5")->isHidden());
        QVERIFY(control("Shape4")->isHidden());
    }

    void fullMarksEarnTheCongratulationAndTheStamp()
    {
        open(100);
        QCOMPARE(label("Label3")->text(), QStringLiteral("達成率100％"));
        // 100 uses the red of the top band. The set name gains MASTER!!, and the congratulation
        // takes the maxim's place.
        QCOMPARE(label("Label3")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(label("Label4")->text(), QStringLiteral("中学英単語1   MASTER!!"));
        QCOMPARE(label("Label1")->text(), kCongratulation);
        QVERIFY(!label("Label5")->isHidden());
        QCOMPARE(label("Label5")->text(), QStringLiteral("合格"));
        QVERIFY(!control("Shape4")->isHidden());
    }

    void theMaximIsDrawnOverAllLinesButTheLast_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("r");
        QTest::addColumn<QString>("shown");
        const QString three = QStringLiteral("継続は力なり\r\n急がば回れ\r\n初心忘るべからず\r\n");
        // A draw picks among every line except the last, so with three lines a draw near 1 picks
        // the second. A one-line file still shows its only line. Lines are taken whole, commas and
        // quotes included. A last line with no line end still counts as the last line.
        QTest::newRow("three lines, lowest draw") << three << 0.0 << QStringLiteral("継続は力なり");
        QTest::newRow("three lines, highest draw") << three << 0.999 << QStringLiteral("急がば回れ");
        QTest::newRow("one line, highest draw")
            << QStringLiteral("石の上にも三年\r\n") << 0.999 << QStringLiteral("石の上にも三年");
        QTest::newRow("commas and quotes stay")
            << QStringLiteral("He said, \"Go\"\r\nlast\r\n") << 0.5 << QStringLiteral("He said, \"Go\"");
        QTest::newRow("no final line end") << QStringLiteral("一\r\n二\r\n三") << 0.999 << QStringLiteral("二");
    }
    void theMaximIsDrawnOverAllLinesButTheLast()
    {
        QFETCH(QString, file);
        QFETCH(double, r);
        QFETCH(QString, shown);
        test::writeShiftJis(kMaximFileName, file);
        open(85, { r });
        QCOMPARE(label("Label1")->text(), shown);
    }

    void onlyTheFirst101LinesAreRead()
    {
        QString file;
        for (int i = 0; i < 150; ++i)
            file += QStringLiteral("maxim %1\r\n").arg(i);
        test::writeShiftJis(kMaximFileName, file);
        open(40, { 0.999 });
        QCOMPARE(label("Label1")->text(), QStringLiteral("maxim 99"));
    }

    void aMissingOrEmptyMaximFileLeavesTheBalloonEmpty_data()
    {
        QTest::addColumn<bool>("present");
        QTest::newRow("missing") << false;
        QTest::newRow("empty") << true;
    }
    void aMissingOrEmptyMaximFileLeavesTheBalloonEmpty()
    {
        QFETCH(bool, present);
        QFile::remove(kMaximFileName);
        if (present)
            test::writeBytes(kMaximFileName, QByteArray());
        // Nothing is queued, because there is no line to choose from.
        open(70, {});
        QVERIFY(m_app->result.loaded());
        QVERIFY(label("Label1")->text().isEmpty());
        QCOMPARE(label("Label3")->text(), QStringLiteral("達成率70％"));
    }

    void aLongMaximWrapsAndGrowsDownwards()
    {
        // Twelve repeats make one line far wider than the balloon.
        const QString longMaxim = QStringLiteral("千里の道も一歩から。").repeated(12);
        test::writeShiftJis(kMaximFileName, longMaxim + QStringLiteral("\r\nlast\r\n"));
        open(30);
        QLabel* balloon = label("Label1");
        QCOMPARE(balloon->text(), longMaxim);
        // The balloon keeps its designed top-left corner and width in twips and grows only in
        // height, to more than twice its designed height.
        QCOMPARE(balloon->geometry().topLeft(), twipsRect(240, 360, 5175, 315).topLeft());
        QCOMPARE(balloon->width(), twips(5175));
        QVERIFY(balloon->wordWrap());
        QVERIFY(balloon->height() > twips(315) * 2);
    }

    void exitEndsAtOnceEvenWithTheAboutWindowOpen()
    {
        // The about window is opened first. EXIT ends the program at once and leaves the about
        // window loaded rather than closing it.
        m_app->program.handle([&] { m_app->about.show(); });
        open(60);
        QTest::mouseClick(qobject_cast<QPushButton*>(control("Command1")), Qt::LeftButton);
        QVERIFY(m_app->program.endedAtOnce());
        QVERIFY(m_toolkit->endedAtOnce);
        QVERIFY(m_app->about.loaded());
    }

    void closingByTheFrameEndsTheProgram()
    {
        open(60);
        // Closing by the frame is a natural end, not an immediate one.
        m_app->result.get()->close();
        QVERIFY(!m_app->result.loaded());
        QVERIFY(m_app->program.endedNaturally());
        QVERIFY(!m_toolkit->endedAtOnce);
    }
};

QTEST_MAIN(TestLastForm)
#include "placement.h"
#include "tst_last_form.moc"
