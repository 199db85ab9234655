#pragma once

#include "award.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <span>

// The award for an encounter beyond what the window's sliders can say: several groups of
// creatures, Challenge Ratings below 1, characters of different levels, and the Encounter
// Level of the creatures. The window's own case gives what the window gives.
namespace award {

// The award table, one cell per line as tableLine() numbers them.
using Table = std::span<const QStringView, tableLines>;

// The Challenge Ratings below 1 that the rules know are 1/n for these n.
inline constexpr std::array<int, 6> fractionDenominators{2, 3, 4, 6, 8, 10};

// A whole Challenge Rating 1 to 20 (denominator 1), or 1/denominator (rating 1).
struct ChallengeRating {
    int rating = 1;
    int denominator = 1;

    friend bool operator==(const ChallengeRating &, const ChallengeRating &) = default;
};

// "12" or "1/2"; none for any other text, a whole rating outside 1 to 20 included.
std::optional<ChallengeRating> challengeRatingFromText(QStringView text);
QString challengeRatingText(ChallengeRating challengeRating);

// Every Challenge Rating as text, the whole ones from 1 up, then the fractions from 1/2 down.
QStringList challengeRatingTexts();

// The fractions as text, "1/2" down to "1/10".
QStringList fractionTexts();

struct Group {
    ChallengeRating challengeRating;
    int count = 1;
};

// "2 creatures of CR 12", "1 creature of CR 1/2"
QString creaturesText(const Group &group);

// Either the players share one award at the party's average level, or, when levels is not
// empty, each character's award comes from the table at their own level.
struct Party {
    int players = 1;
    int level = 1;
    QList<int> levels;

    bool byCharacter() const { return !levels.isEmpty(); }
    int size() const { return byCharacter() ? int(levels.size()) : players; }
};

// Whether the rules can rate the party: at least one character, each of level 1 to 20.
bool rateable(const Party &party);

// The party's average level: the level it was given at, or the characters' levels averaged and
// rounded to the nearest whole number, a half up.
int averageLevel(const Party &party);

// The two markers a cell may hold instead of an award.
enum class NoAward { TooStrong, TooWeak };

// "too strong" or "too weak": why a group gives no award, as the messages say it.
QString noAwardText(NoAward reason);

struct LevelWithoutAward {
    int level = 1;
    NoAward reason = NoAward::TooStrong;
};

struct GroupAward {
    // What the group adds to the total, truncated; none when it gives no award at any level.
    std::optional<qint64> xp;
    // The levels of the party at which it gives none, each once, in the party's order.
    QList<LevelWithoutAward> withoutAward;
};

struct CharacterAward {
    int level = 1;
    std::optional<qint64> xp;
};

struct EncounterAward {
    QList<GroupAward> groups;
    // None when no group gives an award.
    std::optional<qint64> total;
    // The players' share when they share one award at the average level.
    std::optional<qint64> each;
    // Each character's award when it comes from their own level, in the party's order.
    QList<CharacterAward> characters;
    // None below 1.
    std::optional<int> encounterLevel;
};

// The d20 rules' own calculation, on a table given. Every level 1 to 20, every count 1 or
// more, at least one group. Throws std::invalid_argument for a cell that is neither a marker
// nor a decimal number. Outside award/, use awardFor(Rules, …) in rules.h, which chooses the
// rules and the table.
EncounterAward awardFor(const Party &party, const QList<Group> &groups, Table table);

// The Encounter Level of the creatures; none below 1.
std::optional<int> encounterLevel(const QList<Group> &groups);

// The award as one line: the window's copied line when the case is the window's.
QString awardLine(const Party &party, const QList<Group> &groups, const EncounterAward &award);

} // namespace award
