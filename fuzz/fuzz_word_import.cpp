// Fuzzes the editor's importers with any input: delimited files in any encoding, flash-card
// exports, KVTML and pasted text. Input: one byte choosing the importer, then the bytes. Checks
// that nothing crashes, that every row taken has a word and a meaning with no control character,
// and that the rows, once their quotes are changed as the check asks, are saved without any
// problem and read back unchanged.
#include "fuzz_folder.h"
#include "shared_folder.h"
#include "word_import.h"
#include "word_set_file.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

using namespace kuru;
using namespace kuru::edit;

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// A side may be empty (the row is taken and marked; saving asks about it), never untrimmed or unclean.
bool isCleanField(const QString& field)
{
    if (field != field.trimmed())
        return false;
    for (const QChar c : field) {
        if (c.category() == QChar::Other_Control || c == QChar::ReplacementCharacter)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kuru::fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    (void)guessImportKind(QStringLiteral("fuzz.txt"), bytes);
    ImportResult result;
    switch (data[0] % 4) {
    case 0:
        result = importDelimitedFile(bytes);
        break;
    case 1:
        result = importFlashCardExport(bytes);
        break;
    case 2:
        (void)kvtmlLanguages(bytes);
        result = importKvtml(bytes, 0, 1);
        break;
    default:
        result = parsePastedText(QString::fromUtf8(bytes));
        break;
    }
    require(result.error.isEmpty() == !result.rows.isEmpty());
    for (const RejectedLine& line : result.rejected)
        require(line.line >= 1 && !line.reason.isEmpty());

    WordSet set;
    set.utf8 = true;
    for (const WordRow& row : result.rows) {
        require(isCleanField(row.word) && isCleanField(row.meaning) && !(row.word.isEmpty() && row.meaning.isEmpty()));
        // What the save's checks ask about (an empty side, a line longer than the readers take) stays out
        // of the round trip.
        const qsizetype line = row.word.toUtf8().size() + row.meaning.toUtf8().size() + 7;
        if (row.word.isEmpty() || row.meaning.isEmpty() || line > kLongestReadLine)
            continue;
        if (set.words.size() < kMostWords)
            set.words << WordRow { QString(row.word).replace(u'"', u'”'), QString(row.meaning).replace(u'"', u'”') };
    }
    require(checkWordSet(QStringLiteral("fuzz"), set).isEmpty());
    writeWordSet(QStringLiteral("fuzz"), set);
    require(readWordSet(QStringLiteral("fuzz")).words == set.words);
    return 0;
}
