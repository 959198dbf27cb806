#pragma once

#include <QString>

namespace kuru::drill {

// Opens a help file in our own viewer window; false when the file cannot be shown.
bool openHelpViewer(const QString& file, int command);

}  // namespace kuru::drill
