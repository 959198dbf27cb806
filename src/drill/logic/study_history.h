// A learner's history of one set: one record at every close of the drill window, kept beside the
// progress log, and the figures the history window draws from the histories and the logs.
// Only Qt Core: the window turns these figures into charts and tables.
#pragma once

#include "set_files.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QtGlobal>

#include <array>
#include <functional>

namespace kuru::drill {

struct DrillData;

inline constexpr int kHistoryLevels = 5;

// One close of the drill window.
struct HistoryRecord {
    QDate date; // local date and time of the close, to the second
    QTime time;
    qint32 minutesOpen = 0; // whole minutes the window was open
    qint32 answers = 0; // YES and NO given while it was open
    qint32 yes = 0;
    qint16 rate = 0; // the achievement rate at the close
    std::array<qint32, kHistoryLevels> wordsAtLevel {}; // words asked at levels 1 to 5 (not the heading)

    bool operator==(const HistoryRecord&) const = default;
};

// What one opening of the drill window has done so far; the deck starts it, the answers count in it.
struct StudySession {
    QDateTime openedAt;
    qint32 answers = 0;
    qint32 yes = 0;
};

// The clock the history reads, replaceable so that tests get fixed times.
class HistoryClock {
public:
    static QDateTime now();
    static void set(std::function<QDateTime()> clock); // an empty function restores the real clock
};

// "<user> <n>.hst", named as the progress log is (set_files.h).
using kuru::historyFileName;

// The record of a close: the session's figures and the levels of the words asked, 1..lastIndex.
HistoryRecord closingRecord(
    const StudySession& session, const DrillData& data, qint16 lastIndex, const QDateTime& closedAt);

// A history as read: the well-formed records in file order, how many lines were skipped as damaged,
// and, when the file could not be read at all, a message saying so (then there are no records).
struct HistoryRead {
    QList<HistoryRecord> records;
    int skipped = 0;
    QString trouble;
    int failure = 0; // the failure number behind the trouble; 53 for a missing file
};

// The history file of one user and set. A record is one line:
//   "YYYY/MM/DD hh:mm:ss",minutes,answers,yes,rate,level1,level2,level3,level4,level5
class StudyHistory {
public:
    // A missing file is an empty history; a damaged line is skipped and counted, never fatal.
    static HistoryRead read(const QString& fileName);
    // The same reading with each record handed to `each` in file order instead of kept, for a reader
    // of a school's histories that keeps only what it counts. The file is read whole before the first
    // record goes out, so a file that cannot be read gives none.
    static HistoryRead scan(const QString& fileName, const std::function<void(const HistoryRecord&)>& each);
    // The old records and the new one, written whole through the atomic replace under a lock file,
    // so a second copy of the program cannot lose a record. A history that exists but cannot be read
    // is left as it is. Throws FileFailure, or LockBlocked when a folder stands in its lock's place.
    static void append(const QString& fileName, const HistoryRecord& record);

    // One line of the file as it holds it (Shift_JIS, without its line end), or false for a damaged line.
    static bool parseLine(QByteArrayView line, HistoryRecord* record);
};

// How far a learner has come in one set of the problem list, from its progress log.
struct SetProgress {
    enum class State { NeverDrilled, Drilled, Unreadable };
    QString name;
    qint16 index = 0; // its place in the problem list, as in the log's name
    State state = State::NeverDrilled;
    qint16 rate = 0;
};
QList<SetProgress> setProgress(const QString& userName, const QStringList& sets);

// The rate line of a history: x in milliseconds since the epoch, y the rate. A long history is
// thinned to at most maxPoints evenly spread records, always keeping the first and the last.
QList<QPointF> rateLine(const QList<HistoryRecord>& records, int maxPoints = 500);

// The latest `count` records, oldest first, for the words-per-level bars.
QList<HistoryRecord> latestRecords(const QList<HistoryRecord>& records, int count = 10);

// A record's date and time as written in the file, "YYYY/MM/DD hh:mm:ss".
QString closedAtText(const HistoryRecord& record);

} // namespace kuru::drill
