// A push button with its caption and the object name that tests and the window's accessible names
// find it by, made in one step.
#pragma once

#include <QPushButton>
#include <QString>

namespace kuru::edit {

inline QPushButton* namedButton(QWidget* parent, const char* name, const char* caption)
{
    auto* made = new QPushButton(QString::fromUtf8(caption), parent);
    made->setObjectName(QString::fromUtf8(name));
    return made;
}

} // namespace kuru::edit
