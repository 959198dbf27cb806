#include "game_form.h"

#include "accessibility.h"
#include "game_data.h"
#include "help_viewer.h"
#include "jump_run.h"
#include "placement.h"
#include "plain_text.h"
#include "shape.h"
#include "toolkit.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTimer>

#include <functional>

namespace kuru::jump {

namespace {

constexpr int kPicture = 480; // every picture of the field is 480 twips (32 pixels) square
constexpr int kSharkTop = 2520;

// Each picture is drawn from its SVG once per run and then reused, never per tick.
const QPixmap& fieldPicture(const QString& name)
{
    static QHash<QString, QPixmap> cache;
    auto found = cache.constFind(name);
    if (found != cache.constEnd())
        return *found;
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    const int side = twips(kPicture);
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QSvgRenderer(QStringLiteral(":/jump/images/") + name + QStringLiteral(".svg"))
        .render(&painter, QRectF(0, 0, side * ratio, side * ratio));
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return *cache.insert(name, pixmap);
}

// A label that answers a click: the three meanings are chosen by clicking them.
class ClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick)
            onClick();
    }
};

// The field's line and shapes: the ceiling and the water without a border, and the two posts, the
// left one rounded, each a thin black frame around a cross-hatched fill.
Shape* fieldShape(Shape::Kind kind, const QBrush& fill, int borderWidth, QWidget* parent)
{
    return new Shape({ kind, Qt::black, borderWidth, fill, kind == Shape::Kind::RoundedRectangle }, parent);
}

QBrush postFill()
{
    return QBrush(Qt::black, Qt::DiagCrossPattern);
}

QLabel* makeImage(QWidget* parent, const QString& name, const QString& pictureName, int left, int top)
{
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setPixmap(fieldPicture(pictureName));
    placeTwips(image, left, top, kPicture, kPicture);
    return image;
}

QLabel* makeLabel(QLabel* label, const QString& name, double points, int left, int top, int width, int height)
{
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setFont(gothic(points, true));
    setBackColour(label, label->palette().color(QPalette::Base));
    setForeColour(label, label->palette().color(QPalette::Text));
    placeTwips(label, left, top, width, height);
    return label;
}

QString signPicture(Sign sign)
{
    switch (sign) {
    case Sign::Up:
        return QStringLiteral("sign_up");
    case Sign::Down:
        return QStringLiteral("sign_down");
    case Sign::Left:
        break;
    }
    return QStringLiteral("sign_left");
}

} // namespace

Form1::Form1(JumpRun& app)
    : m_app(app)
    , m_field(app.toolkit, app.Module1, app.gameData->words, *this, *this)
{
    setObjectName(QStringLiteral("Form1"));
    addHelpKey(this, m_app.program, QString::fromUtf8(kGameHelpFile));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint);
    setWindowIcon(programIcon(QStringLiteral(":/jump/images/icon.svg")));
    fixClientSizeTwips(this, 4815, 3330);
    setFocusPolicy(Qt::StrongFocus);

    // Shapes first, so every picture and label stands in front of them.
    auto* Shape1 = fieldShape(Shape::Kind::Rectangle, QColor(0, 0, 255), 0, this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    placeTwips(Shape1, 0, 2760, 4815, 615);
    auto* Shape2 = fieldShape(Shape::Kind::RoundedRectangle, postFill(), 1, this);
    Shape2->setObjectName(QStringLiteral("Shape2"));
    placeTwips(Shape2, 0, 2400, 255, 975);
    auto* Shape3 = fieldShape(Shape::Kind::Rectangle, postFill(), 1, this);
    Shape3->setObjectName(QStringLiteral("Shape3"));
    placeTwips(Shape3, 4560, 2400, 255, 975);
    auto* Line1 = fieldShape(Shape::Kind::Rectangle, Qt::black, 0, this);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setGeometry(0, twips(1680) - 1, twips(4800), 2);

    Image4 = makeImage(this, QStringLiteral("Image4"), QStringLiteral("shark"), 2040, 3000);
    Image2 = makeImage(this, QStringLiteral("Image2"), QStringLiteral("shark"), FlightField::SharkStartLeft, kSharkTop);
    Image2->hide();
    Image3 = makeImage(this, QStringLiteral("Image3"), QStringLiteral("sign_left"), 840, 840);
    Label1 = makeLabel(new QLabel(this), QStringLiteral("Label1"), 11.25, 120, 120, 1935, 375);
    for (int i = 0; i < 3; ++i) {
        Image5[i]
            = makeImage(this, QStringLiteral("Image5_%1").arg(i), QStringLiteral("bulb_off"), 2040, 120 + 480 * i);
        auto* label = new ClickLabel(this);
        label->onClick = [this, i] { Label2Click(i); };
        Label2[i] = makeLabel(label, QStringLiteral("Label2_%1").arg(i), 9.75, 2520, 120 + 480 * i, 2175, 495);
    }
    Image1 = makeImage(
        this, QStringLiteral("Image1"), QStringLiteral("flyer"), FlightField::StartLeft, FlightField::StartTop);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { flightTick(); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, [this] { sharkTick(); });
    showTextsPlain(this);
    nameControls(this,
        { { "Label1", "問題の単語" }, { "Label2_0", "答え1" }, { "Label2_1", "答え2" }, { "Label2_2", "答え3" },
            { "Image1", "クルミナさん" }, { "Image2", "泳いでくるサメ" }, { "Image3", "標識" },
            { "Image4", "水の中のサメ" }, { "Image5_0", "答え1のランプ" }, { "Image5_1", "答え2のランプ" },
            { "Image5_2", "答え3のランプ" } });
    setAccessibleDescription(QStringLiteral("1、2、3のキーで答えを選びます"));
    // The speech engine loads once the window is up, so the first S of a game does not hold its timers.
    QTimer::singleShot(0, this, [this] { m_app.toolkit.speechUnavailable(); });
}

