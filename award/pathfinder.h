#pragma once

#include "encounter.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>

// Pathfinder's award: every creature is worth a fixed number of points by its Challenge
// Rating, whatever the party's level, and the characters share the total equally. The
// party's level matters only to leave out creatures far too weak to be a threat.
namespace award::pathfinder {

struct ChallengeRatingXp {
    ChallengeRating challengeRating;
    qint64 xp = 0;
};

// The Total XP a creature of each Challenge Rating is worth, lowest rating first. There is
// no 1/10 in these rules, and nothing above 25.
inline constexpr std::array<ChallengeRatingXp, 30> totalXpTable{{
    {{1, 8}, 50},      {{1, 6}, 65},      {{1, 4}, 100},     {{1, 3}, 135},      {{1, 2}, 200},
    {{1, 1}, 400},     {{2, 1}, 600},     {{3, 1}, 800},     {{4, 1}, 1200},     {{5, 1}, 1600},
    {{6, 1}, 2400},    {{7, 1}, 3200},    {{8, 1}, 4800},    {{9, 1}, 6400},     {{10, 1}, 9600},
    {{11, 1}, 12800},  {{12, 1}, 19200},  {{13, 1}, 25600},  {{14, 1}, 38400},   {{15, 1}, 51200},
    {{16, 1}, 76800},  {{17, 1}, 102400}, {{18, 1}, 153600}, {{19, 1}, 204800},  {{20, 1}, 307200},
    {{21, 1}, 409600}, {{22, 1}, 614400}, {{23, 1}, 819200}, {{24, 1}, 1228800}, {{25, 1}, 1638400},
}};

// The highest whole Challenge Rating these rules know.
inline constexpr int highestChallengeRating = totalXpTable.back().challengeRating.rating;

// A group this many Challenge Ratings or more below the average party level gives nothing.
inline constexpr int tooWeakBelow = 10;

// "12" or "1/2" for a Challenge Rating these rules know (1 to 25, 1/2, 1/3, 1/4, 1/6, 1/8);
// none for any other text, 1/10 and 26 included.
std::optional<ChallengeRating> challengeRatingFromText(QStringView text);

// Every Challenge Rating these rules know as text, the whole ones from 1 up, then the
// fractions from 1/2 down; and the fractions alone, "1/2" down to "1/8".
QStringList challengeRatingTexts();
QStringList fractionTexts();

// What one creature of the Challenge Rating is worth; none for a rating these rules do not
// know.
std::optional<qint64> totalXp(ChallengeRating challengeRating);

// The party's average level rounded to the nearest whole number, a half up, then one more
// for six characters or more and one less for three or fewer. It can be 0 (a lone level 1
// character) or 21 (six level 20 characters). The party has at least one character.
int averagePartyLevel(const Party &party);

// Whether a group of the Challenge Rating gives nothing to a party of the average level.
bool tooWeak(ChallengeRating challengeRating, int averagePartyLevel);

// The highest Challenge Rating whose Total XP does not exceed what all the groups are worth
// together, the groups too weak to give anything included; 25 for anything above its
// Total XP. At least one group, every rating one these rules know.
ChallengeRating encounterChallengeRating(const QList<Group> &groups);

struct Award {
    // The award in the same shape as the d20 rules', so that award::awardLine() words it
    // alike:
    // - groups: each group's Total XP times its count, or, when the group is too weak, no
    //   XP and one NoAward::TooWeak entry whose level is the average party level;
    // - total: the sum over the groups that give XP, none when no group does;
    // - each: total divided by the number of characters, truncated, none without a total;
    // - characters: for a party given by each character's level, each character with the
    //   same share as `each`, in the party's order; empty otherwise;
    // - encounterLevel: always none; these rules rate the encounter by encounterChallengeRating.
    EncounterAward shares;
    int averagePartyLevel = 1;
    ChallengeRating encounterChallengeRating;
};

// A story award: twice the Total XP of a creature whose Challenge Rating equals the party's
// average party level, divided among the characters as an award is (truncated). An average
// party level below 1 takes CR 1 and one above 25 takes CR 25, the nearest whole ratings.
struct StoryAward {
    int averagePartyLevel = 1;
    ChallengeRating challengeRating;
    qint64 total = 0;
    qint64 each = 0;
};

// At least one character; throws std::invalid_argument for a party without one.
StoryAward storyAward(const Party &party);

// The award for a party against one or several groups. At least one group, every count 1 or
// more. Throws std::invalid_argument for a Challenge Rating these rules do not know. Outside
// award/, use awardFor(Rules, …) in rules.h, which chooses the rules.
Award awardFor(const Party &party, const QList<Group> &groups);

} // namespace award::pathfinder
