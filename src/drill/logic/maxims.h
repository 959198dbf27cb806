// The result window's maxims: the lines of "格言.txt" and the draw of the one to show.
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace kuru {
class Toolkit;
}

namespace kuru::drill {

inline constexpr const char* kMaximFile = "格言.txt";

// The result window's table of maxims and the index of the one drawn.
class Maxims {
public:
    static constexpr int kCapacity = 101;

    // Reads the maxim file (Shift_JIS or UTF-8) whole; a missing, empty, unreadable or UTF-16 file
    // leaves no maxim at all, and lines past the table's 101 are left unread, so the window still opens.
    void load();
    // Draws the maxim to show over the first n − 1 lines (a single line is always drawn); empty
    // when there is no line.
    QString draw(Toolkit& toolkit);

    qint16 MaximCount = 0;
    qint16 MaximIndex = 0;
    std::array<QString, kCapacity> Maxims;
};

} // namespace kuru::drill
