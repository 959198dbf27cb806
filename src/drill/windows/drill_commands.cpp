#include "drill_commands.h"

#include "drill_run.h"
#include "main_form.h"
#include "toolkit.h"

#include <QLabel>

#include <algorithm>

namespace kuru::drill {

namespace {

using C = DrillCommand;
using M = DrillMenu;
using E = Enabled;
using W = メインフォーム;

// The menu and item names are the window's long-standing ones, spelled as they always were: menusuffle,
// menustttei (the 問題 menu), memuhelp, menuparso, menuplob, menusyokika and the separator 区分煎 are
// not slips to mend. The tests and the accessibility checks find the controls by these names.
// clang-format off
const DrillCommandRow kRows[] = {
    // command           menu         item              item name       caption                          item enabled    shortcut  button  picture        tool tip                    button enabled   needs item
    { C::ReLogin,         M::File,     &W::menuname,     "menuname",     "再ログイン(&C)",                E::Always,       nullptr,  1,  "relogin",      "再ログイン",               E::Always,       false },
    { C::None,            M::File,     nullptr,          "区分線",       "-",                             E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::EndDrill,        M::File,     &W::menuend,      "menuend",      "クルミナさんの終了(&X)",        E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::CopyWord,        M::Edit,     &W::menucopy,     "menucopy",     "この問題をコピー(&C)",          E::InAnswer,     nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::CopyRange,       M::Edit,     &W::menucopyall,  "menucopyall",  "出題範囲の全問題をコピー(&A)",  E::Always,       nullptr,  3,  "copy_all",     "設定範囲の全問題をコピー", E::Always,       false },
    { C::Skip,            M::Question, &W::menuskip,     "menuskip",     "この問題をスキップ(&J)",        E::InAnswer,     nullptr,  5,  "skip",         "この問題をスキップ",       E::InAnswer,     true },
    { C::Shuffle,         M::Question, &W::menusuffle,   "menusuffle",   "問題をシャッフル(&S)",          E::InQuestion,   nullptr,  6,  "shuffle",      "問題をシャッフル",         E::Always,       false },
    { C::ShowAchievement, M::Question, &W::menuparso,    "menuparso",    "達成率表示(&I)",                E::Always,       nullptr,  7,  "achievement",  "達成率の表示",             E::Always,       false },
    { C::None,            M::Question, nullptr,          "区分線6",      "-",                             E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::SpeakWord,       M::Question, &W::menuspeak,    "menuspeak",    "単語を読み上げる(&W)",          E::Always,       "F3",    15,  "speak",        "単語を読み上げる",         E::Always,       true },
    { C::SpeakOnQuestion, M::Question, &W::menuspeakauto, "menuspeakauto", "出題時に読み上げる(&T)",      E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::None,            M::Question, nullptr,          "区分線2",      "-",                             E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::ChangeSet,       M::Question, &W::menuplob,     "menuplob",     "問題の変更(&P)",                E::Always,       nullptr,  8,  "change_set",   "問題の変更",               E::Always,       false },
    { C::None,            M::Question, nullptr,          "区分線4",      "-",                             E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::ResetAllLevels,  M::Question, &W::menusyokika,  "menusyokika",  "問題の初期化(&R)",              E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::RaiseLevel,      M::Level,    &W::menudifup,    "menudifup",    "難度を１つ上げる(&U)",          E::InManualMode, nullptr, 12,  "level_up",     "難度を１つ上げる",         E::InManualMode, true },
    { C::LowerLevel,      M::Level,    &W::menudifdown,  "menudifdown",  "難度を１つ下げる(&D)",          E::InManualMode, nullptr, 13,  "level_down",   "難度を1つ下げる",          E::InManualMode, true },
    { C::MarkCaution,     M::Level,    &W::menucaution,  "menucaution",  "要注意単語に設定(&C)",          E::InAnswer,     nullptr, 10,  "caution",      "要注意単語に指定",         E::InAnswer,     true },
    { C::ToggleMode,      M::Settings, &W::menumode,     "menumode",     "自動難度設定モード(&A)",        E::Always,       nullptr, 11,  "manual_mode",  "手動難度モード",           E::Always,       false },
    { C::None,            M::Settings, nullptr,          "区分線3",      "-",                             E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::Range,           M::Settings, &W::menurange,    "menurange",    "出題範囲の指定(&R)",            E::InQuestion,   nullptr, 14,  "range",        "出題範囲の設定",           E::Always,       false },
    { C::History,         M::Other,    &W::menuhistory,  "menuhistory",  "学習の記録(&L)",                E::Always,       "Ctrl+L", 0,  nullptr,        nullptr,                    E::Always,       false },
    { C::OpenEditor,      M::Other,    nullptr,          "menuedit",     "問題集の編集(&E)",              E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::None,            M::Other,    nullptr,          "区分線5",      "-",                             E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::Help,            M::Other,    &W::memuhelp,     "memuhelp",     "ヘルプ(&H)",                    E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::None,            M::Other,    nullptr,          "区分煎",       "-",                             E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    { C::About,           M::Other,    &W::menuver,      "menuver",      "バージョン情報(&V)",            E::Always,       nullptr,  0,  nullptr,        nullptr,                    E::Always,       false },
    // The toolbar's separators, which have no menu item.
    { C::None,            M::File,     nullptr,          nullptr,        nullptr,                         E::Always,       nullptr,  2,  nullptr,        nullptr,                    E::Always,       false },
    { C::None,            M::File,     nullptr,          nullptr,        nullptr,                         E::Always,       nullptr,  4,  nullptr,        nullptr,                    E::Always,       false },
    { C::None,            M::File,     nullptr,          nullptr,        nullptr,                         E::Always,       nullptr,  9,  nullptr,        nullptr,                    E::Always,       false },
};
// clang-format on

} // namespace

std::span<const DrillCommandRow> drillCommands()
{
    return kRows;
}

const DrillCommandRow* drillCommandAtButton(int button)
{
    const auto found = std::ranges::find(kRows, button, &DrillCommandRow::button);
    return button > 0 && found != std::end(kRows) ? found : nullptr;
}

int toolbarPlace(DrillCommand command)
{
    const auto found = std::ranges::find(kRows, command, &DrillCommandRow::command);
    return command != DrillCommand::None && found != std::end(kRows) ? found->button : 0;
}

int lastToolbarPlace()
{
    return std::ranges::max(kRows, {}, &DrillCommandRow::button).button;
}

// What each command does, beside the row that places it: a new command is one row and one case.
void メインフォーム::ToolbarDispatch(int index)
{
    run([this, index] {
        const DrillCommandRow* row = drillCommandAtButton(index);
        if (!row || row->command == DrillCommand::None)
            return;
        if (row->buttonNeedsItem && !commandItem(row->command)->isEnabled())
            return;
        execute(row->command);
    });
}

void メインフォーム::execute(DrillCommand command)
{
    switch (command) {
    case DrillCommand::None:
    case DrillCommand::Count:
        break;
    case DrillCommand::ReLogin:
        ReLogin();
        break;
    case DrillCommand::EndDrill:
        EndDrill();
        break;
    case DrillCommand::CopyWord:
        CopyWord();
        break;
    case DrillCommand::CopyRange:
        CopyRange();
        break;
    case DrillCommand::Skip:
        m_cycle.SkipQuestion();
        break;
    case DrillCommand::Shuffle:
        m_cycle.ShuffleQuestions();
        break;
    case DrillCommand::ShowAchievement:
        ShowAchievement();
        break;
    case DrillCommand::ChangeSet:
        ChangeSet();
        break;
    case DrillCommand::ResetAllLevels:
        m_cycle.ResetAllLevels();
        break;
    case DrillCommand::RaiseLevel:
        m_cycle.RaiseLevel();
        break;
    case DrillCommand::LowerLevel:
        m_cycle.LowerLevel();
        break;
    case DrillCommand::MarkCaution:
        m_cycle.MarkCaution();
        break;
    case DrillCommand::SpeakWord:
        if (!Label1->text().isEmpty())
            m_app.toolkit.speak(Label1->text());
        break;
    case DrillCommand::SpeakOnQuestion:
        // The item keeps its own mark; each new question reads it.
        break;
    case DrillCommand::ToggleMode:
        // The menu item and the button flip their own mark when clicked; the mode reads it as it was.
        setModeElements(m_data.AutoMode);
        ToggleMode();
        break;
    case DrillCommand::Range:
        OpenRangeDialog();
        break;
    case DrillCommand::History:
        m_app.showHistory();
        break;
    case DrillCommand::OpenEditor:
        OpenEditor();
        break;
    case DrillCommand::Help:
        OpenHelp();
        break;
    case DrillCommand::About:
        OpenAbout();
        break;
    }
}

} // namespace kuru::drill
