// The drill program's run: its toolkit, its shared record, the data its windows keep between
// openings, and one slot per window.
#pragma once

#include "drill_settings.h"
#include "window_registry.h"

#include <memory>

namespace kuru::drill {

class タイトルフォーム;
class ログイン;
class 問題の選択;
class メインフォーム;
class ラストフォーム;
class バージョン情報;
class 学習の記録;
struct DrillData;
class Registry;

class DrillApp {
public:
    explicit DrillApp(Toolkit& toolkit);
    ~DrillApp();
    DrillApp(const DrillApp&) = delete;
    DrillApp& operator=(const DrillApp&) = delete;

    Toolkit& toolkit;
    Program program;
    DrillSettings Module1;
    // The drill window's deck and state, kept while its widget is closed.
    std::unique_ptr<DrillData> drillData;
    // Where the about window looks for the system information tool.
    std::unique_ptr<Registry> registry;

    FormSlot<タイトルフォーム> splash;
    FormSlot<ログイン> login;
    FormSlot<問題の選択> selection;
    FormSlot<メインフォーム> drill;
    FormSlot<ラストフォーム> result;
    FormSlot<バージョン情報> about;
    FormSlot<学習の記録> history;

    // Program start: the splash opens and runs its load handler.
    void start();
};

} // namespace kuru::drill
