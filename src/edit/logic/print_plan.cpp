#include "print_plan.h"

#include <algorithm>
#include <random>

namespace kuru::edit {

QList<int> shuffledOrder(int count, quint32 seed)
{
    QList<int> order;
    for (int i = 0; i < count; ++i)
        order << i;
    std::mt19937 generator(seed);
    // By hand rather than std::shuffle, whose use of the generator each library chooses for itself.
    for (int i = count - 1; i > 0; --i) {
        const int j = int(generator() % quint32(i + 1));
        order.swapItemsAt(i, j);
    }
    return order;
}

QList<TestVersion> testVersions(const PrintRequest& request)
{
    QList<TestVersion> versions;
    const int count = std::clamp(request.versions, 1, kMostVersions);
    for (int v = 0; v < count; ++v) {
        TestVersion version;
        version.number = v + 1;
        version.seed = request.seed + quint32(v);
        for (int at : shuffledOrder(int(request.words.size()), version.seed))
            version.words << request.words.at(at);
        versions << version;
    }
    return versions;
}

QList<CardSheet> cardSheets(const QList<WordRow>& words)
{
    QList<CardSheet> sheets;
    constexpr int perSheet = kCardColumns * kCardRows;
    for (qsizetype first = 0; first < words.size(); first += perSheet)
        sheets << CardSheet { words.mid(first, perSheet) };
    return sheets;
}

int backIndex(int index)
{
    const int row = index / kCardColumns;
    const int column = index % kCardColumns;
    return row * kCardColumns + (kCardColumns - 1 - column);
}

QString paperName(PaperSize paper)
{
    switch (paper) {
    case PaperSize::A4:
        return QStringLiteral("A4");
    case PaperSize::B4:
        return QStringLiteral("B4");
    case PaperSize::Letter:
        return QStringLiteral("Letter");
    }
    return {};
}

bool paperFromName(const QString& name, PaperSize& paper)
{
    for (PaperSize each : { PaperSize::A4, PaperSize::B4, PaperSize::Letter }) {
        if (paperName(each).compare(name, Qt::CaseInsensitive) == 0) {
            paper = each;
            return true;
        }
    }
    return false;
}

} // namespace kuru::edit
