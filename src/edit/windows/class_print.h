// The class table on paper: a document of the table as the window shows it, for a PDF file.
#pragma once

#include "class_record.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace kuru::edit {

// The class table as a text document: a title with the period, then one row per learner, the
// rates on their bands' colours. Names and set names go in as plain text.
QTextDocument* classTableDocument(const ClassRecord& record, const QString& period);

// That document as the bytes of a PDF file, A4 landscape.
QByteArray classTablePdf(const ClassRecord& record, const QString& period);

} // namespace kuru::edit
