#include "range_dialog.h"

#include "accessibility.h"
#include "drill_run.h"
#include "placement.h"
#include "plain_text.h"
#include "question_cycle.h"
#include "text.h"
#include "toolkit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>

namespace kuru::drill {

namespace {

QLabel* borderedLabel(QLabel* label)
{
    label->setFrameShape(QFrame::Box);
    label->setFrameShadow(QFrame::Plain);
    label->setLineWidth(1);
    return label;
}

} // namespace

範囲設定::範囲設定(DrillRun& app, QuestionCycle& cycle, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_app(app)
    , m_cycle(cycle)
{
    buildControls();
    openFromSettings();
    showTextsPlain(this);
    nameControls(this,
        { { "Label1", "問題集" }, { "Frame1", "出題する単語" }, { "Text2", "難度の下限" },
            { "Text1", "出題範囲の終わり" }, { "VScroll1", "出題範囲の終わりを増減" } });
}

void 範囲設定::buildControls()
{
    setObjectName(QStringLiteral("範囲設定"));
    setWindowTitle(QStringLiteral("出題範囲の設定"));
    // Controls without a font of their own use the dialog font of the drill's small windows.
    setFont(gothic(9));
    fixClientSizeTwips(this, 4320, 1920);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 120, 120, 3375, 375);
    buildFilterChoice();
    buildRangeEnd();

    Command1 = new QPushButton(QStringLiteral("設定終了(&E)"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(true);
    placeTwips(Command1, 2880, 1320, 1335, 495);

    setTabOrder(Text1, VScroll1);
    setTabOrder(VScroll1, Command1);
    setTabOrder(Command1, Option1);
    setTabOrder(Option1, Option2);
    setTabOrder(Option2, Text2);
    connectControls();
}

// The whole range, or only the words of at least a level.
void 範囲設定::buildFilterChoice()
{
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    placeTwips(Frame1, 120, 480, 4095, 615);

    Option1 = new QRadioButton(QStringLiteral("全範囲"), Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    placeTwips(Option1, 120, 240, 975, 255);
    Option1->setChecked(true);

    Option2 = new QRadioButton(QStringLiteral("難度指定"), Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    placeTwips(Option2, 1560, 240, 1095, 255);

    Text2 = new QLineEdit(Frame1);
    Text2->setObjectName(QStringLiteral("Text2"));
    placeTwips(Text2, 2760, 120, 495, 375);
    Text2->setEnabled(false);

    Label4 = new QLabel(QStringLiteral("以上"), Frame1);
    Label4->setObjectName(QStringLiteral("Label4"));
    placeTwips(Label4, 3360, 240, 495, 255);
    Label4->setEnabled(false);
}

// "0 ～ <end>": the range always starts at the first record; its end is typed or spun.
void 範囲設定::buildRangeEnd()
{
    Label2 = borderedLabel(new QLabel(QStringLiteral("0"), this));
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    placeTwips(Label2, 120, 1320, 495, 375);

    Label3 = new QLabel(QStringLiteral("～"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setAlignment(Qt::AlignCenter);
    placeTwips(Label3, 720, 1320, 615, 255);

    // A vertical bar's value grows downwards, so its down arrow and the Down key raise the value.
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setRange(0, 32767);
    VScroll1->setSingleStep(1);
    VScroll1->setPageStep(1);
    VScroll1->setFocusPolicy(Qt::StrongFocus);
    placeTwips(VScroll1, 1440, 1320, 255, 375);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    placeTwips(Text1, 1680, 1320, 855, 375);
}

void 範囲設定::connectControls()
{
    m_app.program.connect(Text1, &QLineEdit::textChanged, this, [this] { rangeEndRule(); });
    m_app.program.connect(VScroll1, &QScrollBar::valueChanged, this, [this] { spinRule(); });
    m_app.program.connect(Text2, &QLineEdit::textChanged, this, [this] { thresholdRule(); });
    m_app.program.connect(Option1, &QRadioButton::toggled, this, [this] { filterChoiceChanged(); });
    m_app.program.connect(Command1, &QPushButton::clicked, this, [this] { confirm(); });
}

void 範囲設定::openFromSettings()
{
    const DrillSettings& s = m_app.Module1;
    Text1->setText(QString::number(s.RangeEnd));
    Text2->setText(QString::number(s.LevelThreshold));
    VScroll1->setValue(s.RangeEnd);
    Label1->setText(s.SetName);
    if (s.FilterOn)
        Option2->setChecked(true);
    else
        Option1->setChecked(true);
    Text1->setFocus();
}

void 範囲設定::correctText(QLineEdit* field, const QString& text)
{
    const bool outer = !m_correcting;
    m_correcting = true;
    field->setText(text);
    if (outer)
        m_correcting = false;
}

// A corrected text is always within bounds, so the rule that its change runs again has nothing left
// to correct; only a list too short for any range end (LastIndex below 1) would make the two
// corrections undo each other, and the guard stops that after one round, leaving LastIndex.
void 範囲設定::rangeEndRule()
{
    const qint16 lastIndex = m_app.Module1.LastIndex;
    if (!m_correcting) {
        if (valueOf(Text1->text()) <= 0) {
            m_app.toolkit.beep();
            correctText(Text1, QStringLiteral("1"));
        }
        if (valueOf(Text1->text()) > lastIndex) {
            m_app.toolkit.beep();
            correctText(Text1, QString::number(lastIndex));
        }
    }
    // A text such as "12a" has no integer of its own; the spin follows the value it starts with.
    VScroll1->setValue(toInt16(valueOf(Text1->text())));
}

void 範囲設定::spinRule()
{
    Text1->setText(QString::number(VScroll1->value()));
    if (m_correcting)
        return;
    const qint16 lastIndex = m_app.Module1.LastIndex;
    if (valueOf(Text1->text()) <= 0)
        correctText(Text1, QStringLiteral("1"));
    if (valueOf(Text1->text()) > lastIndex)
        correctText(Text1, QString::number(lastIndex));
}

void 範囲設定::thresholdRule()
{
    if (valueOf(Text2->text()) <= 1) {
        Text2->setText(QStringLiteral("2"));
        m_app.toolkit.beep();
    }
    if (valueOf(Text2->text()) > 5) {
        Text2->setText(QStringLiteral("5"));
        m_app.toolkit.beep();
    }
}

void 範囲設定::filterChoiceChanged()
{
    const bool byLevel = !Option1->isChecked();
    Text2->setEnabled(byLevel);
    Label4->setEnabled(byLevel);
}

void 範囲設定::confirm()
{
    const qint16 rangeEnd = toInt16(valueOf(Text1->text()));
    if (Option1->isChecked())
        m_cycle.chooseRange(rangeEnd, std::nullopt);
    else
        m_cycle.chooseRange(rangeEnd, toInt16(valueOf(Text2->text())));
    m_confirmed = true;
    accept();
}

void 範囲設定::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        centreOnScreen(this);
}

} // namespace kuru::drill
