// kurumina-edit --pdf SET FILE.pdf [--test|--cards] [--versions N] [--seed S] [--paper B4|Letter]
// [--blank-words]: a set to PDF without a window or a display.
#pragma once

#include "print_plan.h"

#include <QString>

namespace kuru::edit {

struct PdfCommand {
    QString set;
    QString file;
    PrintRequest request; // all but the set's words and heading, which the command reads
    bool seedGiven = false;
};

// Reads the set, draws it on a PDF writer over a GUI application of its own on the offscreen
// platform (a PDF needs fonts, not a display), and says what it wrote; the exit status.
int runPdfCommand(const QString& command, PdfCommand pdf);

} // namespace kuru::edit
