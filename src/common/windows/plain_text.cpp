#include "plain_text.h"

#include <QLabel>

namespace kuru {

void showTextsPlain(QWidget* window)
{
    for (QLabel* label : window->findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
}

} // namespace kuru
