// Fuzzes the drill window's load over any word list and progress log, then its unload: every
// dialog is answered (Cancel where Retry is offered) and the end at once comes back as
// ProgramEnded. Input: two bytes giving the word list's length, the word list, then the log.
// Checks that nothing crashes or hangs, and that a load that went through saves a whole log.
#include "fake_drill_view.h"
#include "fuzz_folder.h"
#include "question_cycle.h"
#include "records.h"
#include "scripted_toolkit.h"
#include "word_deck.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace kuru;
using namespace kuru::drill;

namespace {

using kuru::fuzz::put;
using kuru::fuzz::require;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The saver's and the lock file's timers run in the thread of an application, as in the program.
    static QCoreApplication app(*argc, *argv);
    kuru::fuzz::enterScratchFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::size_t rest = size - 2;
    const std::size_t listSize = std::min<std::size_t>((std::size_t(data[0]) << 8 | data[1]), rest);
    const char* bytes = reinterpret_cast<const char*>(data + 2);
    put(QStringLiteral("Unit1.csv"), QByteArray(bytes, qsizetype(listSize)));
    const QString logName = QStringLiteral("u 0.log");
    QFile::remove(logName);
    if (rest > listSize)
        put(logName, QByteArray(bytes + listSize, qsizetype(rest - listSize)));

    DrillData deckData;
    DrillSettings settings;
    settings.UserName = QStringLiteral("u");
    settings.SetName = QStringLiteral("Unit1");
    settings.SetIndex = 0;
    settings.TimeOption = 1;
    test::ScriptedToolkit toolkit { test::ScriptedToolkit::Answering };
    test::FakeDrillView view;
    QuestionCycle cycle(deckData, settings, toolkit, view);
    WordDeck deck(deckData, settings, toolkit, view);
    kuru::drill::DrillSession session { deckData, settings, deck, cycle, toolkit, view };

    bool loaded = false;
    try {
        loaded = session.load();
    } catch (const ProgramEnded&) {
        return 0;
    }
    if (!loaded)
        return 0;
    require(settings.LastIndex >= 1 && settings.LastIndex < kDeckSize);
    require(deckData.CurrentIndex >= 1 && deckData.CurrentIndex <= settings.LastIndex);
    const int records = settings.LastIndex + 1;
    try {
        session.unload();
    } catch (const ProgramEnded&) {
        std::abort(); // a loaded deck always saves in a healthy folder
    }
    QFile log(logName);
    require(log.open(QIODevice::ReadOnly));
    require(log.readAll().count("\r\n") == records);
    return 0;
}
