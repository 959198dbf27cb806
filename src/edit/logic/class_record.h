// The class as the working folder holds it: every learner of "ログイン.txt" against every set of
// "問題.txt", with each learner's levels and history of each set. Read with the drill's own readers,
// once per refresh, and never written: learners go on drilling while the teacher looks.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <atomic>
#include <optional>
#include <vector>

namespace kuru::drill {
struct HistoryRecord;
}

namespace kuru::edit {

// The days the teacher looks at, both ends included; an invalid date leaves its end open.
struct Period {
    QDate since;
    QDate until;
    bool holds(const QDate& date) const;
    bool operator==(const Period&) const = default;
};

// A local date and time as one number that orders as they do: milliseconds of the wall clock since
// the start of the Julian day count. A history holds many closes, and the local time zone's
// conversion (which glibc follows with a look at the zone's file every time) would cost more than
// reading them; only what is drawn is converted (wallClockToDateTime).
qint64 wallClock(const QDate& date, const QTime& time);
QDateTime wallClockToDateTime(qint64 wallClockMs);

// What histories say about study within the period.
struct StudyFigures {
    qint64 minutes = 0;
    qint64 answers = 0;
    int sessions = 0;
    qint64 lastClose = -1; // wall clock of the latest close in the period; -1 when there was none

    QDateTime last() const; // invalid when there was none
    void add(const drill::HistoryRecord& record);
    void add(const StudyFigures& other);
};

// One close of the drill window, as the class's rate line needs it.
struct RatePoint {
    qint64 wallClockMs; // of the close
    qint16 rate;
};

// One learner in one set.
struct LearnerSet {
    enum class State { NeverDrilled, Drilled, Unreadable };
    State state = State::NeverDrilled;
    // Records 0.. of the set's word list, as the drill loads them: a log shorter than its list gives
    // the missing words level 2, a longer one is cut to the list. Empty unless Drilled.
    std::vector<qint16> levels;
    // False for a log written against an older version of the words that can no longer be carried to
    // the newest: its levels are the log's own, which give its rate but belong to no known word.
    bool byWord = true;
    StudyFigures study;
    QList<RatePoint> rates; // the closes in the period, oldest first
    std::optional<qint16> rateBefore; // the rate at the last close before the period
};

// One set of the problem list with its word list (record 0, the heading, included).
struct ClassSet {
    QString name;
    qint16 place = 0; // its place in "問題.txt", as in the learners' file names
    QStringList words;
    QStringList meanings;
    bool listRead = false; // false: the word list could not be read, the levels are the logs' own
};

struct ClassRecord {
    QStringList learners;
    QList<ClassSet> sets;
    Period period;
    std::vector<LearnerSet> cells; // learner by learner, every set in each
    // The files that could not be used, each named once, for the line below the table.
    QStringList troubles;
    bool learnersRead = false; // "ログイン.txt" could be read
    bool setsRead = false; // "問題.txt" could be read

    const LearnerSet& cell(int learner, int set) const
    {
        return cells[size_t(learner) * size_t(sets.size()) + size_t(set)];
    }
    LearnerSet& cell(int learner, int set) { return cells[size_t(learner) * size_t(sets.size()) + size_t(set)]; }
};

// Shared with a read on another thread: how far it has come, and a request to give up.
struct ReadProgress {
    std::atomic<int> done { 0 };
    std::atomic<int> total { 0 };
    std::atomic<bool> stop { false };
};

// Reads the working folder: every file once, through the bounded readers that refuse pipes, other
// accounts' links and oversized files without waiting, and under no lock, since every file is
// replaced whole and a read sees either the old or the new one. A learner's files of a set are read
// where they stand while a follow-up waits for his drilling copy, his log carried from the words it
// was written against (class_files.h). What cannot be read is skipped and named in `troubles`;
// nothing throws. A learner listed twice is one row. A stopped read returns what it had.
ClassRecord readClass(const Period& period, ReadProgress* progress = nullptr);

} // namespace kuru::edit
