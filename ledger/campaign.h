#pragma once

#include "advancement.h"
#include "encounter.h"
#include "planner.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QTextStream;

// The party ledger: a campaign file that keeps every change to a party as an entry of its
// log, and the characters' levels and totals derived from those entries. No widget: the
// command line and the ledger window both work through this.
namespace ledger {

// Why an opening, a reading or a change failed. Nothing was changed.
class Error : public std::runtime_error {
public:
    enum class Kind {
        // The caller's input: an unknown or duplicate name, a value out of range, no sharers,
        // a missing note, a level-up that is not ready, nothing to undo or redo.
        BadInput,
        // The file: missing, not a campaign, damaged, newer than this program, not writable,
        // full, or locked by another program for longer than the wait.
        FileProblem,
    };

    Error(Kind kind, const QString &message);

    Kind kind() const { return m_kind; }
    // One line for the user, naming the file where the file is at fault.
    QString message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};

// The longest name, in characters, after trimming.
inline constexpr int longestName = 64;

// The most XP a grant gives each, or takes away as a penalty.
inline constexpr qint64 largestGrant = 100'000'000;

struct Settings {
    // A positive share stops 1 XP short of the character's level + 2; the rest is withheld.
    bool oneLevelAtATime = true;
    award::Rules rules = award::Rules::D20;
    award::Track track = award::Track::Medium;

    award::Advancement advancement() const { return {rules, track}; }

    // What a campaign that switches to the rules starts from: one level at a time on under
    // d20 and off under Pathfinder, whose rules have no such limit; the medium track.
    static Settings forRules(award::Rules rules) {
        return {rules == award::Rules::D20, rules, award::Track::Medium};
    }

    friend bool operator==(const Settings &, const Settings &) = default;
};

// A character as the entries make them now.
struct Character {
    QString name;
    int level = 1;
    qint64 xp = 0;
    // None at level 20.
    std::optional<qint64> nextLevelXp;
    std::optional<qint64> toNextLevel;
    // The level the character's XP makes them ready for; none when not ready.
    std::optional<int> readyFor;
    bool inParty = true;
    // Who they are whatever their name: the number of the entry that added them.
    qint64 id = 0;

    friend bool operator==(const Character &, const Character &) = default;
};

enum class EntryKind { Add, Rename, Leave, Return, Award, Grant, LevelUp, Undo, Redo, Settings };

// "add", "rename", "leave", "return", "award", "grant", "level-up", "undo", "redo",
// "settings": how the log and the exports name the kinds.
QString entryKindName(EntryKind kind);

// What one entry gave one character, as it was given: the level they were then, the XP they
// got and the XP one level at a time held back. An add's share is the starting XP; the
// other changes to a character (rename, leave, return, level-up) show the character with 0 XP.
struct Share {
    QString name;
    int level = 1;
    qint64 xp = 0;
    qint64 withheld = 0;
    // The character's id (Character::id).
    qint64 character = 0;

    friend bool operator==(const Share &, const Share &) = default;
};

// One group of creatures an award was for; the name is empty for a bare Challenge Rating.
struct FoughtGroup {
    award::Group group;
    QString name;

