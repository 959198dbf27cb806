// The shape control drawn on screen: which pixels its kind, border and fill cover, and what shows
// through where it draws nothing.
#include "shape.h"

#include <QImage>
#include <QTest>

#include <memory>

using namespace kuru;

namespace {

// Renders a Shape for each Look into an off-screen grab of a small window and checks single
// pixels: the corners, a point on the left border and its mirror on the right, the centre, and
// points just outside the control. The window's palette sets distinct background and text colours,
// so each pixel shows whether background, text, border or fill reached it. The checks give
// coordinates relative to the shape's top-left corner, and pixel turns them into window
// coordinates.
const QColor kBackground(200, 200, 200);
const QColor kText(0, 100, 0);
const QColor kBorder(255, 0, 0);
const QColor kFill(0, 0, 255);
const QSize kSize(40, 30);
const QPoint kAt(5, 7); // the shape's place in its window, away from the window's own corner

// A window with one shape in it, and what the screen shows of it.
struct Drawn {
    // Returned along with the image so a test can still look up the window's child shape.
    std::unique_ptr<QWidget> window;
    QImage image;
};

// Auto-fill paints the window's own background in kBackground, and the text colour is set because
// a border with no colour of its own is drawn in it; grab renders the window without showing it.
Drawn drawn(const Shape::Look& look)
{
    auto window = std::make_unique<QWidget>();
    window->resize(60, 50);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, kBackground);
    palette.setColor(QPalette::WindowText, kText);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    auto* shape = new Shape(look, window.get());
    shape->setGeometry(QRect(kAt, kSize));
    QImage image = window->grab().toImage();
    return { std::move(window), image };
}

// Moves a point from the shape's frame into the window's, so (-1, -1) is the window pixel at (4,
// 6), just above and to the left of the shape.
QColor pixel(const QImage& image, QPoint inShape)
{
    return image.pixelColor(kAt + inShape);
}

} // namespace

class TestShape : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void coversItsKind_data();
    void coversItsKind();
    void patternFillsInsideTheBorderOnly();
    void letsClicksThrough();
};

void TestShape::coversItsKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<int>("borderWidth");
    QTest::addColumn<QBrush>("fill");
    QTest::addColumn<bool>("antialiased");
    QTest::addColumn<QPoint>("edge"); // a pixel wholly inside the border, on the left side's middle
    QTest::addColumn<QColor>("corner");
    QTest::addColumn<QColor>("edgeColour");
    QTest::addColumn<QColor>("centre");

    const int rectangle = int(Shape::Kind::Rectangle);
    const int rounded = int(Shape::Kind::RoundedRectangle);
    const int circle = int(Shape::Kind::Circle);
    const QPoint left(1, 15);
    // An invalid border colour draws the border in the palette's text colour; with a width of 3,
    // pixel x = 2 is still border and the centre shows the background.
    QTest::newRow("frame in the text colour, square corners")
        << rectangle << QColor() << 3 << QBrush(Qt::NoBrush) << false << QPoint(2, 15) << kText << kText << kBackground;
    // A width of 3 covers x = 0 to 2, so x = 3 already shows the background.
    QTest::newRow("frame's inner edge ends at its width") << rectangle << kBorder << 3 << QBrush(Qt::NoBrush) << false
                                                          << QPoint(3, 15) << kBorder << kBackground << kBackground;
    // A width of 0 draws no border, so the fill reaches the outermost pixels.
    QTest::newRow("rectangle without border is all fill")
        << rectangle << kBorder << 0 << QBrush(kFill) << false << QPoint(0, 15) << kFill << kFill << kFill;
    QTest::newRow("rectangle with border and fill")
        << rectangle << kBorder << 1 << QBrush(kFill) << false << QPoint(0, 15) << kBorder << kBorder << kFill;
    // The antialiased rounding leaves the corner pixel showing the background, while the border
    // still covers the left side at x = 1.
    QTest::newRow("rounded, filled: the corner shows through")
        << rounded << kBorder << 3 << QBrush(kFill) << true << left << kBackground << kBorder << kFill;
    QTest::newRow("rounded, unfilled") << rounded << kBorder << 3 << QBrush(Qt::NoBrush) << true << left << kBackground
                                       << kBorder << kBackground;
    // 40 x 30: the circle is 27 across, centred, its border 1.5 either side of x = 6.5.
    QTest::newRow("circle, filled") << circle << kBorder << 3 << QBrush(kFill) << true << QPoint(6, 15) << kBackground
                                    << kBorder << kFill;
    QTest::newRow("circle, unfilled") << circle << kBorder << 3 << QBrush(Qt::NoBrush) << true << QPoint(6, 15)
                                      << kBackground << kBorder << kBackground;
}

