#include "about_form.h"

#include "accessibility.h"
#include "drill_run.h"
#include "placement.h"
#include "plain_text.h"
#include "system_info.h"
#include "version.h"

#include <QCloseEvent>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace kuru::drill {

namespace {

const QString& programTitle()
{
    static const QString title = QStringLiteral("クルミナさん");
    return title;
}

} // namespace

バージョン情報::バージョン情報(DrillRun& app)
    : QDialog(nullptr,
        Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
            | Qt::MSWindowsFixedSizeDialogHint)
    , m_app(app)
{
    setObjectName(QStringLiteral("バージョン情報"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    setWindowIcon(programIcon(QStringLiteral(":/drill/images/icon.svg")));
    setModal(false); // a tool window: beside the drill, not in the task bar
    fixClientSizeTwips(this, 3735, 2325);

    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    picIcon->setPixmap(picture(QStringLiteral(":/drill/images/about.svg"), QSize(36, 36)));
    placeTwips(picIcon, 240, 240, 540, 540);

    lblTitle = new QLabel(QStringLiteral("クルミナさんについて"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setFont(gothic(9.75));
    placeTwips(lblTitle, 1050, 240, 1725, 480);

    lblVersion = new QLabel(QStringLiteral("Ver.1.5.00"), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    placeTwips(lblVersion, 1050, 780, 1845, 225);

    Line1[0] = new QWidget(this);
    Line1[0]->setObjectName(QStringLiteral("Line1(0)"));
    setBackColour(Line1[0], Qt::white);
    placeTwips(Line1[0], 0, 1200, 5549, 30);

    lblDisclaimer = new QLabel(QStringLiteral("英単語を覚えるための\nフリーソフトです。\n© 2026 kurumina"), this);
    lblDisclaimer->setObjectName(QStringLiteral("lblDisclaimer"));
    lblDisclaimer->setWordWrap(true);
    placeTwips(lblDisclaimer, 120, 1320, 1935, 825);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    placeTwips(cmdOK, 2280, 1440, 1380, 345);

    cmdSysInfo = new QPushButton(QStringLiteral("ｼｽﾃﾑ情報(&S)..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setAutoDefault(true);
    placeTwips(cmdSysInfo, 2280, 1875, 1380, 345);

    setTabOrder(cmdOK, cmdSysInfo);
    cmdOK->setFocus();

    m_app.program.connect(cmdOK, &QPushButton::clicked, this, [this] { requestClose(); });
    m_app.program.connect(
        cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(*m_app.registry, m_app.toolkit); });
    showTextsPlain(this);
    nameControls(this, { { "picIcon", "クルミナさんのアイコン" } });
    centreOnScreen(this);
}

void バージョン情報::load()
{
    setWindowTitle(programTitle() + QStringLiteral("のﾊﾞｰｼﾞｮﾝ情報"));
    lblVersion->setText(QStringLiteral("ﾊﾞｰｼﾞｮﾝ %1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionPatch));
    lblTitle->setText(programTitle());
}

void バージョン情報::reject()
{
    cmdOK->click();
}

void バージョン情報::closeEvent(QCloseEvent* event)
{
    m_app.program.closeBox(*this, event);
}

} // namespace kuru::drill
