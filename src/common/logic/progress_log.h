// The byte form of a progress log ("<user> <n>.log"), made in this one place for every program that
// writes one: a line for each record of the word list, holding that word's level in decimal, ended
// by CR LF, as the drill has always written it and both programs read it.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <span>

namespace kuru {

// The line of one record: its level, then CR LF.
QByteArray progressLogLine(qint16 level);
// A whole log: the line of each level, in order.
QByteArray progressLogBytes(std::span<const qint16> levels);

} // namespace kuru
