// Shared pieces of the drill program's tests: the case fixture, progress logs, a drill opened on a
// numbered word list, and the dialogs the drill shows in the same words wherever they come.
#pragma once

#include "app_case.h"
#include "drill_app.h"
#include "scripted_toolkit.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace kuru::test {

using DrillCase = AppCase<drill::DrillApp>;

// A word list of `records` records "w<i>,意味<i>" from w0, CR LF.
QString numberedWords(int records);
// The random number that draws question `index` of 1 to rangeEnd.
double drawOf(int index, int rangeEnd);
// Taro's first drill of set 0, "Unit1", made of numberedWords(records): the drill window opened
// as an event handler would, after the new log's notice. Null when the program ended on the way.
drill::メインフォーム* openNumberedDrill(
    drill::DrillApp& app, ScriptedToolkit& toolkit, int records, qint16 timeOption = 0);

// The levels of words 0..lastIndex as the drill holds them.
QList<int> levelsOf(const drill::DrillData& data, int lastIndex);
// Taro's set 2, "Unit1" (Unit1.csv of numberedWords), with a progress log "Taro 2.log" of `levels`,
// chosen in `settings` for an unlimited drill whose draws all give the first question.
void seedTarosSet2(drill::DrillSettings& settings, ScriptedToolkit& toolkit, const QList<int>& levels);
// The bytes of a progress log: one level a line, CR LF.
QByteArray levelLog(const QList<int>& levels);

// The notice that a user's first drill of a set creates the progress log.
void expectNewLogNotice(ScriptedToolkit& toolkit);
// The notice at the end of the study time.
void expectTimeUp(ScriptedToolkit& toolkit, std::function<void()> during = {});
// The last word before the program ends at once.
void expectForcedEnd(ScriptedToolkit& toolkit);

} // namespace kuru::test
