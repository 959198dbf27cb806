#include "word_set_file.h"

#include "name_rules.h"
#include "records.h"
#include "shared_folder.h"
#include "shift_jis.h"
#include "word_list.h"

#include <utility>

namespace kuru::edit {

namespace {

bool isFileNamePart(const QString& setName)
{
    return !setName.isEmpty() && isSafeNamePart(setName);
}

// A tab reads back as written; any other control character does not (a line end splits the record,
// NUL is dropped, the DOS end mark reads as damage).
bool isUnwritableControl(QChar c)
{
    return c.category() == QChar::Other_Control && c != u'\t';
}

// Unicode's mapping of JIS and the one of code page 932 part on these characters: input methods
// type the first, code page 932 holds only the second.
constexpr std::pair<char16_t, char16_t> kLookalikes[] = {
    { u'〜', u'～' },
    { u'−', u'－' },
    { u'¢', u'￠' },
    { u'£', u'￡' },
    { u'¬', u'￢' },
    { u'¥', u'￥' },
    { u'‖', u'∥' },
    { u'—', u'―' },
    { u'‾', u'￣' },
};

void checkField(QList<SaveProblem>& problems, int row, const QString& text, bool isWord, bool utf8)
{
    const QString place = row < 0 ? QStringLiteral("1行目（見出し）") : QStringLiteral("%1語目").arg(row + 1);
    const QString field = isWord ? QStringLiteral("英単語") : QStringLiteral("意味");
    if (std::any_of(text.begin(), text.end(), isUnwritableControl)) {
        problems << SaveProblem { SaveProblem::Kind::ControlCharacter, row,
            QStringLiteral("%1の%2に改行か制御文字があります。問題集のファイルには書けないので、"
                           "消すか空白に変えてください。")
                .arg(place, field) };
    }
    if (text.contains(u'"')) {
        problems << SaveProblem { SaveProblem::Kind::DoubleQuote, row,
            QStringLiteral("%1の%2に「\"」があります。問題集のファイルには「\"」を書けないので、"
                           "別の文字（” や ' など）に変えてください。")
                .arg(place, field) };
    }
    if (!utf8 && !fitsShiftJis(text)) {
        const QString beyond = charactersBeyondShiftJis(text);
        const QString lookalikes = withShiftJisLookalikes(beyond);
        // Where every such character has a look-alike, the message names it.
        const QString change = fitsShiftJis(lookalikes) ? QStringLiteral("「%1」に変えるか").arg(lookalikes)
                                                        : QStringLiteral("別の文字に変えるか");
        problems << SaveProblem { SaveProblem::Kind::NotShiftJis, row,
            QStringLiteral("%1の%2の「%3」は Shift_JIS で書けない文字です。%4、UTF-8 で保存してください。")
                .arg(place, field, beyond, change) };
    }
    if (row >= 0 && text.trimmed().isEmpty()) {
        problems << SaveProblem { isWord ? SaveProblem::Kind::EmptyWord : SaveProblem::Kind::EmptyMeaning, row,
            QStringLiteral("%1の%2が空です。").arg(place, field) };
    }
}

// A line longer than the record reader takes would make the whole set unreadable to both programs.
// The writer quotes both fields: four quotes and a comma besides the texts' bytes.
void checkLine(QList<SaveProblem>& problems, int row, const WordRow& line, bool utf8)
{
    qsizetype bytes = 5;
    for (const QString& text : { line.word, line.meaning }) {
        QByteArray encoded;
        // A text Shift_JIS cannot hold is reported by itself; its UTF-8 length is never shorter.
        bytes += utf8 || !encodeShiftJis(text, &encoded) ? text.toUtf8().size() : encoded.size();
    }
    if (bytes <= kLongestReadLine)
        return;
    const QString place = row < 0 ? QStringLiteral("1行目（見出し）") : QStringLiteral("%1語目").arg(row + 1);
    problems << SaveProblem { SaveProblem::Kind::LineTooLong, row,
        QStringLiteral("%1の行が長すぎます（%2バイト）。問題集の1行は%3バイトまでなので、英単語か意味を"
                       "短くしてください。")
            .arg(place)
            .arg(bytes)
            .arg(kLongestReadLine) };
}

} // namespace

QString charactersBeyondShiftJis(const QString& text)
{
    QString found;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.sliced(i, length);
        if (!fitsShiftJis(character) && !found.contains(character))
            found += character;
        i += length;
    }
    return found;
}

