#include "splash_form.h"

#include "accessibility.h"
#include "jump_run.h"
#include "placement.h"
#include "plain_text.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QTimer>

namespace kuru::jump {

namespace {

constexpr int kSplashMs = 1200;

} // namespace

form3::form3(JumpRun& app)
    : m_app(app)
{
    setObjectName(QStringLiteral("form3"));
    // No border, no title bar, no place in the task bar.
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    fixClientSizeTwips(this, 3585, 2490);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    placeTwips(Frame1, 120, 0, 3375, 2415);

    Label1 = new QLabel(QStringLiteral("英単語チェックテスト"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(gothic(9));
    setForeColour(Label1, QColor(192, 64, 0));
    placeTwips(Label1, 120, 240, 2175, 255);

    Image1 = new QLabel(Frame1);
    Image1->setObjectName(QStringLiteral("Image1"));
    placeTwips(Image1, 240, 600, 480, 480);

    Label2 = new QLabel(QStringLiteral("飛べ!!クルミナさん"), Frame1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(mincho(21.75, true));
    Label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    placeTwips(Label2, 120, 1080, 3135, 615);

    Label3 = new QLabel(QStringLiteral("制作　クルミナ・プロジェクト"), Frame1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(gothic(9.75, true));
    setForeColour(Label3, QColor(0, 0, 64));
    placeTwips(Label3, 120, 2040, 3135, 255);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    m_app.program.connect(Timer1, &QTimer::timeout, this, [this] { Timer1Tick(); });
    showTextsPlain(this);
    nameControls(this, { { "Image1", "飛べ!!クルミナさんの絵" } });
}

void form3::load()
{
    centreOnScreen(this);
    m_shown.start();
    showAndRaise(this);
    // The picture's text needs the fonts: it is drawn once the window is on screen.
    beforeFirstFrame(this, [this] {
        m_app.program.handle(
            [this] { Image1->setPixmap(picture(QStringLiteral(":/jump/images/icon.svg"), Image1->size())); });
    });
    m_app.program.letPendingEventsRun();
    m_app.loadSelection();
    // The clock runs from the splash's appearance, but the hand-over waits for the problem list
    // (and any message about it), so it never lands in the middle of that reading.
    Timer1->start(qMax(0, kSplashMs - int(m_shown.elapsed())));
}

void form3::unload()
{
    Timer1->stop();
}

void form3::Timer1Tick()
{
    requestClose();
    m_app.showSelection();
}

} // namespace kuru::jump
