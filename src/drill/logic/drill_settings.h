// The record that the drill program's windows share for the whole run (the standard module).
#pragma once

#include "set_files.h"

#include <QString>
#include <QtGlobal>

namespace kuru::drill {

struct DrillSettings {
    QString UserName;
    QString SetName;
    qint16 SetIndex = 0;
    qint16 TimeOption = 0; // 0 unlimited, 1 five minutes, 2 ten minutes
    qint16 LastIndex = 0; // index of the last word record loaded
    qint16 RangeEnd = 0; // last index of the question range
    qint16 LevelThreshold = 0; // with the filter on, only levels at least this are asked
    bool FilterOn = false;
    qint16 Achievement = 0; // percent
};

// The progress log of a user and a set: "<user> <n>.log" (set_files.h).
using kuru::progressLogName;

} // namespace kuru::drill
