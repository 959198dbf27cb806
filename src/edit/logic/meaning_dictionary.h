// Japanese meanings for an English word, from the English–Japanese dictionary data that the system
// may have installed (Debian's edict, read where that package puts it; never shipped with us).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kuru::edit {

// Reads an EDICT file (EUC-JP lines "漢字 [かな] /(tags) gloss 1/gloss 2/.../(P)/") the other way
// round: from an English gloss to the Japanese headword. The file is read on the first question
// only, and only when it is no bigger than kLargestFile; it is searched, not indexed, so the memory
// it takes is its own size. It does not stem words or guess at spelling: "ate" finds nothing.
class MeaningDictionary {
public:
    static constexpr qint64 kLargestFile = 64 * 1024 * 1024;
    static constexpr int kMostMeanings = 8;

    // The dictionary where Debian's edict package installs it.
    static MeaningDictionary& system();
    explicit MeaningDictionary(const QString& edictPath);

    // True when the file is there to be read; says nothing about its content.
    bool available() const;

    // At most kMostMeanings headwords whose gloss is the word (ignoring case, sense numbers, tags,
    // a verb's "to " and a closing remark in parentheses), most useful first: plain senses before
    // old spellings and archaic, rare, colloquial, honorific or offensive senses; then words the
    // dictionary marks as common; then Japanese words before katakana loanwords; then earlier
    // senses; then entries with fewer other glosses. A word usually written in kana comes as its
    // kana. Empty when nothing fits or no file is there.
    QStringList meaningsOf(const QString& englishWord) const;

private:
    void load() const;

    QString m_path;
    mutable bool m_loaded = false;
    mutable QByteArray m_data; // the file, ASCII lowered, so a search ignores case
};

} // namespace kuru::edit
