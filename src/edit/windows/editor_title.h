// The editor's caption, as its window and the message boxes of its panels show it.
#pragma once

#include "edit_titles.h"

#include <QString>

namespace kuru::edit {

inline QString editorTitle()
{
    return QString::fromUtf8(titles::Editor);
}

} // namespace kuru::edit
