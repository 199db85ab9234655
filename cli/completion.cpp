#include "completion.h"

#include "commandline.h"
#include "encounter.h"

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
        .replace(QStringLiteral("@CHALLENGE_RATINGS@"), award::challengeRatingTexts().join(u' '))
        .replace(QStringLiteral("@AWARD_OPTIONS@"), awardOptions().join(u' '));
}

} // namespace cli
