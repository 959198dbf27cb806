#include "print_sheets.h"

#include "chosen_file.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

#include <functional>
#include <tuple>

namespace kuru::edit {

namespace {

// Mincho for the sheet's text, as Japanese test sheets are set; Gothic for the headings.
QFont sheetFont(double points, bool gothic = false)
{
    QFont font(gothic ? QStringLiteral("IPAGothic") : QStringLiteral("IPAMincho"));
    font.setPointSizeF(points);
    return font;
}

// A cursor over the pages of one device: where the next line goes, and a new page when it is full.
class Sheets {
public:
    Sheets(QPainter& painter, QPagedPaintDevice& device)
        : p(painter)
        , m_device(device)
    {
    }

    double width() const { return m_device.width(); }
    double height() const { return m_device.height(); }
    double mm(double millimetres) const { return millimetres * m_device.logicalDpiY() / 25.4; }
    int pages() const { return m_pages; }

    // Starts the next page, unless this is the first and nothing is on it yet.
    void newPage()
    {
        if (m_pages > 0)
            m_device.newPage();
        ++m_pages;
        y = 0;
        if (footer)
            footer(*this);
    }
    // Room for `needed` more, or a new page.
    void makeRoom(double needed)
    {
        if (m_pages == 0 || y + needed > height() - mm(10))
            newPage();
    }
    void text(const QRectF& box, const QString& shown, const QFont& font, int flags = Qt::AlignLeft | Qt::AlignVCenter)
    {
        p.setFont(font);
        const QString fitted = QFontMetricsF(font, &m_device).elidedText(shown, Qt::ElideRight, box.width());
        p.drawText(box, flags | Qt::TextSingleLine, fitted);
    }

