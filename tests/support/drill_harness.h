// Shared pieces of the drill program's tests: the case fixture, progress logs, and the dialogs the
// drill shows in the same words wherever they come.
#pragma once

#include "app_case.h"
#include "drill_app.h"
#include "scripted_toolkit.h"

#include <QByteArray>
#include <QList>

#include <functional>

namespace kuru::test {

using DrillCase = AppCase<drill::DrillApp>;

// The bytes of a progress log: one level a line, CR LF.
QByteArray levelLog(const QList<int>& levels);

// The notice that a user's first drill of a set creates the progress log.
void expectNewLogNotice(ScriptedToolkit& toolkit);
// The notice at the end of the study time.
void expectTimeUp(ScriptedToolkit& toolkit, std::function<void()> during = {});
// The last word before the program ends at once.
void expectForcedEnd(ScriptedToolkit& toolkit);

} // namespace kuru::test
