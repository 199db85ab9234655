#pragma once

#include "encounter.h"
#include "pathfinder.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace award {

// The experience rules an award follows: the d20 award table, or Pathfinder's Total XP by
// Challenge Rating (award/pathfinder.h).
enum class Rules { D20, Pathfinder };

// "d20" or "pathfinder": the rules by the names users give them, as in --rules pathfinder.
QString rulesName(Rules rules);
std::optional<Rules> rulesFromName(QStringView name);

// A Challenge Rating in the rules' own range: 1 to 20 or 1/2 to 1/10 for d20, 1 to 25 or
// 1/2 to 1/8 for Pathfinder; none for any other text.
std::optional<ChallengeRating> challengeRatingFromText(QStringView text, Rules rules);

// The highest whole Challenge Rating the rules know: 20 for d20, 25 for Pathfinder.
int highestChallengeRating(Rules rules);

// Every Challenge Rating the rules know as text, the whole ones from 1 up, then the fractions
// from 1/2 down; and the fractions alone.
QStringList challengeRatingTexts(Rules rules);
QStringList fractionTexts(Rules rules);

// An encounter's award under either rules, in the one shape both give.
struct EncounterResult {
    Rules rules = Rules::D20;
    // Each group's award, the total, and the players' share or each character's, as
    // award/encounter.h describes them. Under Pathfinder every character's share is the same
    // and a group gives nothing only when it is too weak for the average party level.
    EncounterAward shares;
    // The encounter's rating: under d20 its Encounter Level, none below 1 (as
    // shares.encounterLevel); under Pathfinder its Challenge Rating. The other one is none.
    std::optional<int> encounterLevel;
    std::optional<ChallengeRating> encounterChallengeRating;
    // Under Pathfinder the average party level, adjusted for the party's size, by which groups
    // are too weak to give anything; under d20 the party's average level (averageLevel()).
    int averagePartyLevel = 1;
};

// The award for a party against one or several groups under the rules, d20's from the stored
// award table. The one way in for the rooms outside award/. Throws std::invalid_argument for
// what the rules cannot rate: no group, a count below 1, a Challenge Rating the rules do not
// know, a party without a character or with a level outside 1 to 20.
EncounterResult awardFor(Rules rules, const Party &party, const QList<Group> &groups);

// A story award (award/pathfinder.h) under Pathfinder; none under d20, which has none.
// Throws std::invalid_argument for a party without a character.
std::optional<pathfinder::StoryAward> storyAward(Rules rules, const Party &party);

} // namespace award
