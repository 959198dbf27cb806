#include "problem_list.h"

#include "records.h"

namespace kuru {

QStringList readNameList(const QString& fileName)
{
    RecordReader reader;
    reader.open(fileName);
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
        list.sets = readNameList(fileName);
        if (list.sets.isEmpty())
            list.trouble = QStringLiteral("問題ファイル「%1」に問題がありません。").arg(fileName);
    } catch (const FileFailure& fault) {
        list.sets.clear();
        list.trouble = fault.number == failure::FileNotFound
            ? QStringLiteral("問題ファイル「%1」が見つかりません。").arg(fileName)
            : QStringLiteral("問題ファイル「%1」を読み込めませんでした。(%2)").arg(fileName).arg(fault.number);
    }
    return list;
}

} // namespace kuru