    friend bool operator==(const FoughtGroup &a, const FoughtGroup &b) {
        return a.group.challengeRating == b.group.challengeRating &&
               a.group.count == b.group.count && a.name == b.name;
    }
};

struct Entry {
    // 1 for the campaign's first entry, one more for each entry after it.
    qint64 number = 0;
    // UTC, to the second.
    QDateTime time;
    EntryKind kind = EntryKind::Add;
    // The game master's note for awards and grants; for the other kinds a sentence that says
    // what happened ("Aria joins at level 3").
    QString note;
    bool undone = false;
    QList<Share> shares;
    // What an award was for: the rules it followed, its groups in the order given, and its
    // encounter's rating, the Encounter Level under d20 (none below 1) or the Challenge
    // Rating under Pathfinder. An award made before the campaign file kept them (before
    // version 4 of the file) has no groups and no rating; nor has any other kind of entry.
    award::Rules rules = award::Rules::D20;
    QList<FoughtGroup> groups;
    std::optional<int> encounterLevel;
    std::optional<award::ChallengeRating> encounterChallengeRating;
};

// Who shares an award or a grant: the party (those who have not left), exactly the named
// characters, or the party less the named ones. Names are matched whatever their case.
struct Sharers {
    enum class Mode { Party, Only, Without };
    Mode mode = Mode::Party;
    QStringList names;
};

struct AwardRequest {
    // At least one group, each count 1 or more, every Challenge Rating one the campaign's
    // rules know; or none with a plan.
    QList<award::Group> groups;
    Sharers sharers;
    // May be empty; an award for a plan is noted by the plan's name unless a note is given.
    QString note;
    // The plan the award is for, by its name, whatever its letter case: its groups are the
    // award's, with their creatures' names, and it is fought from then on. Empty for an
    // award of the groups given.
    QString plan;
    // The creature each of the groups is of, by its name, in the same order; empty for a
    // group chosen by its Challenge Rating alone, as are the groups past the list's end.
    QStringList creatures;
};

// An encounter planned for a session to come, kept in the campaign under a name of its own.
struct Plan {
    QString name;
    // The rules it was planned under, and the difficulty it aims at under them.
    award::Rules rules = award::Rules::D20;
    award::planner::Difficulty difficulty = award::planner::Difficulty::Challenging;
    // At least one, in the order given; a group chosen by Challenge Rating has no name.
    QList<FoughtGroup> groups;
    QString note;
    // The award made for it, while that award stands: a plan is fought once, and again only
    // when that award is undone. None while it is still to be fought.
    std::optional<qint64> foughtIn;
};

struct PlanRequest {
    // Held to the rules of a character's name, and unique among the plans whatever its case.
    QString name;
    // At least one, each of 1 to award::mostCreatures creatures of a Challenge Rating the
    // campaign's rules know; a creature's name is held to the rules of a character's.
    QList<FoughtGroup> groups;
    // One of the campaign's rules' difficulties; none for the one that aims at the party's
    // own level (Pathfinder's average, d20's challenging).
    std::optional<award::planner::Difficulty> difficulty;
    // May be empty.
    QString note;
    // The plan this one takes the place of, by its name, whatever its letter case: changed in
    // place, in the list's order, unless it has been fought. Empty for a new plan.
    QString replacing;
};

struct GrantRequest {
    // XP to each sharer, or with split divided among them (truncated); may be negative, but
    // no total goes below 0. Ignored for a story award.
    qint64 xp = 0;
    Sharers sharers;
    bool split = false;
    // Pathfinder only: twice the Total XP of a CR equal to the sharers' average party level,
    // divided among them as an award is.
    bool story = false;
    // Required: a grant says why.
    QString note;
};

// What a change gives, or would give: each sharer's share, their total after it and what
// they are then ready for.
struct ShareOutcome {
    QString name;
    int level = 1;
    qint64 xp = 0;
    qint64 withheld = 0;
    qint64 total = 0;
    std::optional<int> readyFor;
    // A penalty cut short so that the total stopped at 0: xp is less than was asked.
    bool stoppedAtZero = false;

    friend bool operator==(const ShareOutcome &, const ShareOutcome &) = default;
};

struct Outcome {
    // The entry written; 0 for a preview.
    qint64 number = 0;
    QList<ShareOutcome> shares;
    // An award's details: the rules it followed, each group's award and why a group gave
    // a sharer nothing (as award::awardFor and the Pathfinder award give them), and the
    // encounter's rating: its Encounter Level under d20, its CR under Pathfinder.
    award::Rules rules = award::Rules::D20;
    QList<award::GroupAward> groups;
    std::optional<int> encounterLevel;
    std::optional<award::ChallengeRating> encounterChallengeRating;
    // A story award's XP before it is divided.
    qint64 total = 0;
    // The note of the entry written, as the log keeps it ("Aria is now Arya"); empty for a
    // preview.
    QString note;
    // The campaign's settings after the change, or as a preview found them.
    Settings settings;
};

// What a change of settings changes; what it leaves out stays as it is. Naming rules other
// than the campaign's starts from Settings::forRules, then takes the track and one level at
// a time given with them. A track goes with Pathfinder's rules only.
struct SettingsChange {
    std::optional<award::Rules> rules;
    std::optional<award::Track> track;
    std::optional<bool> oneLevelAtATime;
};

enum class ExportFormat { Csv, Json, Markdown };

// One campaign file, open. Every change is one entry written in one transaction that either
// happens whole or not at all; reading is always possible when the file is ours. Not for use
// from several threads; several Campaign objects (and processes) on one file wait for each
// other.
class Campaign {
public:
    // What opening a file that does not exist does.
    enum class Missing {
        // Error::FileProblem, and nothing is created: for reading commands.
        Refuse,
        // An empty campaign that the first change creates on disk.
        CreateOnFirstChange,
    };

    // The file named by the environment variable BRACKENFOLD_CAMPAIGN, else
    // campaign.brackenfold in the user's data folder.
    static QString defaultPath();

