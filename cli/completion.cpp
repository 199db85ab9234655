#include "completion.h"

#include "commandline.h"
#include "creaturescommand.h"
#include "encounter.h"
#include "rules.h"

#include <QStringList>

namespace cli {

namespace {

QString upTo(int highest) {
    QStringList numbers;
    for (int number = 1; number <= highest; ++number)
        numbers.append(QString::number(number));
    return numbers.join(u' ');
}

} // namespace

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
        .replace(QStringLiteral("@CREATURES_OPTIONS@"), creaturesOptions().join(u' '));
}

} // namespace cli