Form1::~Form1() = default;

// A set that cannot give a game is refused here with a message, and the window stays without a
// game for the set selection to close.
void Form1::load()
{
    centreOnScreen(this);
    m_app.toolkit.seedRandom();
    m_field.start();
    WordTable& words = m_app.gameData->words;
    const QString refusal = words.prepare(m_app.Module1.SetName);
    if (!refusal.isEmpty()) {
        m_refused = true;
        m_field.abandon();
        m_app.toolkit.messageBox(refusal, Buttons::Ok, Icon::Critical, QStringLiteral("エラー"));
        return;
    }
    words.NextQuestion(m_app.toolkit, m_app.Module1.Score, *this);
    m_field.startFlight();
    Announcer::say(this, question() + QStringLiteral("。") + accessibleDescription());
}

void Form1::unload()
{
    m_field.abandon();
}

void Form1::flightTick()
{
    m_app.program.handle([this] { m_field.flightTick(); });
}

void Form1::sharkTick()
{
    m_app.program.handle([this] { m_field.sharkTick(); });
}

void Form1::Label2Click(int index)
{
    m_app.program.handle([this, index] {
        const bool open = m_field.InputOpen && !m_field.ended();
        const bool right = index == m_app.gameData->words.CorrectPos;
        m_field.answer(index);
        if (open && !m_field.ended())
            Announcer::say(this,
                (right ? QStringLiteral("正解") : QStringLiteral("不正解")) + QStringLiteral("、")
                    + QString::number(m_app.Module1.Score) + QStringLiteral("点。") + question());
    });
}

// The word and the three meanings in their order, with the key that picks each.
QString Form1::question() const
{
    QString text = Label1->text();
    for (int i = 0; i < 3; ++i)
        text += QStringLiteral("、") + QString::number(i + 1) + QStringLiteral(" ") + Label2[i]->text();
    return text;
}

void Form1::closeEvent(QCloseEvent* event)
{
    m_app.program.closeBox(*this, event);
}

// The keys 1, 2 and 3 answer with the top, middle and bottom meaning, so the game can be played
// without a mouse; S says the word aloud, while the game runs on.
void Form1::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_3 && !event->isAutoRepeat()) {
        Label2Click(key - Qt::Key_1);
        return;
    }
    if (key == Qt::Key_S && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat()) {
        m_app.program.handle([this] {
            const QString unavailable = m_app.toolkit.speechUnavailable();
            if (!unavailable.isEmpty())
                Announcer::say(this, unavailable);
            else if (!Label1->text().isEmpty())
                m_app.toolkit.speak(Label1->text());
        });
        return;
    }
    QWidget::keyPressEvent(event);
}

void Form1::showCaption(const QString& caption)
{
    setWindowTitle(caption);
}

void Form1::showWord(const QString& word)
{
    Label1->setText(word);
}

void Form1::showChoice(int position, const QString& meaning)
{
    Label2[position]->setText(meaning);
}

void Form1::placeFlyer(int left, int top)
{
    placeTwips(Image1, left, top, kPicture, kPicture);
}

void Form1::hideFlyer()
{
    Image1->hide();
}

void Form1::placeShark(int left)
{
    placeTwips(Image2, left, kSharkTop, kPicture, kPicture);
}

void Form1::showSwimmingShark()
{
    Image4->hide();
    Image2->show();
}

void Form1::lightLamp(int position)
{
    for (QLabel* lamp : Image5)
        lamp->setPixmap(fieldPicture(QStringLiteral("bulb_off")));
    Image5[position]->setPixmap(fieldPicture(QStringLiteral("bulb_on")));
}

void Form1::showSign(Sign sign)
{
    Image3->setPixmap(fieldPicture(signPicture(sign)));
}

void Form1::runTimers(bool flight, bool shark)
{
    if (flight)
        Timer1->start();
    else
        Timer1->stop();
    if (shark)
        Timer2->start();
    else
        Timer2->stop();
}

void Form1::gameEnded(Ending)
{
    m_app.showHighScores();
    requestClose();
}

} // namespace kuru::jump
