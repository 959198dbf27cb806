#include "class_csv.h"

#include "class_figures.h"
#include "shift_jis.h"
#include "word_set_file.h"

namespace kuru::edit {

namespace {

QString dateText(const QDateTime& when)
{
    // The form --since and --until take, which every spreadsheet reads as a date.
    return when.isValid() ? when.date().toString(Qt::ISODate) : QString();
}

} // namespace

QString csvField(const QString& text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text;
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QByteArray csvBytes(const QList<QStringList>& rows, CsvEncoding encoding, QString* unencodable)
{
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        fields.reserve(row.size());
        for (const QString& field : row)
            fields << csvField(field);
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    if (encoding == CsvEncoding::Utf8WithMark)
        return QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    QByteArray bytes;
    if (encodeShiftJis(text, &bytes))
        return bytes;
    if (unencodable)
        *unencodable = charactersBeyondShiftJis(text);
    return {};
}

QList<QStringList> classTableRows(const ClassRecord& record)
{
    QStringList heading { QStringLiteral("名前") };
    for (const ClassSet& set : record.sets)
        heading << set.name;
    heading << QStringLiteral("学習時間（分）") << QStringLiteral("答えた数") << QStringLiteral("最後に学習した日");
    QList<QStringList> rows { heading };
    for (const LearnerRow& learner : classTable(record)) {
        QStringList row { learner.name };
        for (const std::optional<qint16>& rate : learner.rates)
            row << (rate ? QString::number(*rate) : QString());
        row << QString::number(learner.study.minutes) << QString::number(learner.study.answers)
            << dateText(learner.study.last());
        rows << row;
    }
    return rows;
}

QList<QStringList> hardestWordRows(const ClassRecord& record, int set)
{
    QList<QStringList> rows { { QStringLiteral("順位"), QStringLiteral("英単語"), QStringLiteral("意味"),
        QStringLiteral("平均の難度"), QStringLiteral("難度4・5の人数"), QStringLiteral("学習した人数") } };
    int place = 0;
    for (const HardWord& word : hardestWords(record, set)) {
        rows << QStringList { QString::number(++place), word.word, word.meaning, meanLevelText(word),
            QString::number(word.atFourOrFive), QString::number(word.learners) };
    }
    return rows;
}

} // namespace kuru::edit
