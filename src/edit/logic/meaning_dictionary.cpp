#include "meaning_dictionary.h"

#include "shared_folder.h"

#include <QByteArrayMatcher>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <optional>
#include <string_view>
#include <tuple>
#include <vector>

namespace kuru::edit {

namespace {

using std::string_view;

constexpr const char* kSystemEdict = "/usr/share/edict/edict";

string_view trimmed(string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The tags in parentheses or braces that open a gloss, "(v1,vt) (1) (uk)", split off.
string_view withoutLeadingTags(string_view gloss, std::vector<string_view>* tags)
{
    for (;;) {
        gloss = trimmed(gloss);
        if (gloss.empty() || (gloss.front() != '(' && gloss.front() != '{'))
            return gloss;
        const size_t end = gloss.find(gloss.front() == '(' ? ')' : '}');
        if (end == string_view::npos)
            return gloss;
        // "(v1,vt)" holds several tags.
        string_view group = gloss.substr(1, end - 1);
        while (!group.empty()) {
            const size_t comma = group.find(',');
            tags->push_back(trimmed(group.substr(0, comma)));
            group = comma == string_view::npos ? string_view() : group.substr(comma + 1);
        }
        gloss.remove_prefix(end + 1);
    }
}

// "dog (canis (lupus) familiaris)" is a dog: a closing remark is no part of the word.
string_view withoutClosingRemark(string_view gloss)
{
    gloss = trimmed(gloss);
    while (!gloss.empty() && gloss.back() == ')') {
        int depth = 0;
        size_t i = gloss.size();
        while (i > 0) {
            --i;
            if (gloss[i] == ')')
                ++depth;
            else if (gloss[i] == '(' && --depth == 0)
                break;
        }
        if (i == 0 || depth != 0)
            break; // a gloss that is all remark stays as it is
        gloss = trimmed(gloss.substr(0, i));
    }
    return gloss;
}

// What a gloss and a typed word are compared as: no remark, no verb's "to ".
string_view comparable(string_view text)
{
    text = withoutClosingRemark(text);
    if (text.size() > 3 && text.substr(0, 3) == "to ")
        text.remove_prefix(3);
    return trimmed(text);
}

bool hasTag(const std::vector<string_view>& tags, std::initializer_list<string_view> names)
{
    return std::any_of(tags.begin(), tags.end(),
        [&](string_view tag) { return std::find(names.begin(), names.end(), tag) != names.end(); });
}

// A headword of katakana alone is a loanword: "ブック" spells the English word out again.
bool isLoanword(const QString& written)
{
    return !written.isEmpty() && std::all_of(written.begin(), written.end(), [](QChar c) {
        return (c.unicode() >= 0x30a1 && c.unicode() <= 0x30fa) || c == u'ー' || c == u'・';
    });
}

// Before any other check, a hit must stand where a gloss can hold a whole word: after the slash
// that opens a gloss or a space (tags, "to "), before a slash, a space or a remark.
bool standsAlone(string_view data, size_t at, size_t length)
{
    const char before = at == 0 ? '\n' : data[at - 1];
    const char after = at + length < data.size() ? data[at + length] : '\n';
    return (before == '/' || before == ' ') && (after == '/' || after == ' ' || after == '(');
}

// The typed word as a gloss would hold it, compared as comparable() compares; empty for a text that
// can be no gloss: one holds no slash (it separates them) and nothing beyond ASCII, and a long text
// is no word.
QByteArray searchedGloss(const QString& englishWord)
{
    const QString typed = englishWord.simplified().toLower();
    if (typed.isEmpty() || typed.size() > 100 || typed.contains(u'/')
        || std::any_of(typed.begin(), typed.end(), [](QChar c) { return c.unicode() > 0x7e; }))
        return {};
    const QByteArray typedBytes = typed.toLatin1();
    const string_view wanted = comparable(string_view(typedBytes.constData(), size_t(typedBytes.size())));
    return QByteArray(wanted.data(), qsizetype(wanted.size()));
}

struct Candidate {
    bool unusual = false;
    bool common = false;
    bool loanword = false;
    int glossIndex = 0;
    int glossCount = 0;
    qsizetype position = 0;
    QString meaning;
};

// One entry of the file: its line, and where that line starts in the file.
struct EntryLine {
    string_view text;
    size_t start = 0;
};

EntryLine lineAround(string_view data, size_t at)
{
    const size_t start = at == 0 ? 0 : data.rfind('\n', at - 1) + 1; // npos + 1 is 0
    size_t end = data.find('\n', at);
    if (end == string_view::npos)
        end = data.size();
    return { data.substr(start, end - start), start };
}

// How an entry whose gloss at `glossBegin` fits ranks: its tags, whether the dictionary marks it
// common, and where that gloss stands among its glosses.
Candidate rankOf(string_view line, size_t glossesStart, size_t glossBegin, const std::vector<string_view>& tags)
{
    const string_view glosses = line.substr(glossesStart + 2);
    const size_t before = glossBegin - (glossesStart + 2);
    std::vector<string_view> firstTags;
    withoutLeadingTags(glosses, &firstTags);
    Candidate candidate;
    candidate.common = line.find("/(p)/") != string_view::npos;
    // Irregular or old spellings, and senses or registers few would want in a word list.
    candidate.unusual = hasTag(firstTags, { "ok", "ik", "io", "oik", "ateji" })
        || hasTag(tags,
            { "arch", "obs", "obsc", "rare", "derog", "vulg", "x", "sl", "col", "chn", "joc", "male", "fem", "hon",
                "hum", "abbr" });
    candidate.glossIndex = int(std::count(glosses.begin(), glosses.begin() + qsizetype(before), '/'));
    candidate.glossCount = int(std::count(glosses.begin(), glosses.end(), '/')) - (candidate.common ? 1 : 0);
    return candidate;
}

// The entry's headword as it is written, or its kana for a word usually written in kana ("uk").
QByteArrayView headwordOf(string_view line, size_t glossesStart, const std::vector<string_view>& tags)
{
    string_view written = line.substr(0, line.find(' '));
    const size_t open = line.find('[');
    if (hasTag(tags, { "uk" }) && open < glossesStart) {
        const size_t close = line.find(']', open);
        if (close != string_view::npos && close < glossesStart)
            written = line.substr(open + 1, close - open - 1);
    }
    return QByteArrayView(written.data(), qsizetype(written.size()));
}

// The entry of `line` as a meaning of the word, when the hit at `at` (in the line) is a whole gloss
// of it; nothing otherwise.
std::optional<Candidate> candidateAt(const EntryLine& line, size_t at, string_view wanted, QStringDecoder& decoder)
{
    // The file's own first line describes the file: it starts with an ideographic space.
    const size_t glossesStart = line.text.find(" /");
    if (glossesStart == string_view::npos || line.start == 0 || at < glossesStart + 2)
        return std::nullopt;
    const size_t glossBegin = line.text.rfind('/', at) + 1;
    const size_t glossEnd = std::min(line.text.find('/', at), line.text.size());
    std::vector<string_view> tags;
    const string_view gloss = withoutLeadingTags(line.text.substr(glossBegin, glossEnd - glossBegin), &tags);
    if (comparable(gloss) != wanted)
        return std::nullopt;
    Candidate candidate = rankOf(line.text, glossesStart, glossBegin, tags);
    candidate.position = qsizetype(line.start);
    candidate.meaning = decoder.decode(headwordOf(line.text, glossesStart, tags));
    candidate.loanword = isLoanword(candidate.meaning);
    return candidate;
}

// Every entry with a gloss that is the word, in the order of the file.
std::vector<Candidate> candidatesIn(const QByteArray& file, const QByteArray& wanted, QStringDecoder& decoder)
{
    const string_view data(file.constData(), size_t(file.size()));
    const string_view word(wanted.constData(), size_t(wanted.size()));
    const QByteArrayMatcher matcher(wanted);
    std::vector<Candidate> candidates;
    qsizetype from = 0;
    for (qsizetype hit = matcher.indexIn(file, from); hit >= 0; hit = matcher.indexIn(file, from)) {
        from = hit + 1;
        if (!standsAlone(data, size_t(hit), word.size()))
            continue;
        const EntryLine line = lineAround(data, size_t(hit));
        if (std::optional<Candidate> candidate = candidateAt(line, size_t(hit) - line.start, word, decoder)) {
            candidates.push_back(std::move(*candidate));
            from = qsizetype(line.start + line.text.size()); // one meaning a line: its first fitting gloss is its best
        }
    }
    return candidates;
}

// The meanings, most useful first (see meaningsOf), each once.
QStringList bestMeanings(std::vector<Candidate> candidates, int most)
{
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return std::tuple(a.unusual, !a.common, a.loanword, a.glossIndex, a.glossCount, a.position)
            < std::tuple(b.unusual, !b.common, b.loanword, b.glossIndex, b.glossCount, b.position);
    });
    QStringList meanings;
    for (const Candidate& candidate : candidates) {
        if (candidate.meaning.isEmpty() || meanings.contains(candidate.meaning))
            continue;
        meanings << candidate.meaning;
        if (meanings.size() == most)
            break;
    }
    return meanings;
}

} // namespace

