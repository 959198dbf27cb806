#include "pdf_command.h"

#include "command_line.h"
#include "print_sheets.h"
#include "records.h"
#include "word_set_file.h"

#include <QGuiApplication>
#include <QRandomGenerator>

#include <cstdio>
#include <cstdlib>

namespace kuru::edit {

int runPdfCommand(const QString& command, PdfCommand pdf)
{
    if (!isSafeNamePart(pdf.set)) {
        tellOnCommandLine(command, QStringLiteral("問題集の名前に使えない文字があります: %1").arg(pdf.set),
            QStringLiteral("not a set name: %1").arg(pdf.set));
        return 2;
    }
    WordSet set;
    try {
        set = readWordSet(pdf.set);
    } catch (const FileFailure& failed) {
        tellOnCommandLine(command,
            QStringLiteral("問題集「%1」を読めません（%1.csv、エラー %2）").arg(pdf.set).arg(failed.number),
            QStringLiteral("cannot read the set %1 (%1.csv, error %2)").arg(pdf.set).arg(failed.number));
        return 1;
    }
    pdf.request.setName = pdf.set;
    pdf.request.heading = set.heading;
    pdf.request.words = set.words;
    // Small enough to be typed again from the sheet's foot.
    if (!pdf.seedGiven)
        pdf.request.seed = QRandomGenerator::global()->bounded(1u, 1000000u);

    // Fonts need a GUI application, which needs a platform: offscreen needs no display, whatever
    // this session has or lacks.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's notes about a session without a runtime folder and the like mean nothing to this command;
    // its own lines are the only ones on standard error.
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
              if (type == QtCriticalMsg || type == QtFatalMsg)
                  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
              if (type == QtFatalMsg)
                  std::abort();
          });
    int argc = 1;
    char name[] = "kurumina-edit";
    char* argv[] = { name, nullptr };
    QGuiApplication application(argc, argv);
    const int pages = writePdf(pdf.file, pdf.request);
    qInstallMessageHandler(previous);
    if (pages == 0) {
        tellOnCommandLine(command, QStringLiteral("%1 に書き出せませんでした").arg(pdf.file),
            QStringLiteral("cannot write %1").arg(pdf.file));
        return 1;
    }
    QString done = QStringLiteral("問題集「%1」を %2 に書き出しました（%3ページ").arg(pdf.set, pdf.file).arg(pages);
    if (pdf.request.kind == PrintKind::Test)
        done += QStringLiteral("、シード %1").arg(pdf.request.seed);
    done += QStringLiteral("）\n");
    const QByteArray bytes = done.toUtf8();
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) ? 0 : 1;
}

} // namespace kuru::edit
