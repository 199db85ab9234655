#pragma once

#include "advancement.h"
#include "rules.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Planning an encounter before it is played: the difficulty the game master aims at, what the
// rules allow for it, how the creatures chosen so far rate against the party, the treasure it
// should give and what each character would earn.
//
// Pathfinder aims at a Challenge Rating: the average party level (APL) − 1 for an easy
// encounter, the APL for an average one, + 1, + 2 and + 3 for challenging, hard and epic ones.
// The Total XP of that CR is the encounter's XP budget. A target below CR 1 counts down the
// table's rows (0 is CR 1/2, −1 is CR 1/3), so a lone level 1 character's average encounter is
// worth 200 XP; a target above 25 is held at 25.
//
// d20 aims at an Encounter Level against the party's average level: one below it for an easy
// encounter, the level itself for a challenging one, 2 above for a very difficult one (the
// middle of the 1 to 4 above that the rules call very difficult, and the step Pathfinder calls
// hard) and 5 above for an overpowering one.
namespace award::planner {

// Pathfinder's difficulties are easy, average, challenging, hard and epic; d20's are easy,
// challenging, very difficult and overpowering. Easy and challenging are words both use, for
// different targets.
enum class Difficulty { Easy, Average, Challenging, Hard, Epic, VeryDifficult, Overpowering };

// The rules' difficulties, easiest first.
QList<Difficulty> difficulties(Rules rules);

// "very-difficult", as the command line takes it.
QString difficultyName(Difficulty difficulty);

// "Very difficult", as a sentence or a label begins with it.
QString difficultyText(Difficulty difficulty);

// One of the rules' difficulties by its name; none for any other name, another rules' included.
std::optional<Difficulty> difficultyFromName(QStringView name, Rules rules);

// Pathfinder

// The Challenge Rating the difficulty aims at for the average party level. Throws
// std::invalid_argument for a difficulty of d20's alone.
ChallengeRating budgetChallengeRating(int averagePartyLevel, Difficulty difficulty);

// Its Total XP: what the creatures together may be worth.
qint64 xpBudget(int averagePartyLevel, Difficulty difficulty);

// How an encounter of the Challenge Rating reads against the average party level, in the
// words of the difficulties: below APL − 1 is still easy, above APL + 3 still epic.
Difficulty pathfinderRating(ChallengeRating encounterChallengeRating, int averagePartyLevel);

// The treasure, in gold pieces, that an encounter of the difficulty should give: the Core
// Rulebook's Treasure Values per Encounter for the APL on the track, one APL lower for an
// easy encounter and one, two or three higher for a challenging, hard or epic one, held to
// the table's APL 1 to 20. Throws std::invalid_argument for a difficulty of d20's alone.
qint64 pathfinderTreasure(int averagePartyLevel, Difficulty difficulty, Track track);

// The highest Challenge Rating whose Total XP, added to xp, stays within the budget; none when
// not even CR 1/8 does.
std::optional<ChallengeRating> largestCreatureWithinBudget(qint64 budget, qint64 xp);

// d20

// The Encounter Level the difficulty aims at for the party's average level; 0 stands for below
// 1. Throws std::invalid_argument for a difficulty of Pathfinder's alone.
int targetEncounterLevel(int partyLevel, Difficulty difficulty);

// How an encounter of the Encounter Level (none below 1) reads against the party's level:
// below it easy, at it challenging, 1 to 4 above very difficult, 5 or more above overpowering.
Difficulty d20Rating(std::optional<int> encounterLevel, int partyLevel);

// The treasure, in gold pieces, that an encounter of the Encounter Level should give: the
// d20 rules' Treasure Values per Encounter, held to its Encounter Levels 1 to 20.
qint64 d20Treasure(std::optional<int> encounterLevel);

// The highest Challenge Rating that one more creature of it, added to the groups, keeps the
// Encounter Level at or below the target (an Encounter Level below 1 is at or below 0); none
// when not even CR 1/10 does. The groups may be empty; every rating one d20 knows.
std::optional<ChallengeRating> largestCreatureWithinLevel(int targetEncounterLevel,
                                                          const QList<Group> &groups);

// Both

struct Request {
    Rules rules = Rules::D20;
    // Pathfinder's treasure follows the campaign's track.
    Track track = Track::Medium;
    Party party;
    Difficulty difficulty = Difficulty::Challenging;
    // The creatures chosen so far; may be empty.
    QList<Group> groups;
};

struct Plan {
    // Pathfinder's average party level, or d20's party level (award::averageLevel()).
    int partyLevel = 1;
    // What the difficulty aims at: under Pathfinder a Challenge Rating and its Total XP, the
    // budget; under d20 an Encounter Level, 0 for below 1. The other rules' are none.
    std::optional<ChallengeRating> budgetChallengeRating;
    std::optional<qint64> xpBudget;
    std::optional<int> targetEncounterLevel;
    // Pathfinder: what the creatures chosen are worth together, too weak ones included (0
    // without creatures). None under d20, whose award depends on each character's level.
    std::optional<qint64> xp;
    // How the encounter as it stands reads; none without creatures.
    std::optional<Difficulty> rating;
    // In gold pieces: for the encounter as it stands (Pathfinder by its rating, d20 by its
    // Encounter Level), or, without creatures, for the difficulty aimed at.
    qint64 treasure = 0;
    // The highest Challenge Rating one more creature may have and keep the encounter within
    // what the difficulty aims at; none when nothing more fits.
    std::optional<ChallengeRating> largestCreature;
    // What awarding the encounter as it stands would give (awardFor(Rules, …)); none without
    // creatures.
    std::optional<EncounterResult> award;
};

// Throws std::invalid_argument for a difficulty that is not one of the rules', and for what
// awardFor(Rules, …) refuses, an empty list of groups aside.
Plan plan(const Request &request);

} // namespace award::planner
