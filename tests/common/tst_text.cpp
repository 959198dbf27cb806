// The number rules: the value a text starts with, rounding halves to even, the blank-led form.
#include "text.h"

#include <QTest>

#include <cmath>

using namespace kuru;

class TextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void valueOfText_data();
    void valueOfText();
    void valueOfHugeExponent();
    void rounding_data();
    void rounding();
    void sixteenBit_data();
    void sixteenBit();
    void blankLed_data();
    void blankLed();
};

void TextTest::valueOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << "42" << 42.0;
    QTest::newRow("fraction") << "3.5" << 3.5;
    QTest::newRow("stops at a letter") << "12a" << 12.0;
    QTest::newRow("blanks, sign, exponent, junk") << " -3e2x" << -300.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("only blanks") << "   " << 0.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("negative leading point") << "-.25" << -0.25;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("point alone") << "." << 0.0;
    QTest::newRow("exponent without digits") << "1e" << 1.0;
    QTest::newRow("exponent sign without digits") << "7e+" << 7.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("negative exponent") << "25e-1" << 2.5;
    QTest::newRow("D exponent") << "2D3" << 2000.0;
    QTest::newRow("letters first") << "abc" << 0.0;
    QTest::newRow("tab before") << "\t8" << 8.0;
    QTest::newRow("second number ignored") << "3 4" << 3.0;
    QTest::newRow("full-width digits are no number") << u"１２"_qs << 0.0;
    QTest::newRow("tiny") << "1e-400" << 0.0;
}

void TextTest::valueOfText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(valueOf(text), value);
}

void TextTest::valueOfHugeExponent()
{
    // Beyond a double: the value must still fall outside every integer range, never wrap to 0.
    QVERIFY(std::isinf(valueOf(QStringLiteral("1e400"))));
    QVERIFY(valueOf(QStringLiteral("1e400")) > 0);
    QVERIFY(valueOf(QStringLiteral("-9e999")) < 0);
}

void TextTest::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("3.5 up to even") << 3.5 << 4.0;
    QTest::newRow("2.5 down to even") << 2.5 << 2.0;
    QTest::newRow("0.5 to 0") << 0.5 << 0.0;
    QTest::newRow("1.5 to 2") << 1.5 << 2.0;
    QTest::newRow("-2.5 to -2") << -2.5 << -2.0;
    QTest::newRow("-3.5 to -4") << -3.5 << -4.0;
    QTest::newRow("below half") << 2.49 << 2.0;
    QTest::newRow("above half") << 2.51 << 3.0;
}

void TextTest::rounding()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(roundHalfEven(value), rounded);
}

void TextTest::sixteenBit_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("stored");
    QTest::newRow("half to even") << 4.5 << 4;
    QTest::newRow("top") << 32767.0 << 32767;
    QTest::newRow("past the top") << 40000.0 << 32767;
    QTest::newRow("bottom") << -32768.0 << -32768;
    QTest::newRow("past the bottom") << -1e9 << -32768;
    QTest::newRow("infinite") << double(INFINITY) << 32767;
}

void TextTest::sixteenBit()
{
    QFETCH(double, value);
    QFETCH(int, stored);
    QCOMPARE(int(toInt16(value)), stored);
}

void TextTest::blankLed_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << " 0";
    QTest::newRow("positive") << qint64(5) << " 5";
    QTest::newRow("several digits") << qint64(120) << " 120";
    QTest::newRow("negative has no blank") << qint64(-3) << "-3";
}

void TextTest::blankLed()
{
    QFETCH(qint64, number);
    QFETCH(QString, text);
    QCOMPARE(blankLedNumber(number), text);
}

QTEST_APPLESS_MAIN(TextTest)
#include "tst_text.moc"
