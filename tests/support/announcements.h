// What the windows tell a screen reader, caught for a test from construction to destruction.
#pragma once

#include "accessibility.h"

#include <QStringList>

namespace kuru::test {

// Only one can see at a time: the announcer has a single recorder.
class Announcements {
public:
    Announcements()
    {
        Announcer::setRecorder([this](const QWidget*, const QString& text) { texts << text; });
    }
    ~Announcements() { Announcer::setRecorder({}); }
    Announcements(const Announcements&) = delete;
    Announcements& operator=(const Announcements&) = delete;

    QStringList texts; // every text said, in order
};

} // namespace kuru::test