    QPainter& p;
    double y = 0;
    std::function<void(Sheets&)> footer; // drawn on every new page

private:
    QPagedPaintDevice& m_device;
    int m_pages = 0;
};

QString titleOf(const PrintRequest& request)
{
    return QStringLiteral("問題集「%1」").arg(request.setName);
}

void drawTitle(Sheets& s, const QString& title, const QString& below)
{
    const QFont big = sheetFont(16, true);
    const double line = QFontMetricsF(big, s.p.device()).height() * 1.4;
    s.makeRoom(line * 2);
    s.text(QRectF(0, s.y, s.width(), line), title, big);
    s.y += line;
    if (!below.isEmpty()) {
        const QFont small = sheetFont(10);
        const double smallLine = QFontMetricsF(small, s.p.device()).height() * 1.4;
        s.text(QRectF(0, s.y, s.width(), smallLine), below, small);
        s.y += smallLine;
    }
    s.y += s.mm(3);
}

// One numbered row of word and meaning; an empty `shown` side is a line to write on.
void drawRow(Sheets& s, int number, const WordRow& row, bool wordBlank, bool meaningBlank)
{
    const QFont font = sheetFont(11);
    const double line = QFontMetricsF(font, s.p.device()).height() * 1.8;
    s.makeRoom(line);
    const double numberWidth = s.mm(12);
    const double wordWidth = (s.width() - numberWidth) * 0.42;
    const double gap = s.mm(3);
    s.text(QRectF(0, s.y, numberWidth - gap, line), QString::number(number) + u'.', font,
        Qt::AlignRight | Qt::AlignVCenter);
    const QRectF wordBox(numberWidth, s.y, wordWidth - gap, line);
    const QRectF meaningBox(numberWidth + wordWidth, s.y, s.width() - numberWidth - wordWidth, line);
    for (const auto& [box, text, blank] :
        { std::tuple { wordBox, row.word, wordBlank }, std::tuple { meaningBox, row.meaning, meaningBlank } }) {
        if (blank)
            s.p.drawLine(
                QPointF(box.left(), box.bottom() - line * 0.2), QPointF(box.right(), box.bottom() - line * 0.2));
        else
            s.text(box, text, font);
    }
    s.y += line;
}

void paintList(Sheets& s, const PrintRequest& request)
{
    s.footer = [](Sheets& sheets) {
        const QFont tiny = sheetFont(8);
        const double line = QFontMetricsF(tiny, sheets.p.device()).height();
        sheets.text(QRectF(0, sheets.height() - line, sheets.width(), line),
            QStringLiteral("— %1 —").arg(sheets.pages()), tiny, Qt::AlignCenter);
    };
    drawTitle(s, titleOf(request), request.heading.word + QStringLiteral("　") + request.heading.meaning);
    for (int i = 0; i < request.words.size(); ++i)
        drawRow(s, i + 1, request.words.at(i), false, false);
}

// The seed in small print at the foot of every page of a version, so the version can be made again.
std::function<void(Sheets&)> seedFooter(const TestVersion& version, const QString& what)
{
    return [version, what](Sheets& s) {
        const QFont tiny = sheetFont(7);
        const double line = QFontMetricsF(tiny, s.p.device()).height();
        s.text(QRectF(0, s.height() - line, s.width(), line),
            QStringLiteral("%1　版 %2　シード %3").arg(what).arg(version.number).arg(version.seed), tiny,
            Qt::AlignRight | Qt::AlignVCenter);
    };
}

void paintTest(Sheets& s, const PrintRequest& request)
{
    const bool wordBlank = request.blank == BlankSide::Word;
    for (const TestVersion& version : testVersions(request)) {
        s.footer = seedFooter(version, QStringLiteral("テスト"));
        s.newPage();
        drawTitle(s, titleOf(request) + QStringLiteral(" テスト"),
            QStringLiteral("名前：＿＿＿＿＿＿＿＿＿＿＿＿　日付：　　　年　　月　　日"));
        for (int i = 0; i < version.words.size(); ++i)
            drawRow(s, i + 1, version.words.at(i), wordBlank, !wordBlank);
        // The key starts a page of its own, so it can be kept apart from the sheets handed out.
        s.footer = seedFooter(version, QStringLiteral("解答"));
        s.newPage();
        drawTitle(s, titleOf(request) + QStringLiteral(" 解答"), QString());
        for (int i = 0; i < version.words.size(); ++i)
            drawRow(s, i + 1, version.words.at(i), false, false);
    }
}

void paintCardSide(Sheets& s, const CardSheet& sheet, bool back)
{
    s.newPage();
    const double cardWidth = s.width() / kCardColumns;
    const double cardHeight = s.height() / kCardRows;
    QPen cut(Qt::gray);
    cut.setStyle(Qt::DashLine);
    s.p.setPen(cut);
    for (int c = 1; c < kCardColumns; ++c)
        s.p.drawLine(QPointF(c * cardWidth, 0), QPointF(c * cardWidth, s.height()));
    for (int r = 1; r < kCardRows; ++r)
        s.p.drawLine(QPointF(0, r * cardHeight), QPointF(s.width(), r * cardHeight));
    s.p.setPen(Qt::black);
    const QFont font = sheetFont(back ? 14 : 18, !back);
    for (int i = 0; i < sheet.cards.size(); ++i) {
        const int place = back ? backIndex(i) : i;
        const QRectF box(
            (place % kCardColumns) * cardWidth, (place / kCardColumns) * cardHeight, cardWidth, cardHeight);
        const WordRow& card = sheet.cards.at(i);
        s.text(box.adjusted(s.mm(4), 0, -s.mm(4), 0), back ? card.meaning : card.word, font, Qt::AlignCenter);
    }
}

void paintCards(Sheets& s, const PrintRequest& request)
{
    s.footer = {};
    for (const CardSheet& sheet : cardSheets(request.words)) {
        paintCardSide(s, sheet, false);
        paintCardSide(s, sheet, true);
    }
}

} // namespace

QPageSize pageSizeOf(PaperSize paper)
{
    switch (paper) {
    case PaperSize::B4:
        return QPageSize(QPageSize::JisB4); // the B4 of Japanese schools
    case PaperSize::Letter:
        return QPageSize(QPageSize::Letter);
    case PaperSize::A4:
        break;
    }
    return QPageSize(QPageSize::A4);
}

void preparePages(QPagedPaintDevice& device, const PrintRequest& request)
{
    device.setPageSize(pageSizeOf(request.paper));
    device.setPageOrientation(QPageLayout::Portrait);
    device.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

int paintRequest(QPainter& painter, QPagedPaintDevice& device, const PrintRequest& request)
{
    Sheets sheets(painter, device);
    switch (request.kind) {
    case PrintKind::List:
        paintList(sheets, request);
        break;
    case PrintKind::Test:
        paintTest(sheets, request);
        break;
    case PrintKind::Cards:
        paintCards(sheets, request);
        break;
    }
    if (sheets.pages() == 0)
        sheets.newPage(); // a set without words still gives a page
    return sheets.pages();
}

int writePdf(const QString& path, const PrintRequest& request)
{
    // Drawn in memory, then written as every export is (writeChosenFile): a full disk or a failed
    // write leaves the file that stood there, never half a PDF.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int pages = 0;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        writer.setTitle(titleOf(request));
        writer.setCreator(QStringLiteral("kurumina-edit"));
        preparePages(writer, request);
        QPainter painter;
        if (!painter.begin(&writer))
            return 0;
        pages = paintRequest(painter, writer, request);
        if (!painter.end())
            return 0;
    }
    return writeChosenFile(path, buffer.data()) == 0 ? pages : 0;
}

} // namespace kuru::edit
