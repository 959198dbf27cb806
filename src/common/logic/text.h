// The number rules of both programs: the value of a text, rounding, the blank-led number form.
#pragma once

#include <QString>
#include <QtGlobal>

namespace kuru {

// The number a text starts with after blanks (sign, digits, decimal point, exponent); 0 otherwise.
double valueOf(const QString& text);

// Rounds to the nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// A 16-bit integer of a value as the windows store it, clamped to the 16-bit range.
qint16 toInt16(double value);

// Plain decimal with one leading blank when the number is 0 or more (" 5", "-3").
QString blankLedNumber(qint64 number);

} // namespace kuru
