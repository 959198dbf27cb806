#include "drill_app.h"

#include "about_form.h"
#include "drill_data.h"
#include "history_form.h"
#include "last_form.h"
#include "login_form.h"
#include "main_form.h"
#include "select_form.h"
#include "system_info.h"
#include "title_form.h"

namespace kuru::drill {

namespace {

template <class W> typename FormSlot<W>::Factory factoryOf(DrillRun& run)
{
    return [&run] { return std::make_unique<W>(run); };
}

} // namespace

DrillRun::DrillRun(Toolkit& tk)
    : toolkit(tk)
    , program(tk)
    , drillData(std::make_unique<DrillData>())
    , registry(std::make_unique<SystemRegistry>())
{
}

DrillRun::~DrillRun() = default;

DrillApp::DrillApp(Toolkit& tk)
    : DrillRun(tk)
    , splash(program, factoryOf<タイトルフォーム>(*this))
    , login(program, factoryOf<ログイン>(*this))
    , selection(program, factoryOf<問題の選択>(*this))
    , drill(program, factoryOf<メインフォーム>(*this))
    , result(program, factoryOf<ラストフォーム>(*this))
    , about(program, factoryOf<バージョン情報>(*this))
    , history(program, factoryOf<学習の記録>(*this))
{
}

DrillApp::~DrillApp() = default;

void DrillApp::start()
{
    program.handle([this] { splash.show(); });
}

void DrillApp::loadLogin()
{
    login.load();
}

void DrillApp::showLogin()
{
    login.show();
}

void DrillApp::showSelection()
{
    selection.show();
}

bool DrillApp::openDrill()
{
    drill.show();
    if (drill.get() && drill.get()->loadRefused()) {
        drill.close();
        return false;
    }
    return true;
}

void DrillApp::showResult()
{
    result.show();
}

void DrillApp::showAbout()
{
    about.show();
}

void DrillApp::showHistory()
{
    history.show();
}

void DrillApp::refreshHistory()
{
    if (history.loaded())
        history.get()->refresh();
}

} // namespace kuru::drill
