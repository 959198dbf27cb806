#include "help_viewer.h"

namespace kuru::drill {

bool openHelpViewer(const QString&, int)
{
    return false;
}

}  // namespace kuru::drill
