#include "problem_list.h"

#include "records.h"
#include "shared_folder.h"
#include "text_encoding.h"

namespace kuru {

QStringList readNameList(const QString& fileName, RecordReader::Decoding decoding)
{
    RecordReader reader;
    reader.open(fileName, decoding);
    QStringList names;
    while (!reader.atEnd())
        names << reader.readText();
    reader.close();
    return names;
}

ProblemList readProblemList()
{
    const QString fileName = QString::fromUtf8(kProblemListFile);
    ProblemList list;
    try {
        list.sets = readNameList(fileName, RecordReader::Decoding::Detect);
        if (list.sets.isEmpty())
            list.trouble = QStringLiteral("問題ファイル「%1」に問題がありません。").arg(fileName);
    } catch (const FileFailure& fault) {
        list.sets.clear();
        if (fault.number == failure::FileNotFound)
            list.trouble = QStringLiteral("問題ファイル「%1」が見つかりません。").arg(fileName);
        else if (fault.number == failure::BadFileFormat)
            list.trouble = unreadableEncodingMessage(fileName);
        else if (fault.number == failure::PathFileAccess || fault.number == failure::TooLarge)
            list.trouble = refusedFileText(fileName, fault.number);
        else
            list.trouble
                = QStringLiteral("問題ファイル「%1」を読み込めませんでした。(%2)").arg(fileName).arg(fault.number);
    }
    return list;
}

QByteArray problemListBytes(const QStringList& names)
{
    QByteArray bytes;
    for (const QString& name : names)
        bytes += RecordWriter::recordBytes({ name }, RecordWriter::Encoding::ShiftJis);
    return bytes;
}

} // namespace kuru
