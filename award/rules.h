#pragma once

#include "encounter.h"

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

} // namespace award