QString withShiftJisLookalikes(const QString& text)
{
    QString changed = text;
    for (QChar& c : changed) {
        for (const auto& [typed, held] : kLookalikes) {
            if (c == QChar(typed))
                c = QChar(held);
        }
    }
    return changed;
}

WordSet newWordSet()
{
    WordSet set;
    set.heading = { QStringLiteral("英単語"), QStringLiteral("意味") };
    return set;
}

WordSet readWordSet(const QString& setName)
{
    if (!isFileNamePart(setName))
        throw FileFailure { failure::BadFileName };
    RecordReader reader;
    reader.open(wordListFileName(setName), RecordReader::Decoding::Detect);
    WordSet set;
    set.utf8 = reader.isUtf8();
    bool first = true;
    while (!reader.atEnd()) {
        WordRow row;
        row.word = reader.readText();
        if (!reader.atEnd())
            row.meaning = reader.readText();
        if (first)
            set.heading = row;
        else
            set.words << row;
        first = false;
    }
    reader.close();
    return set;
}

namespace {

RecordWriter::Encoding encodingOf(const WordSet& set)
{
    return set.utf8 ? RecordWriter::Encoding::Utf8 : RecordWriter::Encoding::ShiftJis;
}

} // namespace

void writeWordSet(const QString& setName, const WordSet& set)
{
    if (!isFileNamePart(setName))
        throw FileFailure { failure::BadFileName };
    if (set.words.size() > kMostWords)
        throw FileFailure { failure::SubscriptRange };
    RecordWriter writer;
    writer.create(wordListFileName(setName), encodingOf(set));
    writer.writeRecord({ set.heading.word, set.heading.meaning });
    for (const WordRow& row : set.words)
        writer.writeRecord({ row.word, row.meaning });
    writer.close();
}

QByteArray wordSetBytes(const WordSet& set)
{
    if (set.words.size() > kMostWords)
        throw FileFailure { failure::SubscriptRange };
    QByteArray bytes = RecordWriter::recordBytes({ set.heading.word, set.heading.meaning }, encodingOf(set));
    for (const WordRow& row : set.words)
        bytes += RecordWriter::recordBytes({ row.word, row.meaning }, encodingOf(set));
    return bytes;
}

QList<SaveProblem> checkWordSet(const QString& setName, const WordSet& set)
{
    QList<SaveProblem> problems;
    if (setName.trimmed().isEmpty()) {
        problems << SaveProblem { SaveProblem::Kind::BadSetName, -2, QStringLiteral("問題名が空です。") };
    } else if (!isSafeNamePart(setName)) {
        problems << SaveProblem { SaveProblem::Kind::BadSetName, -2, refusedSetNameText(setName) };
    } else if (setName.contains(u'"') || !fitsShiftJis(setName)) {
        // The name must also stand in "問題.txt", which is Shift_JIS and quotes its fields.
        problems << SaveProblem { SaveProblem::Kind::BadSetName, -2,
            QStringLiteral("問題名「%1」には、「\"」か Shift_JIS にない文字（絵文字など）があるため、"
                           "問題.txt に書けません。別の名前にしてください。")
                .arg(setName) };
    }
    if (set.words.size() > kMostWords) {
        problems << SaveProblem { SaveProblem::Kind::TooManyLines, kMostWords,
            QStringLiteral("単語が%1語あります。一つの問題集に入るのは%2語（見出しを含めて%3行）"
                           "までです。%4語目から後を消すか、別の問題集に分けてください。")
                .arg(set.words.size())
                .arg(kMostWords)
                .arg(kMostWords + 1)
                .arg(kMostWords + 1) };
    }
    checkField(problems, -1, set.heading.word, true, set.utf8);
    checkField(problems, -1, set.heading.meaning, false, set.utf8);
    checkLine(problems, -1, set.heading, set.utf8);
    for (int row = 0; row < set.words.size(); ++row) {
        checkField(problems, row, set.words[row].word, true, set.utf8);
        checkField(problems, row, set.words[row].meaning, false, set.utf8);
        checkLine(problems, row, set.words[row], set.utf8);
    }
    return problems;
}

} // namespace kuru::edit
