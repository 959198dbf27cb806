// Fuzzes the record reader with any file and any order of reads: text fields, 16- and 32-bit
// integer fields, whole lines and end tests. Input: one byte n, then n bytes naming the reads,
// then the file. Checks that nothing crashes, that reading to the end always ends, and that a
// text read back through the writer comes back unchanged.
#include "fuzz_folder.h"
#include "records.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace kuru;

namespace {

const QString kFile = QStringLiteral("fuzz.txt");
const QString kRoundTrip = QStringLiteral("round.txt");

void require(bool condition)
{
    if (!condition)
        std::abort();
}

// Every read either consumes a byte or clears the comma it follows, so a loop that reads until
// the end test says so stops within twice the file's length.
void readToEnd(RecordReader& reader, qsizetype size)
{
    qsizetype guard = 0;
    while (!reader.atEnd()) {
        try {
            reader.readText();
        } catch (const FileFailure&) {
            require(false); // a field before the end always reads
        }
        require(++guard <= 2 * size + 2);
    }
    try {
        reader.readText();
        require(false); // past the end must fail
    } catch (const FileFailure& failed) {
        require(failed.number == failure::ReadPastEnd);
    }
}

void roundTrip(const QString& text, qint32 number)
{
    RecordWriter writer;
    writer.create(kRoundTrip);
    try {
        writer.writeRecord({ text, number });
    } catch (const FileFailure& failed) {
        // Only a quote, a line break or a character outside code page 932 may be refused.
        require(failed.number == failure::BadArgument
            && (text.contains(u'"') || text.contains(u'\r') || text.contains(u'\n') || !fitsShiftJis(text)));
        return;
    }
    writer.close();
    RecordReader reader;
    reader.open(kRoundTrip);
    const QString back = reader.readText();
    // The reader skips spaces before a field's opening quote only, never inside it.
    require(back == text);
    require(reader.readInt32() == number);
    require(reader.atEnd());
    reader.close();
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
    const std::size_t opCount = std::min<std::size_t>(data[0], size - 1);
    const std::uint8_t* ops = data + 1;
    const QByteArray file(reinterpret_cast<const char*>(data + 1 + opCount), qsizetype(size - 1 - opCount));
    {
        QFile out(kFile);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(file) != file.size())
            std::abort();
    }

    RecordReader reader;
    reader.open(kFile);
    QString lastText;
    qint32 lastNumber = 0;
    for (std::size_t i = 0; i < opCount; ++i) {
        try {
            switch (ops[i] % 5) {
            case 0:
                lastText = reader.readText();
                break;
            case 1:
                lastNumber = reader.readInt16();
                break;
            case 2:
                lastNumber = reader.readInt32();
                break;
            case 3:
                lastText = reader.readLine();
                break;
            default:
                (void)reader.atEnd();
                break;
            }
        } catch (const FileFailure& failed) {
            // Reads fail only past the end, or with a number beyond its target.
            require(failed.number == failure::ReadPastEnd || failed.number == failure::Overflow);
            if (failed.number == failure::ReadPastEnd)
                require(reader.atEnd());
        }
    }
    readToEnd(reader, file.size());
    reader.close();

    // Whatever text came out, quotes and commas included, goes back through the writer.
    roundTrip(lastText, lastNumber);
    return 0;
}
