#include "word_deck.h"

#include "file_steps.h"
#include "levels.h"
#include "lock_file.h"
#include "name_rules.h"
#include "records.h"
#include "shared_folder.h"
#include "study_history.h"
#include "text.h"
#include "toolkit.h"
#include "word_list.h"

namespace kuru::drill {

namespace {

const QString kErrorTitle = QStringLiteral("エラー");

} // namespace

WordDeck::WordDeck(DrillData& data, DrillSettings& settings, Toolkit& toolkit, DrillView& view)
    : m_words(data)
    , m_levels(data.Levels)
    , m_settings(settings)
    , m_toolkit(toolkit)
    , m_view(view)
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

QString WordDeck::historyName() const
{
    return historyFileName(m_settings.UserName, m_settings.SetIndex);
}

int WordDeck::lastIndex() const
{
    return m_settings.LastIndex;
}

bool WordDeck::takeSet()
{
    m_words.DeckLoaded = false;
    // Names become file names; one that could leave the working folder never reaches the disk.
    if (!isSafeNamePart(m_settings.SetName))
        return refuse(refusedSetNameText(m_settings.SetName));
    if (!isSafeNamePart(m_settings.UserName))
        return refuse(refusedUserNameText(m_settings.UserName));
    // Two copies drilling one user's set would make two sets of levels that cannot be merged.
    m_setLock = std::make_unique<LockFile>(progressLogName());
    const bool locked = m_setLock->tryLock(LockFile::OpenWaitMs);
    if (!locked && m_setLock->blocked())
        return refuse(m_setLock->blockedText());
    if (!locked && m_setLock->heldByAnother())
        return refuse(heldElsewhereText());
    m_setLock->keepFresh();
    // A log that is a pipe, a huge file or another account's link would fail only after the
    // learner's answers depend on it; it is named now and the set is not opened.
    if (const int refused = refusalOfFile(progressLogName()))
        return refuse(refusedFileText(progressLogName(), refused));
    return true;
}

QString WordDeck::heldElsewhereText() const
{
    return QStringLiteral("%1さんは、ほかのクルミナさんでこの問題「%2」を学習中です。\n"
                          "同じ問題を二か所で同時に学習すると記録が失われるため、ここでは開けません。"
                          "あちらを終了してから選んでください。\n"
                          "（あちらが強制終了していたときは、%3秒ほどたってからもう一度選んでください。）")
        .arg(m_settings.UserName, m_settings.SetName)
        .arg(LockFile::StaleMs / 1000);
}

bool WordDeck::readWords()
{
    // The buttons that move a level wait for the first question to set them.
    m_view.disableLevelButtons();
    WordListReader list;
    // Nothing provides for an absent word list; saying so and staying in the set selection
    // keeps the learner's logs untouched.
    if (const int failure = openWordList(list))
        return refuse(wordListTrouble(wordListName(), failure));
    // Past the deck's 501 entries the reader fails with 9, which takes the unexpected-failure path.
    int i = 0;
    while (!list.atEnd()) {
        runStep([&] { m_words.Words[i] = list.readWord(); });
        runStep([&] { m_words.Meanings[i] = list.readMeaning(); });
        ++i;
    }
    runStep([&] { list.close(); });
    // One word cannot be drawn against and gives no rate (it divides by LastIndex), so such a
    // list is refused before any log is made for it.
    if (i - 1 < 1)
        return refuse(QStringLiteral("問題ファイル「%1」には単語が２つ以上必要です。").arg(wordListName()));
    m_view.setCaption(m_settings.SetName);
    m_settings.LastIndex = qint16(i - 1);
    m_view.showLamps(0);
    return true;
}

int WordDeck::openWordList(WordListReader& list)
{
    int failure = 0;
    runStep([&] {
        try {
            list.open(m_settings.SetName);
        } catch (const FileFailure& failed) {
            if (failed.number != failure::FileNotFound && failed.number != failure::BadFileFormat
                && failed.number != failure::PathFileAccess && failed.number != failure::TooLarge)
                throw;
            failure = failed.number;
        }
    });
    return failure;
}

bool WordDeck::readLevels(Missing missing)
{
    RecordReader log;
    bool found = true;
    runStep([&] {
        try {
            log.open(progressLogName());
        } catch (const FileFailure& failed) {
            // A log that turned out to be a pipe, a folder or too large is named; no retry mends that.
            if (const QString refused = refusedFileText(progressLogName(), failed.number); !refused.isEmpty()) {
                m_toolkit.messageBox(refused, Buttons::Ok, Icon::Critical, kErrorTitle);
                ForceQuit(m_toolkit);
            }
            if (failed.number != failure::FileNotFound || missing == Missing::Fault)
                throw;
            found = false;
        }
    });
    if (!found)
        return false;
    // A log shorter than its list (words added while no record of the list was kept) would
    // otherwise fail with 62 and lock the learner out: the missing words are new words, and the
    // next save completes the log.
    for (int i = 0; i <= m_settings.LastIndex; ++i)
        runStep([&] { m_levels[i] = log.atEnd() ? kNewWordLevel : log.readInt16(); });
    runStep([&] { log.close(); });
    m_words.DeckLoaded = true;
    return true;
}

void WordDeck::unload()
{
    if (!m_words.DeckLoaded)
        return;
    m_settings.LastIndex = 0;
    m_words.DeckLoaded = false;
    m_setLock.reset();
}

LockFile* WordDeck::setLock() const
{
    return m_setLock && m_setLock->isLocked() ? m_setLock.get() : nullptr;
}

void WordDeck::runStep(const std::function<void()>& step)
{
    runFileStep(m_toolkit, step);
}

bool WordDeck::refuse(const QString& message)
{
    m_setLock.reset();
    m_toolkit.messageBox(message, Buttons::Ok, Icon::Critical, kErrorTitle);
    return false;
}

} // namespace kuru::drill
