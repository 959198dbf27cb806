#include "word_list.h"

#include "shared_folder.h"
#include "text_encoding.h"

namespace kuru {

void WordListReader::open(const QString& setName)
{
    m_records = 0;
    m_reader.open(wordListFileName(setName), RecordReader::Decoding::Detect);
}

QString WordListReader::readWord()
{
    if (m_records >= kWordListCapacity)
        throw FileFailure { failure::SubscriptRange };
    return m_reader.readText();
}

QString WordListReader::readMeaning()
{
    QString meaning = m_reader.readText();
    ++m_records;
    return meaning;
}

QString wordListTrouble(const QString& fileName, int failureNumber)
{
    switch (failureNumber) {
    case failure::FileNotFound:
        return QStringLiteral("問題ファイル「%1」が見つかりません。").arg(fileName);
    case failure::BadFileFormat:
        return unreadableEncodingMessage(fileName);
    case failure::PathFileAccess:
    case failure::TooLarge:
        return refusedFileText(fileName, failureNumber);
    case failure::SubscriptRange:
        return QStringLiteral("問題ファイル「%1」は単語が多すぎます（%2行まで）。")
            .arg(fileName)
            .arg(kWordListCapacity);
    default:
        return QStringLiteral("問題ファイル「%1」を読み込めません（エラー番号 %2）。").arg(fileName).arg(failureNumber);
    }
}

} // namespace kuru
