// Positions in twips and the windows' fonts with their Japanese fallbacks.
#include "placement.h"

#include <QFontInfo>
#include <QLabel>
#include <QTest>

using namespace kuru;

class WindowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twipsToPixels_data();
    void twipsToPixels();
    void placesAndSizes();
    void windowFonts_data();
    void windowFonts();
};

void WindowsTest::twipsToPixels_data()
{
    QTest::addColumn<int>("twipValue");
    QTest::addColumn<int>("pixels");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("below half a pixel") << 7 << 0;
    QTest::newRow("above half a pixel") << 8 << 1;
    QTest::newRow("label height") << 255 << 17;
    QTest::newRow("window width") << 3585 << 239;
}

void WindowsTest::twipsToPixels()
{
    QFETCH(int, twipValue);
    QFETCH(int, pixels);
    QCOMPARE(twips(twipValue), pixels);
}

void WindowsTest::placesAndSizes()
{
    QWidget window;
    fixClientSizeTwips(&window, 4035, 3570);
    QCOMPARE(window.size(), QSize(269, 238));
    QCOMPARE(window.minimumSize(), window.maximumSize());
    auto* label = new QLabel(&window);
    placeTwips(label, 600, 120, 1815, 255);
    QCOMPARE(label->geometry(), QRect(40, 8, 121, 17));
}

void WindowsTest::windowFonts_data()
{
    QTest::addColumn<QFont>("font");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("gothic 9") << gothic(9) << u"IPAPGothic"_qs << 12;
    QTest::newRow("mincho 26.25 bold") << mincho(26.25, true) << u"IPAPMincho"_qs << 35;
    QTest::newRow("gothic 14.25") << gothic(14.25) << u"IPAPGothic"_qs << 19;
}

// The asked family comes first; where it is missing the IPA font with its metrics stands in.
void WindowsTest::windowFonts()
{
    QFETCH(QFont, font);
    QFETCH(QString, fallback);
    QFETCH(int, pixelSize);
    QCOMPARE(font.pixelSize(), pixelSize);
    const QStringList families = font.families();
    QVERIFY(families.first().startsWith(u"ＭＳ"));
    QVERIFY(families.contains(fallback));
    QVERIFY(families.indexOf(fallback) < families.indexOf(u"IPAGothic"_qs));
}

QTEST_MAIN(WindowsTest)
#include "tst_windows.moc"
