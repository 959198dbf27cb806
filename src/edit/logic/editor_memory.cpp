#include "editor_memory.h"

#include "records.h"

namespace kuru::edit {

namespace {

const QString kLastSet = QStringLiteral("開いた問題集");
const QString kColumns = QStringLiteral("貼り付けの列");

QString fileName()
{
    return QString::fromUtf8(kEditorMemoryFile);
}

} // namespace

EditorMemory readEditorMemory()
{
    EditorMemory memory;
    try {
        RecordReader reader;
        reader.open(fileName(), RecordReader::Decoding::ShiftJis);
        // A few records of a key and its values; a key this version does not know is passed over.
        for (int record = 0; record < 16 && !reader.atEnd(); ++record) {
            const QStringList fields = reader.readLine().split(u',');
            const auto unquoted = [&fields](int i) { return fields.value(i).remove(u'"'); };
            if (unquoted(0) == kLastSet && isSafeNamePart(unquoted(1)))
                memory.lastSet = unquoted(1);
            if (unquoted(0) == kColumns && fields.size() == 3) {
                bool wordOk = false;
                bool meaningOk = false;
                const int word = fields.at(1).toInt(&wordOk);
                const int meaning = fields.at(2).toInt(&meaningOk);
                if (wordOk && meaningOk && word >= 0 && meaning >= 0 && word != meaning && word < 64 && meaning < 64) {
                    memory.wordColumn = word;
                    memory.meaningColumn = meaning;
                }
            }
        }
    } catch (const FileFailure&) {
        return EditorMemory {};
    }
    return memory;
}

bool writeEditorMemory(const EditorMemory& memory)
{
    try {
        RecordWriter writer;
        writer.create(fileName());
        if (!memory.lastSet.isEmpty())
            writer.writeRecord({ kLastSet, memory.lastSet });
        if (memory.wordColumn >= 0 && memory.meaningColumn >= 0)
            writer.writeRecord({ kColumns, memory.wordColumn, memory.meaningColumn });
        writer.close();
    } catch (const FileFailure&) {
        return false;
    }
    return true;
}

QString setToOpenAtStart(const QStringList& sets, const QString& asked, const QString& remembered)
{
    for (const QString& name : { asked, remembered })
        if (!name.isEmpty() && sets.contains(name))
            return name;
    return sets.value(0);
}

} // namespace kuru::edit
