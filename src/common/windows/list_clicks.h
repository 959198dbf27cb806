// Mouse clicks on a list that hit none of its entries.
#pragma once

class QEvent;
class QListWidget;

namespace kuru {

// A press or double-click of the mouse on the list's viewport where no entry stands. Qt's list
// drops its selection on such a press, while the windows keep a selection until an entry is
// deleted: their filters on the viewport swallow it (the list still takes the focus, which is
// given before the event is delivered).
bool hitsNoEntry(const QListWidget* list, const QEvent* event);

} // namespace kuru
