#include "word_matching.h"

#include "levels.h"
#include <QHash>

#include <deque>
#include <functional>

namespace kuru {

namespace {

// One pass: each record of `after` still unmatched takes the first unused record of `before`
// whose key is equal, so duplicates pair up in the order they stand.
void matchBy(const QList<WordRow>& before, const QList<WordRow>& after, QList<int>& matches, QList<bool>& used,
    const std::function<QString(const WordRow&)>& key)
{
    QHash<QString, std::deque<int>> waiting;
    for (int i = 1; i < before.size(); ++i)
        if (!used[i])
            waiting[key(before[i])].push_back(i);
    for (int j = 1; j < after.size(); ++j) {
        if (matches[j] >= 0)
            continue;
        const auto found = waiting.find(key(after[j]));
        if (found == waiting.end() || found->empty())
            continue;
        matches[j] = found->front();
        used[found->front()] = true;
        found->pop_front();
    }
}

} // namespace

QList<int> matchWords(const QList<WordRow>& before, const QList<WordRow>& after)
{
    QList<int> matches(after.size(), -1);
    QList<bool> used(before.size(), false);
    if (!after.isEmpty() && !before.isEmpty()) {
        matches[0] = 0;
        used[0] = true;
    }
    // A separator that no field can hold keeps "a,b" + "c" apart from "a" + "b,c".
    matchBy(before, after, matches, used, [](const WordRow& p) { return p.word + QChar(0) + p.meaning; });
    matchBy(before, after, matches, used, [](const WordRow& p) { return p.word; });
    matchBy(before, after, matches, used, [](const WordRow& p) { return p.meaning; });
    return matches;
}

QList<qint16> followLevels(const QList<qint16>& levels, const QList<int>& matches)
{
    QList<qint16> followed;
    followed.reserve(matches.size());
    for (int match : matches)
        followed.append(match >= 0 && match < levels.size() ? levels[match] : kNewWordLevel);
    return followed;
}

} // namespace kuru
