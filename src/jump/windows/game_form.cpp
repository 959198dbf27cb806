#include "game_form.h"

#include "accessibility.h"
#include "score_form.h"
#include "game_data.h"
#include "jump_app.h"
#include "plain_text.h"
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

using namespace Qt::StringLiterals;

namespace {

constexpr int kPicture = 480;   // every picture of the field is 480 twips (32 pixels) square
constexpr int kSharkTop = 2520;

// Each picture is drawn from its SVG once per run and then reused, never per tick.
const QPixmap& picture(const QString& name)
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
    QSvgRenderer(u":/jump/images/"_s + name + u".svg"_s).render(&painter, QRectF(0, 0, side * ratio, side * ratio));
    painter.end();
    pixmap.setDevicePixelRatio(ratio);
    return *cache.insert(name, pixmap);
}

// A label that answers a click, as the design's labels do.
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

// The field's line and shapes: the ceiling, the water and the two posts.
class FieldShape : public QWidget {
public:
    enum Kind { Line, Water, RoundPost, Post };
    FieldShape(Kind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        switch (m_kind) {
        case Line:
            painter.fillRect(rect(), Qt::black);
            break;
        case Water:
            painter.fillRect(rect(), QColor(0, 0, 255));
            break;
        case RoundPost:
        case Post:
            painter.setRenderHint(QPainter::Antialiasing, m_kind == RoundPost);
            painter.setPen(QPen(Qt::black, 1));
            painter.setBrush(QBrush(Qt::black, Qt::DiagCrossPattern));
            if (m_kind == RoundPost)
                painter.drawRoundedRect(box, 4, 4);
            else
                painter.drawRect(box);
            break;
        }
    }

private:
    Kind m_kind;
};

QLabel* makeImage(QWidget* parent, const QString& name, const QString& pictureName, int left, int top)
{
    auto* image = new QLabel(parent);
    image->setObjectName(name);
    image->setPixmap(picture(pictureName));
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
    case Sign::Up: return u"sign_up"_s;
    case Sign::Down: return u"sign_down"_s;
    case Sign::Left: break;
    }
    return u"sign_left"_s;
}

}  // namespace

Form1::Form1(JumpApp& app)
    : m_app(app), m_field(app.toolkit, app.Module1, app.gameData->words, *this, *this)
{
    setObjectName(u"Form1"_s);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(u":/jump/images/icon.svg"_s));
    fixClientSizeTwips(this, 4815, 3330);
    setFocusPolicy(Qt::StrongFocus);

    // Shapes first, so every picture and label stands in front of them.
    auto* Shape1 = new FieldShape(FieldShape::Water, this);
    Shape1->setObjectName(u"Shape1"_s);
    placeTwips(Shape1, 0, 2760, 4815, 615);
    auto* Shape2 = new FieldShape(FieldShape::RoundPost, this);
    Shape2->setObjectName(u"Shape2"_s);
    placeTwips(Shape2, 0, 2400, 255, 975);
    auto* Shape3 = new FieldShape(FieldShape::Post, this);
    Shape3->setObjectName(u"Shape3"_s);
    placeTwips(Shape3, 4560, 2400, 255, 975);
    auto* Line1 = new FieldShape(FieldShape::Line, this);
    Line1->setObjectName(u"Line1"_s);
    Line1->setGeometry(0, twips(1680) - 1, twips(4800), 2);

    Image4 = makeImage(this, u"Image4"_s, u"shark"_s, 2040, 3000);
    Image2 = makeImage(this, u"Image2"_s, u"shark"_s, FlightField::SharkStartLeft, kSharkTop);
    Image2->hide();
    Image3 = makeImage(this, u"Image3"_s, u"sign_left"_s, 840, 840);
    Label1 = makeLabel(new QLabel(this), u"Label1"_s, 11.25, 120, 120, 1935, 375);
    for (int i = 0; i < 3; ++i) {
        Image5[i] = makeImage(this, u"Image5_%1"_s.arg(i), u"bulb_off"_s, 2040, 120 + 480 * i);
        auto* label = new ClickLabel(this);
        label->onClick = [this, i] { Label2Click(i); };
        Label2[i] = makeLabel(label, u"Label2_%1"_s.arg(i), 9.75, 2520, 120 + 480 * i, 2175, 495);
    }
    Image1 = makeImage(this, u"Image1"_s, u"flyer"_s, FlightField::StartLeft, FlightField::StartTop);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(u"Timer1"_s);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { flightTick(); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName(u"Timer2"_s);
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, [this] { sharkTick(); });
    showTextsPlain(this);
    nameControls(this,
        { { "Label1", "問題の単語" }, { "Label2_0", "答え1" }, { "Label2_1", "答え2" }, { "Label2_2", "答え3" },
            { "Image1", "クルミナさん" }, { "Image2", "泳いでくるサメ" }, { "Image3", "標識" },
            { "Image4", "水の中のサメ" }, { "Image5_0", "答え1のランプ" }, { "Image5_1", "答え2のランプ" },
            { "Image5_2", "答え3のランプ" } });
    setAccessibleDescription(u"1、2、3のキーで答えを選びます"_s);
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
        m_app.toolkit.messageBox(refusal, Buttons::Ok, Icon::Critical, u"エラー"_s);
        return;
    }
    words.NextQuestion(m_app.toolkit, m_app.Module1.Score, *this);
    m_field.startFlight();
    Announcer::say(this, question() + u"。"_s + accessibleDescription());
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
                (right ? u"正解"_s : u"不正解"_s) + u"、"_s + QString::number(m_app.Module1.Score) + u"点。"_s
                    + question());
    });
}

// The word and the three meanings in their order, with the key that picks each.
QString Form1::question() const
{
    QString text = Label1->text();
    for (int i = 0; i < 3; ++i)
        text += u"、"_s + QString::number(i + 1) + u" "_s + Label2[i]->text();
    return text;
}

void Form1::closeEvent(QCloseEvent* event)
{
    event->ignore();
    m_app.program.handle([this] { requestClose(); });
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
        lamp->setPixmap(picture(u"bulb_off"_s));
    Image5[position]->setPixmap(picture(u"bulb_on"_s));
}

void Form1::showSign(Sign sign)
{
    Image3->setPixmap(picture(signPicture(sign)));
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
    m_app.highScores.show();
    requestClose();
}

}  // namespace kuru::jump
