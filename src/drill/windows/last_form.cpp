#include "last_form.h"

#include "accessibility.h"
#include "drill_run.h"
#include "drill_titles.h"
#include "placement.h"
#include "plain_text.h"
#include "toolkit.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>

namespace kuru::drill {

namespace {

constexpr int kBorderPixels = 3;

// The balloon, its bubbles and the pass stamp: smooth shapes with a thick border.
Shape* shape(Shape::Kind kind, const QColor& border, const QBrush& fill, QWidget* parent)
{
    return new Shape({ kind, border, kBorderPixels, fill, true }, parent);
}

// The rate's box: its text takes the band colour, its single plain border stays black. A frame of
// the label's own would be drawn in the text's colour.
class RateBox : public QLabel {
public:
    explicit RateBox(QWidget* parent)
        : QLabel(parent)
    {
        setContentsMargins(1, 1, 1, 1);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

} // namespace

QColor achievementColour(int achievement)
{
    if (achievement >= 0 && achievement <= 50)
        return QColor(255, 255, 255);
    if (achievement >= 51 && achievement <= 60)
        return QColor(0, 0, 255);
    if (achievement >= 61 && achievement <= 70)
        return QColor(0, 255, 0);
    if (achievement >= 71 && achievement <= 80)
        return QColor(255, 0, 255);
    if (achievement >= 81 && achievement <= 90)
        return QColor(0, 255, 255);
    return QColor(255, 0, 0);
}

ラストフォーム::ラストフォーム(DrillRun& app)
    : QWidget(nullptr,
        Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_app(app)
{
    setObjectName(QStringLiteral("ラストフォーム"));
    setWindowTitle(QString::fromUtf8(titles::Result));
    setWindowIcon(programIcon(QStringLiteral(":/drill/images/icon.svg")));
    setFont(gothic(9.75));
    fixClientSizeTwips(this, 5805, 3180);
    buildBalloon();
    buildSpeaker();
    buildRate();
    buildExit();
    showTextsPlain(this);
    nameControls(this,
        { { "Label1", "クルミナさんから一言" }, { "Label3", "達成率" }, { "Label4", "問題集" },
            { "Image1", "Mr. クルミナの絵" } });
    centreOnScreen(this);
}

void ラストフォーム::buildBalloon()
{
    Shape1 = shape(Shape::Kind::RoundedRectangle, Qt::black, Qt::white, this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    placeTwips(Shape1, 120, 120, 5535, 1815);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAttribute(Qt::WA_TranslucentBackground);
    Label1->setFont(gothic(15.75, true));
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(Label1, 240, 360, 5175, 315);

    Shape2 = shape(Shape::Kind::Circle, Qt::black, Qt::white, this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    placeTwips(Shape2, 960, 2040, 255, 255);
    Shape3 = shape(Shape::Kind::Circle, Qt::black, Qt::white, this);
    Shape3->setObjectName(QStringLiteral("Shape3"));
    placeTwips(Shape3, 720, 2280, 135, 135);
}

void ラストフォーム::buildSpeaker()
{
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(picture(QStringLiteral(":/drill/images/kurumina.svg"), QSize(32, 32)));
    placeTwips(Image1, 240, 2280, 480, 480);

    Label2 = new QLabel(QStringLiteral("Mr. クルミナ"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    setForeColour(Label2, QColor(0, 64, 0));
    placeTwips(Label2, 120, 2760, 735, 255);
    // The name is wider in the Japanese fallback fonts than the place it was given; it grows to the right.
    Label2->resize(qMax(Label2->width(), Label2->sizeHint().width()), Label2->height());
}

void ラストフォーム::buildRate()
{
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(gothic(9));
    placeTwips(Label4, 1440, 2040, 4335, 375);

    Label3 = new RateBox(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setFont(gothic(15.75, true));
    setBackColour(Label3, Qt::black);
    placeTwips(Label3, 1440, 2520, 2415, 375);

    Shape4 = shape(Shape::Kind::RoundedRectangle, QColor(255, 0, 0), Qt::NoBrush, this);
    Shape4->setObjectName(QStringLiteral("Shape4"));
    placeTwips(Shape4, 4200, 1200, 975, 615);
    Shape4->hide();

    Label5 = new QLabel(QStringLiteral("合格"), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setAttribute(Qt::WA_TranslucentBackground);
    Label5->setAlignment(Qt::AlignCenter);
    Label5->setFont(gothic(21.75, true));
    setForeColour(Label5, QColor(255, 0, 0));
    placeTwips(Label5, 4200, 1320, 975, 495);
    Label5->hide();
}

void ラストフォーム::buildExit()
{
    Command1 = new QPushButton(QStringLiteral("EXIT(&E)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setFont(gothic(9));
    Command1->setAutoDefault(true);
    placeTwips(Command1, 4320, 2520, 1335, 495);
    Command1->setFocus();
    m_app.program.connect(Command1, &QPushButton::clicked, this, [this] { m_app.toolkit.endNow(); });
    auto* history = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this);
    history->setObjectName(QStringLiteral("historyShortcut"));
    m_app.program.connect(history, &QShortcut::activated, this, [this] { m_app.showHistory(); });
}

void ラストフォーム::load()
{
    m_maxims.load();
    showMaxim(m_maxims.draw(m_app.toolkit));

    const DrillSettings& settings = m_app.Module1;
    Label4->setText(settings.SetName);
    if (settings.Achievement == 100) {
        Label4->setText(settings.SetName + QStringLiteral("   MASTER!!"));
        showMaxim(QStringLiteral("おめでとうございます！！　別の問題もこの調子でがんばって下さい！！"));
        Label5->show();
        Shape4->show();
    }
    setForeColour(Label3, achievementColour(settings.Achievement));
    Label3->setText(QStringLiteral("達成率") + QString::number(settings.Achievement) + QStringLiteral("％"));
    Announcer::say(
        this, Label4->text() + QStringLiteral("、") + Label3->text() + QStringLiteral("、") + Label1->text());
}

void ラストフォーム::showMaxim(const QString& text)
{
    Label1->setText(text);
    // Keeps its width and grows downwards to hold the whole text, never shrinking below one line.
    const int firstHeight = twips(315);
    Label1->resize(Label1->width(), qMax(firstHeight, Label1->heightForWidth(Label1->width())));
}

void ラストフォーム::closeEvent(QCloseEvent* event)
{
    m_app.program.closeBox(*this, event);
}

} // namespace kuru::drill
