// The question cycle without its window, for logic tests: the drill's data and shared record, a
// scripted toolkit and a view that keeps what the window would be showing.
#pragma once

#include "drill_data.h"
#include "drill_settings.h"
#include "fake_drill_view.h"
#include "question_cycle.h"
#include "scripted_toolkit.h"

namespace kuru::test {

struct QuestionCycleRig {
    drill::DrillData data;
    drill::DrillSettings settings;
    ScriptedToolkit tk;
    FakeDrillView view;
    drill::QuestionCycle cycle { data, settings, tk, view };
};

} // namespace kuru::test
