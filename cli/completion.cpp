/*
 * Fills the bash completion template by putting in, for each placeholder, the words the engine
 * knows: numbers counted up from 1, each rules' Challenge Rating texts and difficulty names, the
 * rules' names and each command's options, every list joined with single spaces. Each replace acts
 * on the whole text, so a placeholder written several times in the template is filled everywhere.
 */
#include "completion.h"

#include "commandline.h"
#include "creaturescommand.h"
#include "encounter.h"
#include "plancommand.h"
#include "planner.h"
#include "rules.h"

#include <QStringList>

namespace cli {

namespace {

// The numbers 1 to highest joined by single spaces, as "1 2 3" for 3; empty when highest is below
// 1.
QString upTo(int highest) {
    QStringList numbers;
    for (int number = 1; number <= highest; ++number)
        numbers.append(QString::number(number));
    return numbers.join(u' ');
}

// The planner's difficulty names for these rules, in the order award::planner::difficulties gives
// them, joined by spaces.
QString difficulties(award::Rules rules) {
    QStringList names;
    for (const award::planner::Difficulty difficulty : award::planner::difficulties(rules))
        names.append(award::planner::difficultyName(difficulty));
    return names.join(u' ');
}

} // namespace

// QString::replace changes the string in place and returns it, so each call in the chain works on
// what the one before left. None of the placeholders is held inside another, as @CREATURES@ ends
// at its @ where @CREATURES_OPTIONS@ goes on with _, so one replacement cannot eat part of
// another.
QString filledCompletion(QString scriptTemplate) {
    return scriptTemplate.replace(QStringLiteral("@PLAYERS@"), upTo(award::mostPlayers))
        .replace(QStringLiteral("@LEVELS@"), upTo(award::levels))
        .replace(QStringLiteral("@CREATURES@"), upTo(award::mostCreatures))
        .replace(QStringLiteral("@CHALLENGE_RATINGS@"),
                 award::challengeRatingTexts(award::Rules::D20).join(u' '))
        .replace(QStringLiteral("@PATHFINDER_CHALLENGE_RATINGS@"),
                 award::challengeRatingTexts(award::Rules::Pathfinder).join(u' '))
        .replace(QStringLiteral("@RULES@"), award::rulesName(award::Rules::D20) + u' ' +
                                                award::rulesName(award::Rules::Pathfinder))
        .replace(QStringLiteral("@AWARD_OPTIONS@"), awardOptions().join(u' '))
        .replace(QStringLiteral("@CREATURES_OPTIONS@"), creaturesOptions().join(u' '))
        .replace(QStringLiteral("@PLAN_OPTIONS@"), planCommandOptions().join(u' '))
        .replace(QStringLiteral("@D20_DIFFICULTIES@"), difficulties(award::Rules::D20))
        .replace(QStringLiteral("@PATHFINDER_DIFFICULTIES@"),
                 difficulties(award::Rules::Pathfinder));
}

} // namespace cli