    // Opens the campaign at path, checking that it is a campaign file of ours, whole, of a
    // version this program reads. Opening and reading never write to the file: an older
    // version is upgraded by the first change, in that change's transaction. A file that
    // cannot be written opens read-only. Throws Error::FileProblem otherwise, and so does any
    // reading or change that meets rows the ledger could not have written.
    explicit Campaign(const QString &path, Missing missing = Missing::CreateOnFirstChange);
    ~Campaign();
    Campaign(const Campaign &) = delete;
    Campaign &operator=(const Campaign &) = delete;

    QString path() const;
    // False until the first change of a campaign opened on a missing file.
    bool exists() const;
    // When the file cannot be written: every change throws Error::FileProblem.
    bool isReadOnly() const;

    Settings settings() const;
    // The party in the order they joined, then those who have left, in the same order.
    QList<Character> characters() const;

    // The log, oldest first, a page at a time: at most limit entries from the offset-th
    // (counted from 0).
    qint64 entryCount() const;
    QList<Entry> entries(qint64 offset, qint64 limit) const;
    // The newest entries numbered below before, at most limit of them, oldest first: a page
    // back from the newest found by its number, not by counting every entry after it.
    QList<Entry> entriesBefore(qint64 before, qint64 limit) const;
    // The oldest entries numbered above after, at most limit of them: the next page of a log
    // read forward, found by its number, where an offset is every entry before it stepped
    // through again.
    QList<Entry> entriesAfter(qint64 after, qint64 limit) const;

    // What an award or a grant would give now, without writing anything. Throws
    // Error::BadInput as the change itself would.
    Outcome previewAward(const AwardRequest &request) const;
    Outcome previewGrant(const GrantRequest &request) const;

    // The changes. Each writes one entry and returns it, or throws and changes nothing.
    // A name is trimmed, 1 to 64 characters, without control characters, and unique in the
    // campaign whatever its letter case. startingXp defaults to the XP of the level and must
    // be below the XP of level + 2.
    Outcome add(const QString &name, int level, std::optional<qint64> startingXp = {});
    Outcome rename(const QString &name, const QString &newName);
    Outcome leave(const QString &name);
    // Brings back a character who left.
    Outcome comeBack(const QString &name);
    Outcome award(const AwardRequest &request);
    Outcome grant(const GrantRequest &request);
    // One level more when the character is ready, or anyway (milestone play); never past 20.
    Outcome levelUp(const QString &name, bool anyway = false);
    // Marks the last entry not yet undone as undone, and returns that entry as it is now.
    // Error::BadInput when there is nothing to undo.
    Entry undo();
    // Restores the entry undone last, as long as no new entry came after the undo, and
    // returns it. Error::BadInput when there is nothing to redo.
    Entry redo();
    // Reads the settings and writes the change in one transaction; number 0 and nothing
    // written when the settings are already so. Applies from this entry on; earlier entries
    // keep what they gave. Error::BadInput for a track with rules other than Pathfinder's.
    Outcome changeSettings(const SettingsChange &change);

    // The plans, in the order they were made; none in a file older than the plans.
    QList<Plan> plans() const;
    // Keeps a plan under the campaign's rules, or takes one away, in one transaction each,
    // and returns it. Neither is an entry of the log, which undo and redo walk: the log is the
    // party's history and a plan the game master's preparation. An award made for a plan is
    // an entry, and undoing it leaves the plan to be fought again. Error::BadInput for a
    // name already a plan's or no plan's, or a request the rules refuse.
    // A request replacing a plan changes that plan, kept in its place.
    Plan addPlan(const PlanRequest &request);
    Plan removePlan(const QString &name);

    // Whether another connection (another window, a command line) has committed a change
    // since the last call or since opening: cheap enough to ask several times a second.
    bool changedElsewhere();

    // The whole campaign, for a spreadsheet (CSV: one row per share, with the character's id
    // and name now beside the name then, and what an award was for), a script (JSON: one
    // object of the settings, the characters as `ledger show --json` gives them with their
    // ids, and the entries, each award's with its rules, groups and rating) or a forum post
    // (Markdown: the party, then the log with what was fought).
    QString exported(ExportFormat format) const;
    // The same, written to the stream as it is read, so that a long campaign is not held once
    // more as one text; what an error cuts short is for the caller to throw away.
    void exportTo(ExportFormat format, QTextStream &out) const;

    // Runs `read`, and every reading it makes of this campaign, on one state of the file,
    // whatever other programs commit meanwhile: a whole log read a page at a time, an export.
    void readAtOnce(const std::function<void()> &read) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace ledger
