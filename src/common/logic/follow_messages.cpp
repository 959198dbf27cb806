#include "follow_messages.h"

#include "follow_store.h"
#include "lock_file.h"
#include "placed_files.h"

#include <atomic>
#include <cerrno>

namespace kuru::follow {

namespace {

QString listOfNames(const QStringList& names)
{
    constexpr int shown = 5;
    QString text = names.mid(0, shown).join(QStringLiteral("」「"));
    text = u'「' + text + u'」';
    if (names.size() > shown)
        text += QStringLiteral("ほか%1件").arg(names.size() - shown);
    return text;
}

std::atomic<bool> g_noticeGiven { false };

} // namespace

FollowOutcome failed(const QString& message, bool inUse)
{
    return FollowOutcome { false, inUse, message, QString(), 0 };
}

FollowOutcome setsInUse(const QString& fileName)
{
    PlacedFile file;
    parsePlaced(fileName, false, file);
    const QString who = file.kind == PlacedFile::Scores
        ? QStringLiteral("ほかの飛べ!!クルミナさんがハイスコア「%1」を保存中です。").arg(fileName)
        : QStringLiteral("%1さんが、ほかのクルミナさんで「%2」の問題を学習中です。").arg(file.user, fileName);
    return failed(who
            + QStringLiteral(
                "\n「問題.txt」の問題の並びが変わったので、学習の記録とハイスコアを問題の新しい位置に移しますが、"
                "使用中のファイルは動かせないため、何も変えていません。あちらを終了してから、もう一度開いてください。"),
        true);
}

FollowOutcome wordsNotFollowed(const QString& setName, const QStringList& logs, int number)
{
    return failed(
        QStringLiteral("問題「%1」の単語が変わりましたが、学習の記録%2を新しい単語の並びに合わせられませんでした。"
                       "記録は何も書きかえていません。ディスクの空きや書き込みの許可を確かめてから、"
                       "もう一度選んでください。(%3)")
            .arg(setName, listOfNames(logs))
            .arg(number));
}

FollowOutcome setsNotFollowed(const QStringList& sets, int number)
{
    return failed(QStringLiteral(
        "「問題.txt」の並びが変わりましたが、問題%1の学習の記録とハイスコアを新しい位置に移せませんでした。"
        "ファイルは何も動かしていません。ディスクの空きや書き込みの許可を確かめてから、"
        "もう一度開いてください。(%2)")
                      .arg(listOfNames(sets))
                      .arg(number));
}

// Once a run: the files stay by place, as before any follow-up existed.
FollowOutcome byPosition()
{
    FollowOutcome outcome;
    if (!g_noticeGiven.exchange(true))
        outcome.notice = QStringLiteral(
            "「%"
            "1」のフォルダーかロックファイルの場所に、クルミナさんが作ったものでないもの（リンク、名前付きパイプなど）"
            "があるか、書きこめないため、問題の並びや単語が変わっても学習の記録とハイスコアを動かさずに、"
            "これまでどおり問題の位置で開きます。")
                             .arg(folder());
    return outcome;
}

// An opening whose follow-up could not be written (a full disk, a folder or a file that refuses this
// account) goes on as before follow-ups existed, files by place, and says so once: a set is never
// refused for want of space in follow/. Other faults (the device's) keep their refusal and number.
FollowOutcome orByPlace(const FollowOutcome& outcome)
{
    switch (outcome.error) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EACCES:
    case EPERM:
        return byPosition();
    default:
        return outcome;
    }
}

} // namespace kuru::follow
