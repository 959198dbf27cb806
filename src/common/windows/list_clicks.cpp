#include "list_clicks.h"

#include <QListWidget>
#include <QMouseEvent>

namespace kuru {

bool hitsNoEntry(const QListWidget* list, const QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    return !list->indexAt(static_cast<const QMouseEvent*>(event)->position().toPoint()).isValid();
}

} // namespace kuru
