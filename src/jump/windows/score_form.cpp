#include "score_form.h"

#include "accessibility.h"
#include "game_data.h"
#include "jump_run.h"
#include "placement.h"
#include "plain_text.h"

#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace kuru::jump {

namespace {

QLabel* tableLabel(QWidget* parent, const QString& name, const QString& text, double points)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(gothic(points, true));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

QFrame* ruleLine(QWidget* parent, int number)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QStringLiteral("Line%1").arg(number));
    setBackColour(line, Qt::black);
    return line;
}

} // namespace

Form4::Form4(JumpRun& app)
    : m_app(app)
{
    setObjectName(QStringLiteral("Form4"));
    // A dialog window without minimize and maximize buttons, which task bars leave out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
        | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(programIcon(QStringLiteral(":/jump/images/icon.svg")));
    fixClientSizeTwips(this, 4035, 3570);

    // The frame and its rules first, so the labels stand above them.
    Shape1 = new Shape({ Shape::Kind::Rectangle, QColor(), 3, Qt::NoBrush, false }, this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    placeTwips(Shape1, 0, 0, 3975, 2895);

    Line[1] = ruleLine(this, 1);
    placeTwips(Line[1], 0, 480, 3960, 15);
    for (int i = 5; i <= 8; ++i) {
        Line[i] = ruleLine(this, i);
        placeTwips(Line[i], 0, 960 + 480 * (i - 5), 3960, 15);
    }
    Line[3] = ruleLine(this, 3);
    placeTwips(Line[3], 600, 0, 15, 2880);
    Line[2] = ruleLine(this, 2);
    placeTwips(Line[2], 2520, 0, 15, 2880);

    Label4 = tableLabel(this, QStringLiteral("Label4"), QStringLiteral("名前"), 11.25);
    placeTwips(Label4, 600, 120, 1815, 255);
    Label5 = tableLabel(this, QStringLiteral("Label5"), QStringLiteral("スコア"), 11.25);
    placeTwips(Label5, 2520, 120, 1455, 255);
    for (int r = 0; r < 5; ++r) {
        const int top = 600 + 480 * r;
        Label1[r] = tableLabel(this, QStringLiteral("Label1_%1").arg(r), QString::number(r + 1), 12);
        placeTwips(Label1[r], 120, top, 375, 255);
        Label2[r] = tableLabel(this, QStringLiteral("Label2_%1").arg(r), QString(), 14.25);
        placeTwips(Label2[r], 720, top, 1695, 375);
        Label3[r] = tableLabel(this, QStringLiteral("Label3_%1").arg(r), QString(), 12);
        placeTwips(Label3[r], 2640, top, 1215, 375);
    }

    Command2 = new QPushButton(QStringLiteral("もう一度(&R)"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    // Return presses the button that has the focus, as Space does.
    Command2->setAutoDefault(true);
    placeTwips(Command2, 600, 3000, 1575, 495);
    m_app.program.connect(Command2, &QPushButton::clicked, this, [this] { Command2Click(); });
    Command1 = new QPushButton(QStringLiteral("終わる(&E)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(true);
    placeTwips(Command1, 2400, 3000, 1575, 495);
    m_app.program.connect(Command1, &QPushButton::clicked, this, [this] { Command1Click(); });
    showTextsPlain(this);
    nameControls(this,
        { { "Label2_0", "1位の名前" }, { "Label3_0", "1位のスコア" }, { "Label2_1", "2位の名前" },
            { "Label3_1", "2位のスコア" }, { "Label2_2", "3位の名前" }, { "Label3_2", "3位のスコア" },
            { "Label2_3", "4位の名前" }, { "Label3_3", "4位のスコア" }, { "Label2_4", "5位の名前" },
            { "Label3_4", "5位のスコア" } });
}

void Form4::load()
{
    setWindowTitle(m_app.Module1.SetName);
    m_app.gameData->scores.Open(m_app.toolkit, m_app.Module1, *this);
    centreOnScreen(this);
}

void Form4::unload()
{
    m_app.gameData->scores.Save(m_app.toolkit, m_app.Module1);
}

void Form4::showRow(int row, const QString& name, const QString& score)
{
    Label2[row]->setText(name);
    Label3[row]->setText(score);
}

void Form4::markRow(int row)
{
    for (QLabel* label : { Label1[row], Label2[row], Label3[row] })
        setForeColour(label, QColor(255, 0, 0));
}

void Form4::Command2Click()
{
    m_app.showSelection();
    requestClose();
}

void Form4::Command1Click()
{
    requestClose();
}

void Form4::closeEvent(QCloseEvent* event)
{
    m_app.program.closeBox(*this, event);
}

} // namespace kuru::jump
