// Qt's own texts in Japanese: the standard buttons, the file dialog and the edit menus of the text
// fields, which the programs do not write themselves.
#pragma once

class QCoreApplication;
class QFileDialog;

namespace kuru {

// Installs Qt's Japanese catalogue (qtbase_ja, from Debian's qt6-translations-l10n), the few texts
// it lacks, and Japanese as the default locale (the names of file types follow it). False when
// the catalogue cannot be loaded: Qt's own texts then stay English, and the program runs on.
bool installJapaneseQtTexts(QCoreApplication& app);

// Readies an open-file dialog: sizes and dates in Japanese, the file list in detail, and a size
// that shows its columns whole. Before the dialog is shown.
void prepareFileDialog(QFileDialog& dialog);

} // namespace kuru
