#pragma once

#include "campaign.h"
#include "schema.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <functional>
#include <optional>

class QSqlError;

// What Campaign keeps behind its public face, and the pieces its files share. Each file of
// the ledger holds one concern: campaign.cpp the object, opening.cpp the connection and the
// file's mark, checking.cpp the check of every row, transactions.cpp readings and changes,
// standings.cpp the party and the settings as the file holds them, roster.cpp the changes to
// who is in the party, sharing.cpp awards and grants, entrywriting.cpp the rows of an entry,
// undoredo.cpp undo and redo, logreading.cpp the log, settingschange.cpp the settings,
// plans.cpp the plans.
namespace ledger {

Error badInput(const QString &message);

// The folder of the campaign a user has without naming one: the one folder the first change
// of a campaign may make.
QString dataFolder();

std::optional<EntryKind> entryKindFromName(const QString &name);

// The largest XP one share of a file may hold, and the largest total: far beyond any award
// or grant the ledger gives, and far enough below qint64's limit that no sum of them overflows.
inline constexpr qint64 largestShare = 1'000'000'000'000;
inline constexpr qint64 largestTotal = 1'000'000'000'000'000;

// An integer read from a file, when it is one within the bounds: SQLite keeps whatever a
// program stored in a column, text or a real number included.
std::optional<qint64> storedInteger(const QVariant &value, qint64 lowest, qint64 highest);

// A time, a note and a name read from a file, when each is one the ledger could have
// written: the readings and the check of the whole file hold them to the same rules.
std::optional<QDateTime> storedTime(const QVariant &value);
std::optional<QString> storedNote(const QVariant &value);
std::optional<QString> storedName(const QVariant &value);

// Far above any Encounter Level the rules give, which a file's may not pass.
inline constexpr int highestEncounterLevel = 100;

// An award's record of what it was for, read from a file, and each of its groups, when they
// are ones the ledger could have written under the rules.
struct StoredEncounter {
    award::Rules rules = award::Rules::D20;
    std::optional<int> encounterLevel;
    std::optional<award::ChallengeRating> encounterChallengeRating;
};
std::optional<StoredEncounter> storedEncounter(const QVariant &rules,
                                               const QVariant &encounterLevel,
                                               const QVariant &encounterChallengeRating);
std::optional<FoughtGroup> storedGroup(award::Rules rules, const QVariant &challengeRating,
                                       const QVariant &creatures, const QVariant &name);

// A group of an award or a plan, refused with Error::BadInput unless its count is 1 to
// award::mostCreatures and its Challenge Rating one the rules know.
void checkGroup(award::Rules rules, const award::Group &group);

// A plan as the file keeps it, with the number that identifies it.
struct StoredPlan {
    qint64 id = 0;
    Plan plan;
};

// A character as the entries make them, with the number that identifies them.
struct Member {
    qint64 id = 0;
    QString name;
    int level = 1;
    qint64 xp = 0;
    bool inParty = true;
};

struct State {
    QList<Member> members;
    Settings settings;

    // Error::BadInput when no character has the name, whatever its case.
    const Member &named(const QString &given) const;
    // Error::BadInput when a character other than `except` has the name.
    void checkNameIsFree(const QString &name, qint64 except = 0) const;
};

Character characterOf(const Member &member, award::Advancement advancement);

// A share that is about to be written, with the character it belongs to.
struct NewShare {
    const Member *member = nullptr;
    QString name;
    int level = 1;
    qint64 xp = 0;
    qint64 withheld = 0;
    bool inParty = true;
    bool stoppedAtZero = false;
};

NewShare unchanged(const Member &member);

struct Campaign::Private {
    QString path;
    QString connection;
    QSqlDatabase database;
    bool exists = false;
    bool readOnly = false;
    int version = schema::currentVersion;
    qint64 dataVersion = -1;
    // The data_version at which the file was last found whole: when it was opened and
    // checked, or vouched for. A commit by anyone else moves data_version on, and the file
    // is then no longer known whole until it is checked again.
    qint64 wholeAt = -1;
    // The last reading of the party and settings, kept while the file is as it was then:
    // opening the window asks for it several times (the party table, each preview), and an
    // older file's reading sums every share of the log. SQLite's data_version tells a commit
    // by any other connection, never one by this connection, so this object counts its own
    // attempted changes, committed or rolled back, too.
    struct KeptReading {
        State state;
        qint64 dataVersion = 0;
        quint64 ownChanges = 0;
    };
    std::optional<KeptReading> kept;
    quint64 ownChanges = 0;
    // How deep the readings under way are nested: the outermost holds the read transaction.
    mutable int readings = 0;
    // Set by a change that finds nothing to write: its transaction is rolled back, so that
    // the file stays as it was, not even upgraded, and a campaign not made yet is not made.
    bool nothingToWrite = false;

