#include "word_deck.h"

#include "backups.h"
#include "lock_file.h"
#include "name_rules.h"
#include "question_cycle.h"
#include "records.h"
#include "study_history.h"
#include "text.h"
#include "toolkit.h"
#include "word_list.h"

namespace kuru::drill {

namespace {

const QString kErrorTitle = QStringLiteral("エラー");

} // namespace

WordDeck::WordDeck(DrillData& data, DrillSettings& settings, Toolkit& toolkit, DrillView& view, QuestionCycle& cycle)
    : m_data(data)
    , m_settings(settings)
    , m_toolkit(toolkit)
    , m_view(view)
    , m_cycle(cycle)
    , m_saver(data)
{
}

WordDeck::~WordDeck() = default;

QString WordDeck::wordListName() const
{
    return wordListFileName(m_settings.SetName);
}

QString WordDeck::progressLogName() const
{
    return drill::progressLogName(m_settings.UserName, m_settings.SetIndex);
}

bool WordDeck::load()
{
    m_data.DeckLoaded = false;
    // Names become file names; one that could leave the working folder never reaches the disk.
    if (!isSafeNamePart(m_settings.SetName))
        return refuse(refusedSetNameText(m_settings.SetName));
    if (!isSafeNamePart(m_settings.UserName))
        return refuse(refusedUserNameText(m_settings.UserName));
    // Two copies drilling one user's set would make two sets of levels that cannot be merged.
    m_setLock = std::make_unique<LockFile>(progressLogName());
    if (!m_setLock->tryLock(500) && m_setLock->heldByAnother())
        return refuse(QStringLiteral("%1さんは、ほかのクルミナさんでこの問題「%2」を学習中です。\n"
                                     "同じ問題を二か所で同時に学習すると記録が失われるため、ここでは開けません。"
                                     "あちらを終了してから選んでください。\n"
                                     "（あちらが強制終了していたときは、%3秒ほどたってからもう一度選んでください。）")
                          .arg(m_settings.UserName, m_settings.SetName)
                          .arg(LockFile::StaleMs / 1000));
    m_setLock->keepFresh();

    m_toolkit.seedRandom();

    if (m_settings.TimeOption == 1 || m_settings.TimeOption == 2) {
        m_data.MinutesLeft = m_settings.TimeOption == 1 ? 5 : 10;
        m_view.showTimeText(timeText(m_data.MinutesLeft));
        m_view.setMinuteTimer(true);
    } else {
        // Anything but five or ten minutes is taken as unlimited.
        m_view.setMinuteTimer(false);
    }

    m_view.disableLevelButtons();

    WordListReader list;
    int openFailure = 0;
    runStep([&] {
        try {
            list.open(m_settings.SetName);
        } catch (const FileFailure& failed) {
            if (failed.number != failure::FileNotFound && failed.number != failure::BadFileFormat)
                throw;
            openFailure = failed.number;
        }
    });
    // Nothing provides for an absent word list; saying so and staying in the set selection
    // keeps the learner's logs untouched.
    if (openFailure)
        return refuse(wordListTrouble(wordListName(), openFailure));
    // Past the deck's 501 entries the reader fails with 9, which takes the unexpected-failure path.
    int i = 0;
    while (!list.atEnd()) {
        runStep([&] { m_data.Words[i] = list.readWord(); });
        runStep([&] { m_data.Meanings[i] = list.readMeaning(); });
        m_data.Pending[i] = true;
        ++i;
    }
    runStep([&] { list.close(); });
    // One word cannot be drawn against and gives no rate (it divides by LastIndex), so such a
    // list is refused before any log is made for it.
    if (i - 1 < 1)
        return refuse(QStringLiteral("問題ファイル「%1」には単語が２つ以上必要です。").arg(wordListName()));

    m_view.setCaption(m_settings.SetName);
    m_settings.LevelThreshold = 2;
    m_settings.FilterOn = false;
    m_data.AutoMode = true;
    m_settings.LastIndex = qint16(i - 1);
    m_settings.RangeEnd = m_settings.LastIndex;

    m_view.showLamps(0);

    readProgressLog();
    m_data.Session = StudySession { HistoryClock::now() };
    m_data.DeckLoaded = true;
    m_saver.start(progressLogName(), m_settings.LastIndex);

    runStep([&] { m_cycle.NextQuestion(); });
    return true;
}

void WordDeck::readProgressLog()
{
    RecordReader log;
    bool created = false;
    runStep([&] {
        try {
            log.open(progressLogName());
        } catch (const FileFailure& failed) {
            // Created once only: a log that is still missing after that is a real fault.
            if (failed.number != failure::FileNotFound || created)
                throw;
            m_toolkit.messageBox(QStringLiteral("ファイルがありません新規作成します｡"), Buttons::Ok, Icon::Information,
                QStringLiteral("新規作成"));
            createProgressLog();
            created = true;
            log.open(progressLogName());
        }
    });
    // A log shorter than its list (words added while no record of the list was kept) would
    // otherwise fail with 62 and lock the learner out: the missing words are new words, and the
    // next save completes the log.
    for (int i = 0; i <= m_settings.LastIndex; ++i)
        runStep([&] { m_data.Levels[i] = log.atEnd() ? qint16(2) : log.readInt16(); });
    runStep([&] { log.close(); });
}

void WordDeck::createProgressLog()
{
    try {
        Backups::keep(progressLogName());
        RecordWriter writer;
        writer.create(progressLogName());
        for (int i = 0; i <= m_settings.LastIndex; ++i) {
            m_data.Levels[i] = 2;
            writer.writeRecord({ qint16(2) });
        }
        writer.close();
    } catch (const FileFailure& failed) {
        // No dialog of the load covers this; name the file so the learner can look at its folder.
        m_toolkit.messageBox(
            QStringLiteral("進捗ファイル「%1」を作成できません。(%2)").arg(progressLogName()).arg(failed.number),
            Buttons::Ok, Icon::Critical, kErrorTitle);
        ForceQuit();
    }
}

void WordDeck::unload()
{
    if (!m_data.DeckLoaded)
        return;
    // Months of levels live in this file: the version from before the window opened is kept first,
    // unless a save in between already did. Whether that copy could be made does not matter here.
    if (!m_saver.stop())
        Backups::keep(progressLogName());
    RecordWriter log;
    runStep([&] { log.create(progressLogName()); });
    for (int i = 0; i <= m_settings.LastIndex; ++i)
        runStep([&] { log.writeRecord({ m_data.Levels[i] }); });
    runStep([&] { log.close(); });
    recordHistory();

    m_settings.Achievement = m_cycle.AchievementRate();
    m_data.CurrentIndex = 0;
    m_data.Answered = 0;
    m_settings.LastIndex = 0;
    m_data.Excluded = 0;
    m_data.DeckLoaded = false;
    m_setLock.reset();
}

void WordDeck::recordHistory()
{
    // The history only pictures the drill: a failure is noted for its window and the close goes on.
    const QString name = historyFileName(m_settings.UserName, m_settings.SetIndex);
    try {
        StudyHistory::append(name, closingRecord(m_data.Session, m_data, m_settings.LastIndex, HistoryClock::now()));
        m_data.HistoryTrouble.clear();
    } catch (const FileFailure& failed) {
        m_data.HistoryTrouble
            = QStringLiteral("学習の記録「%1」に書き込めませんでした。(%2)").arg(name).arg(failed.number);
    }
}

void WordDeck::ForceQuit()
{
    m_toolkit.messageBox(
        QStringLiteral("クルミナさんを強制終了します。"), Buttons::Ok, Icon::Critical, QStringLiteral("ごきげんよう"));
    m_toolkit.endNow();
    Q_UNREACHABLE(); // endNow never returns; the virtual call hides that from the compiler
}

void WordDeck::runStep(const std::function<void()>& step)
{
    for (;;) {
        try {
            step();
            return;
        } catch (const FileFailure& failed) {
            if (failed.number == failure::PermissionDenied || failed.number == failure::DiskNotReady) {
                const QString text = failed.number == failure::PermissionDenied
                    ? QStringLiteral("ファイルが書き込み禁止です。")
                    : QStringLiteral("ディスクがありません");
                if (m_toolkit.messageBox(text, Buttons::RetryCancel, Icon::Critical, kErrorTitle) == Answer::Retry)
                    continue;
                ForceQuit();
            }
            m_toolkit.messageBox(QStringLiteral("予期せぬエラーが発生！！") + QString::number(failed.number),
                Buttons::Ok, Icon::Critical, kErrorTitle);
            ForceQuit();
        }
    }
}

bool WordDeck::refuse(const QString& message)
{
    m_setLock.reset();
    m_toolkit.messageBox(message, Buttons::Ok, Icon::Critical, kErrorTitle);
    return false;
}

QString timeText(qint16 minutes)
{
    return QStringLiteral("あと") + QString::number(minutes) + QStringLiteral("分");
}

} // namespace kuru::drill
