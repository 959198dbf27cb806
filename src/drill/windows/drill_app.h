// The drill program's run: its toolkit, its shared record, the data its windows keep between
// openings, and one slot per window.
#pragma once

#include "drill_run.h"
#include "window_registry.h"

namespace kuru::drill {

class タイトルフォーム;
class ログイン;
class 問題の選択;
class メインフォーム;
class ラストフォーム;
class バージョン情報;
class 学習の記録;

class DrillApp final : public DrillRun {
public:
    explicit DrillApp(Toolkit& toolkit);
    ~DrillApp() override;

    // The slots, for main() and the tests that drive a window of their choice.
    FormSlot<タイトルフォーム> splash;
    FormSlot<ログイン> login;
    FormSlot<問題の選択> selection;
    FormSlot<メインフォーム> drill;
    FormSlot<ラストフォーム> result;
    FormSlot<バージョン情報> about;
    FormSlot<学習の記録> history;

    // Program start: the splash opens and runs its load handler.
    void start();

private:
    void loadLogin() override;
    void showLogin() override;
    void showSelection() override;
    bool openDrill() override;
    void showResult() override;
    void showAbout() override;
    void showHistory() override;
    void refreshHistory() override;
};

} // namespace kuru::drill
