// Bringing in a file: reading it as only a regular file of a bounded size can be read, and
// handing its bytes to the importer of its kind.
#include "word_import.h"

#include "records.h"
#include "shared_folder.h"

#include <QFile>
#include <QFileInfo>

namespace kuru::edit {

ImportFile readImportFile(const QString& path)
{
    ImportFile file;
    const QString shown = QFileInfo(path).fileName();
    // Never through a plain open: a named pipe would block it until a writer came, and a device
    // (a link to /dev/zero) would be read without end.
    const int failed = readRegularFile(QFile::encodeName(path), kLargestImport, &file.bytes);
    if (failed == failure::TooLarge)
        file.error = QStringLiteral("「%1」は大きすぎて、単語の一覧として読めません（%2MB まで）。")
                         .arg(shown)
                         .arg(kLargestImport >> 20);
    else if (failed != 0 && !refusedFileText(shown, failed).isEmpty())
        file.error = refusedFileText(shown, failed);
    else if (failed != 0)
        file.error = QStringLiteral("「%1」を開けませんでした。").arg(shown);
    if (failed != 0)
        file.bytes.clear();
    return file;
}

FileImport importWordFile(const QString& path)
{
    FileImport imported;
    const ImportFile file = readImportFile(path);
    if (!file.error.isEmpty()) {
        imported.result.error = file.error;
        return imported;
    }
    switch (guessImportKind(path, file.bytes)) {
    case ImportKind::Delimited:
        imported.result = importDelimitedFile(file.bytes);
        imported.delimited = file.bytes;
        break;
    case ImportKind::FlashCards:
        imported.result = importFlashCardExport(file.bytes);
        break;
    case ImportKind::Kvtml:
        imported.languages = kvtmlLanguages(file.bytes);
        imported.result = importKvtml(file.bytes, 0, 1);
        if (imported.languages.size() >= 2) {
            imported.kvtml = file.bytes;
            break;
        }
        // No two languages to choose from: the reader says why (no KVTML 2, damaged, nested too
        // deep, one language only), under the file's name.
        imported.languages.clear();
        imported.result.rows.clear();
        imported.result.rejected.clear();
        imported.result.error
            = QStringLiteral("「%1」を取り込めません。\n").arg(QFileInfo(path).fileName()) + imported.result.error;
        break;
    }
    return imported;
}

} // namespace kuru::edit