void TestShape::coversItsKind()
{
    QFETCH(int, kind);
    QFETCH(QColor, border);
    QFETCH(int, borderWidth);
    QFETCH(QBrush, fill);
    QFETCH(bool, antialiased);
    QFETCH(QPoint, edge);
    QFETCH(QColor, corner);
    QFETCH(QColor, edgeColour);
    QFETCH(QColor, centre);

    const QImage image = drawn({ Shape::Kind(kind), border, borderWidth, fill, antialiased }).image;
    QCOMPARE(pixel(image, QPoint(0, 0)), corner);
    // Both the top-left pixel and the bottom-right one, (39, 29), must show the corner colour.
    QCOMPARE(pixel(image, QPoint(kSize.width() - 1, kSize.height() - 1)), corner);
    QCOMPARE(pixel(image, edge), edgeColour);
    // The edge point mirrored onto the right side: (2, 15) becomes (37, 15).
    QCOMPARE(pixel(image, QPoint(kSize.width() - 1 - edge.x(), edge.y())), edgeColour);
    QCOMPARE(pixel(image, QPoint(kSize.width() / 2, kSize.height() / 2)), centre);
    // Nothing is drawn outside the control.
    QCOMPARE(pixel(image, QPoint(-1, -1)), kBackground);
    // (40, 30) is the first window pixel below and to the right of the shape.
    QCOMPARE(pixel(image, QPoint(kSize.width(), kSize.height())), kBackground);
}

void TestShape::patternFillsInsideTheBorderOnly()
{
    // Antialiasing is off, and the loop below requires each inside pixel to be exactly black or
    // exactly the background.
    const QImage image
        = drawn({ Shape::Kind::Rectangle, Qt::black, 1, QBrush(Qt::black, Qt::DiagCrossPattern), false }).image;
    // The 1-pixel border fills the whole top and bottom rows.
    for (int x = 0; x < kSize.width(); ++x) {
        QCOMPARE(pixel(image, QPoint(x, 0)), QColor(Qt::black));
        QCOMPARE(pixel(image, QPoint(x, kSize.height() - 1)), QColor(Qt::black));
    }
    int hatched = 0;
    int clear = 0;
    // Only the inside is counted, one pixel in from each side.
    for (int y = 1; y < kSize.height() - 1; ++y) {
        for (int x = 1; x < kSize.width() - 1; ++x) {
            const QColor colour = pixel(image, QPoint(x, y));
            QVERIFY2(colour == QColor(Qt::black) || colour == kBackground, qPrintable(colour.name()));
            (colour == kBackground ? clear : hatched) += 1;
        }
    }
    // A cross-hatch covers some of the inside and lets the rest show through.
    QVERIFY2(
        hatched > 0 && clear > hatched, qPrintable(QStringLiteral("%1 hatched, %2 clear").arg(hatched).arg(clear)));
}

void TestShape::letsClicksThrough()
{
    const Drawn shown = drawn({ Shape::Kind::Rectangle, kBorder, 3, QBrush(kFill), false });
    QVERIFY(shown.window->findChild<Shape*>());
    // childAt finds no widget at the shape's middle, window point (25, 22), so hit-testing passes
    // over the shape and clicks reach whatever lies under it; the findChild check shows that the
    // shape is present.
    QCOMPARE(shown.window->childAt(kAt + QPoint(20, 15)), nullptr);
}

QTEST_MAIN(TestShape)
#include "tst_shape.moc"
