// The editor's exports from the command line, for a school's scripts: the class table and a set's
// hardest words as CSV files, made without a display before any window could start.
#pragma once

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace kuru::edit {

// --class-report, --hardest-words, --since, --until and --shift-jis, as --help lists them.
QList<QCommandLineOption> classReportOptions();
// The usage lines they add to --help.
QStringList classReportUsages();

// Whether the command line asks for one of these exports (any of their options is given).
bool classReportRequested(const QCommandLineParser& parser);

// Carries out the export that the parsed command line asks for: reads the working folder, writes
// the file and gives the exit status: 0 when written (files that could not be read are named on
// standard error), 1 when it could not be, 2 for a command line that does not make sense. Every
// message is one line on standard error.
int runClassReport(const QString& command, const QCommandLineParser& parser);

} // namespace kuru::edit
