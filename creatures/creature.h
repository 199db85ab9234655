#pragma once

#include "encounter.h"
#include "rules.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

// The creatures of the open game content, each under the rules it was written for, with its
// Challenge Rating and, under Pathfinder, its XP. catalogue.h looks them up by name.
namespace creatures {

struct Creature {
    award::Rules rules = award::Rules::D20;
    // As the source writes it, the kind before the variety: "Dragon, Red, Adult".
    QString name;
    award::ChallengeRating challengeRating;
    // What one such creature is worth under Pathfinder; none under d20, where the award
    // depends on the party's level.
    std::optional<qint64> xp;
    // "Magical Beast", "Humanoid", ...
    QString type;
    // The book it comes from: "SRD 3.5", "Bestiary 2", "NPC Codex", ...
    QString source;
};

// A creature's Challenge Rating: a whole number from 1 up (the lists go beyond award's
// tables, to 30), or 1/2, 1/3, 1/4, 1/6, 1/8 or 1/10; none for any other text.
std::optional<award::ChallengeRating> challengeRatingFromText(QStringView text);

// Lower ratings first: 1/10 before 1/8 before ... before 1/2 before 1 before 2.
std::strong_ordering compareChallengeRatings(award::ChallengeRating left,
                                             award::ChallengeRating right);

// The creatures of a file in the form tools/make-creatures writes (a line per creature:
// rules, name, CR, XP, type and source, separated by tabs; lines starting with # are
// comments), or the first line that is not one, by number, and why.
struct ParsedCreatures {
    QList<Creature> creatures;
    QString problem;
};
ParsedCreatures parseCreatures(QByteArrayView text);

// The licence the built-in lists are used under, as the build embeds it.
QString licenseText();

} // namespace creatures