    ~Private();

    // opening.cpp
    void forgetReading();
    QString fileName() const;
    Error fileProblem(const QString &what) const;
    Error fileProblem(const QSqlError &error) const;
    // A file whose tables are ours but whose rows the ledger could not have written: someone
    // edited it, or it is damaged. Nothing of it is used.
    Error brokenRules(const QString &what) const;
    QSqlQuery prepared(const QString &sql) const;
    void run(QSqlQuery &query) const;
    void run(const QString &sql) const;
    QVariant single(const QString &sql) const;
    void detach();
    void connect(const QString &file, bool asReadOnly);
    void attach();
    bool carriesOurMark() const;

    // checking.cpp
    // Inside a transaction: the file checked whole (SQLite's integrity check, the tables,
    // every row) unless it is known whole in this very state.
    void checkWhole();
    // Inside a transaction: checks the file again when anyone else has committed to it since
    // it was last found whole.
    void ensureWhole();
    // Takes the version another program may have upgraded the file to meanwhile.
    void followVersion();
    void checkSchema();
    void checkRows() const;

    // transactions.cpp
    void upgradeWithinChange();
    void leaveWriteAheadLogging() const;
    void rollback() const;
    void reading(const std::function<void(const State &)> &read);
    void snapshot(const std::function<void()> &read) const;
    void changing(const std::function<void(const State &)> &change);
    void rememberOwnChange(qint64 ours);
    void creating(const std::function<void(const State &)> &change);

    // standings.cpp
    State loadState(bool withMembers = true) const;
    QList<Member> loadMembers() const;
    Settings loadSettings() const;

    // entrywriting.cpp
    // Writes the change's entry and notes in its outcome what was written.
    void record(Outcome &outcome, EntryKind kind, const QString &note,
                const QList<NewShare> &shares);
    qint64 writeEntry(EntryKind kind, const QString &note, const QList<NewShare> &shares,
                      qint64 target = 0);
    // What the award written as the entry was for: its rules and rating from the outcome,
    // and its groups.
    void writeFought(qint64 entry, const Outcome &outcome, const QList<FoughtGroup> &groups);
    QSqlQuery preparedStanding() const;

    // undoredo.cpp
    Entry setUndone(const QString &target, bool undone);
    void restand(qint64 entry, int sign);

    // logreading.cpp
    QList<Entry> entries(qint64 offset, qint64 limit) const;
    QList<Entry> entriesBefore(qint64 before, qint64 limit) const;
    QList<Entry> entriesAfter(qint64 after, qint64 limit) const;
    Entry entryNumbered(qint64 number) const;
    QList<Entry> entriesOf(QSqlQuery &query) const;
    // The page's awards' records of what they were for, from a file that keeps them.
    void readFought(QList<Entry> &page) const;

    // sharing.cpp
    struct Planned {
        Outcome outcome;
        QList<NewShare> shares;
        QString note;
        // What the award is for, and the plan it fights, if any (its id).
        QList<FoughtGroup> fought;
        qint64 plan = 0;
    };
    QList<const Member *> sharers(const State &state, const Sharers &chosen) const;
    QList<NewShare> given(const State &state, const QList<const Member *> &members,
                          const QList<qint64> &xp) const;
    Outcome outcomeOf(const State &state, const QList<NewShare> &shares) const;
    Planned planAward(const State &state, const AwardRequest &request) const;
    Planned planGrant(const State &state, const GrantRequest &request) const;

    // plans.cpp
    // Every plan of the file, in the order they were made, each row held to the rules a plan
    // is written by; none in a file older than the plans.
    QList<StoredPlan> loadPlans() const;
    // The plan of that name, whatever its case; Error::BadInput when there is none.
    StoredPlan planNamed(const QString &name) const;
    void markFought(qint64 plan, qint64 entry);
};

} // namespace ledger
