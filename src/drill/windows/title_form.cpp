#include "title_form.h"

#include "accessibility.h"
#include "drill_run.h"
#include "placement.h"
#include "plain_text.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QTimer>

namespace kuru::drill {

namespace {

constexpr int kSplashMs = 1200;

// The title's width was measured with another font: it may grow to the frame's right edge
// and only then gets a smaller font, so it always shows whole.
void fitTitle(QLabel* label, QFrame* frame)
{
    const int margin = 4;
    QRect area = label->geometry();
    area.setRight(qMax(area.right(), frame->width() - margin - 1));
    QFont font = label->font();
    while (QFontMetrics(font).horizontalAdvance(label->text()) > area.width() && font.pixelSize() > 8)
        font.setPixelSize(font.pixelSize() - 1);
    const int needed = QFontMetrics(font).horizontalAdvance(label->text());
    if (needed > label->width())
        label->setGeometry(area);
    label->setFont(font);
}

} // namespace

タイトルフォーム::タイトルフォーム(DrillRun& app)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
    , m_app(app)
{
    setObjectName(QStringLiteral("タイトルフォーム"));
    fixClientSizeTwips(this, 3585, 2490);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::Box);
    Frame1->setFrameShadow(QFrame::Sunken);
    placeTwips(Frame1, 120, 0, 3375, 2415);

    Label1 = new QLabel(QStringLiteral("スパルタ英単語暗記ソフト"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    setForeColour(Label1, QColor(192, 64, 0));
    placeTwips(Label1, 120, 240, 2175, 255);

    Label2 = new QLabel(QStringLiteral("クルミナさん"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setFont(mincho(26.25, true));
    placeTwips(Label2, 840, 840, 2295, 615);

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    placeTwips(Image1, 240, 840, 480, 480);

    Label4 = new QLabel(QStringLiteral("ver 1.50"), Frame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setFont(gothic(14.25, true));
    placeTwips(Label4, 2040, 1440, 1215, 255);

    Label3 = new QLabel(QStringLiteral("(C) 2026 the kurumina project\nA free vocabulary drill"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setAttribute(Qt::WA_TranslucentBackground);
    Label3->setFont(windowFont(QStringLiteral("Century"), 8.25));
    setForeColour(Label3, QColor(0, 0, 64));
    placeTwips(Label3, 240, 1920, 2895, 495);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(kSplashMs);
    m_app.program.connect(Timer1, &QTimer::timeout, this, [this] { Tick(); });
    showTextsPlain(this);
    nameControls(this, { { "Image1", "クルミナさんの絵" } });
}

void タイトルフォーム::load()
{
    centreOnScreen(this);
    m_shown.start();
    showAndRaise(this);
    beforeFirstFrame(this, [this] { m_app.program.handle([this] { finishContent(); }); });
    // The one place that lets pending events run, so the splash is drawn before the slow part.
    m_app.program.letPendingEventsRun();
    m_app.loadLogin();
    // The clock runs from the splash's appearance, but the hand-over waits for the login window's
    // load (and any message it shows), so it never lands in the middle of it.
    Timer1->start(qMax(0, kSplashMs - int(m_shown.elapsed())));
}

// The parts that need the fonts or the picture renderer: made once the window is on screen. The
// splash has no title bar and no task-bar entry, so it carries no window icon: rendering one would
// only delay its first frame.
void タイトルフォーム::finishContent()
{
    fitTitle(Label2, Frame1);
    Image1->setPixmap(picture(QStringLiteral(":/drill/images/splash.svg"), QSize(32, 32)));
}

void タイトルフォーム::Tick()
{
    Timer1->stop();
    requestClose();
    m_app.showLogin();
}

void タイトルフォーム::closeEvent(QCloseEvent* event)
{
    // The splash has no close of its own; it goes only at its tick.
    event->ignore();
}

} // namespace kuru::drill
