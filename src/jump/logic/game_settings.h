// The record that the game's windows share for the whole run (the standard module).
#pragma once

#include "set_files.h"

#include <QString>
#include <QtGlobal>

namespace kuru::jump {

struct GameSettings {
    QString SetName;
    qint16 SetIndex = 0;
    qint32 Score = 0;
};

// The high-score file of a set: "ﾗﾝｸ<n>.txt" (set_files.h).
using kuru::highScoreFileName;

} // namespace kuru::jump
