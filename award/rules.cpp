/*
 * Names the two rules and sends each question to d20's or Pathfinder's own functions: Challenge
 * Rating parsing, ranges and texts, awards and story awards. Callers hold one Rules value instead
 * of choosing between namespaces. awardFor() checks the whole request first. It then copies the
 * chosen rules' result into the shared EncounterResult shape and leaves the other rules' fields
 * empty.
 */
#include "rules.h"

#include "storedtable.h"

#include <stdexcept>
#include <string>

namespace award {

// Any value other than Pathfinder is named d20; rulesFromName() matches these exact strings, so
// the two stay in step.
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

namespace {

// Checks groups before the party, so a request wrong in both reports its groups. A group passes
// only when its CR's text parses back to the same CR under the rules; this turns away ratings
// outside their range, such as 1/10 under Pathfinder.
void checkRateable(Rules rules, const Party &party, const QList<Group> &groups) {
    if (groups.isEmpty())
        throw std::invalid_argument("an encounter needs at least one group of creatures");
    for (const Group &group : groups) {
        const QString rating = challengeRatingText(group.challengeRating);
        if (group.count < 1 ||
            challengeRatingFromText(rating, rules) != std::optional(group.challengeRating)) {
            throw std::invalid_argument(QStringLiteral("%1 creatures of CR %2: not a group the %3 "
                                                       "rules know")
                                            .arg(group.count)
                                            .arg(rating, rulesName(rules))
                                            .toStdString());
        }
    }
    if (!rateable(party)) {
        throw std::invalid_argument("a party needs at least one character, each of level 1 to " +
                                    std::to_string(levels));
    }
}

} // namespace

EncounterResult awardFor(Rules rules, const Party &party, const QList<Group> &groups) {
    checkRateable(rules, party, groups);
    EncounterResult result;
    result.rules = rules;
    if (rules == Rules::Pathfinder) {
        const pathfinder::Award given = pathfinder::awardFor(party, groups);
        result.shares = given.shares;
        result.encounterChallengeRating = given.encounterChallengeRating;
        result.averagePartyLevel = given.averagePartyLevel;
    } else {
        // d20's award comes from the stored table, and its Encounter Level is copied to the top
        // level so that both rules carry their rating in the same place.
        result.shares = awardFor(party, groups, storedTable);
        result.encounterLevel = result.shares.encounterLevel;
        result.averagePartyLevel = averageLevel(party);
    }
    return result;
}

std::optional<pathfinder::StoryAward> storyAward(Rules rules, const Party &party) {
    // Under d20 no party check runs, so an empty party gives none here rather than throwing.
    if (rules != Rules::Pathfinder)
        return std::nullopt;
    return pathfinder::storyAward(party);
}

} // namespace award
