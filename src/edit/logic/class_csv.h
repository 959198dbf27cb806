// The class's figures as CSV files for a spreadsheet or a school's scripts: a heading row, fields
// quoted where they need it, CR LF line ends, UTF-8 with a byte-order mark (so a spreadsheet reads
// the Japanese right) or Shift_JIS on request.
#pragma once

#include "class_record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kuru::edit {

enum class CsvEncoding { Utf8WithMark, ShiftJis };

// A field as it stands in the file: in double quotes, with its quotes doubled, when it holds a comma,
// a double quote or a line break; as it is otherwise.
QString csvField(const QString& text);

// The rows as a file. For Shift_JIS, `unencodable` (when given) receives the characters that code
// page 932 cannot hold, each once, and the result is empty: nothing is written as "?".
QByteArray csvBytes(const QList<QStringList>& rows, CsvEncoding encoding, QString* unencodable = nullptr);

// The class table: a heading row (名前, every set, the study), then one row per learner.
QList<QStringList> classTableRows(const ClassRecord& record);
// The hardest words of a set, hardest first, after a heading row.
QList<QStringList> hardestWordRows(const ClassRecord& record, int set);

} // namespace kuru::edit