MeaningDictionary& MeaningDictionary::system()
{
    static MeaningDictionary dictionary { QString::fromLatin1(kSystemEdict) };
    return dictionary;
}

MeaningDictionary::MeaningDictionary(const QString& edictPath)
    : m_path(edictPath)
{
}

bool MeaningDictionary::available() const
{
    const QFileInfo info(m_path);
    return info.isFile() && info.isReadable() && info.size() <= kLargestFile;
}

void MeaningDictionary::load() const
{
    m_loaded = true;
    // Only a regular file of a bounded size: a named pipe in its place would block the open, and a
    // link to a device would be read without end.
    if (readRegularFile(QFile::encodeName(m_path), kLargestFile, &m_data) != 0) {
        m_data.clear();
        return;
    }
    // EUC-JP keeps every byte of a Japanese character above 0x7f, so lowering ASCII touches only
    // the English glosses and the tags.
    for (char& c : m_data) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
}

QStringList MeaningDictionary::meaningsOf(const QString& englishWord) const
{
    const QByteArray wanted = searchedGloss(englishWord);
    if (wanted.isEmpty())
        return {};
    if (!m_loaded)
        load();
    QStringDecoder decoder("EUC-JP", QStringConverter::Flag::Stateless);
    if (m_data.isEmpty() || !decoder.isValid())
        return {};
    return bestMeanings(candidatesIn(m_data, wanted, decoder), kMostMeanings);
}

} // namespace kuru::edit
