#include "rules.h"

#include "pathfinder.h"

namespace award {

QString rulesName(Rules rules) {
    return rules == Rules::Pathfinder ? QStringLiteral("pathfinder") : QStringLiteral("d20");
}

std::optional<Rules> rulesFromName(QStringView name) {
    for (const Rules rules : {Rules::D20, Rules::Pathfinder}) {
        if (name == rulesName(rules))
            return rules;
    }
    return std::nullopt;
}

std::optional<ChallengeRating> challengeRatingFromText(QStringView text, Rules rules) {
    return rules == Rules::Pathfinder ? pathfinder::challengeRatingFromText(text)
                                      : challengeRatingFromText(text);
}

int highestChallengeRating(Rules rules) {
    return rules == Rules::Pathfinder ? pathfinder::highestChallengeRating : challengeRatings;
}

QStringList challengeRatingTexts(Rules rules) {
    return rules == Rules::Pathfinder ? pathfinder::challengeRatingTexts() : challengeRatingTexts();
}

QStringList fractionTexts(Rules rules) {
    return rules == Rules::Pathfinder ? pathfinder::fractionTexts() : fractionTexts();
}

} // namespace award
