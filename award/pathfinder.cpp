/*
 * Computes Pathfinder awards from totalXpTable. worth() prices a group at its table XP times its
 * count. encounterChallengeRating finds the highest row that the groups' sum reaches. awardFor
 * leaves out groups too weak for the average party level and splits the rest equally. storyAward
 * doubles one creature's XP at that level. Lookups go through totalXp, and knownTotalXp turns a
 * rating missing from the table into std::invalid_argument.
 */
#include "pathfinder.h"

#include <algorithm>
#include <stdexcept>

namespace award::pathfinder {

namespace {

qint64 knownTotalXp(ChallengeRating challengeRating) {
    const std::optional<qint64> xp = totalXp(challengeRating);
    if (!xp) {
        throw std::invalid_argument("CR " + challengeRatingText(challengeRating).toStdString() +
                                    " is not in Pathfinder's award table");
    }
    return *xp;
}

qint64 worth(const Group &group) {
    return knownTotalXp(group.challengeRating) * group.count;
}

} // namespace

// Whole ratings are accepted only if the table holds them, so 0 and 26 give none. Fractions need
// numerator 1 and a tabled denominator, so "1/10" gives none.
std::optional<ChallengeRating> challengeRatingFromText(QStringView text) {
    // The same forms as the d20 rules take ("12", "1/2"), checked against this table.
    bool ok = false;
    ChallengeRating challengeRating;
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0) {
        // Unparsable text leaves ok false, and the check below rejects it.
        challengeRating.rating = text.toInt(&ok);
    } else {
        const int numerator = text.left(slash).toInt(&ok);
        if (!ok || numerator != 1)
            return std::nullopt;
        challengeRating.denominator = text.mid(slash + 1).toInt(&ok);
        // "1/1" is not a way to write CR 1.
        if (challengeRating.denominator == 1)
            return std::nullopt;
    }
    if (!ok || !totalXp(challengeRating))
        return std::nullopt;
    return challengeRating;
}

QStringList fractionTexts() {
    QStringList texts;
    // The table runs from the lowest rating up; the list from 1/2 down.
    for (auto row = totalXpTable.rbegin(); row != totalXpTable.rend(); ++row) {
        if (row->challengeRating.denominator != 1)
            texts.append(challengeRatingText(row->challengeRating));
    }
    return texts;
}

QStringList challengeRatingTexts() {
    QStringList texts;
    for (const ChallengeRatingXp &row : totalXpTable) {
        if (row.challengeRating.denominator == 1)
            texts.append(challengeRatingText(row.challengeRating));
    }
    return texts + fractionTexts();
}

std::optional<qint64> totalXp(ChallengeRating challengeRating) {
    // Matches the whole pair, so {1, 1} finds CR 1, while {2, 1} and {1, 2} are different rows.
    const auto row =
        std::ranges::find(totalXpTable, challengeRating, &ChallengeRatingXp::challengeRating);
    if (row == totalXpTable.end())
        return std::nullopt;
    return row->xp;
}

int averagePartyLevel(const Party &party) {
    const int characters = party.size();
    const int level = averageLevel(party);
    // For example, four level 5 characters give 5, three give 4, and six give 6.
    if (characters >= 6)
        return level + 1;
    if (characters <= 3)
        return level - 1;
    return level;
}

bool tooWeak(ChallengeRating challengeRating, int averagePartyLevel) {
    // averagePartyLevel - rating / denominator >= tooWeakBelow, in whole numbers.
    return averagePartyLevel * challengeRating.denominator - challengeRating.rating >=
           tooWeakBelow * challengeRating.denominator;
}

ChallengeRating encounterChallengeRating(const QList<Group> &groups) {
    qint64 total = 0;
    // Too-weak groups count here too, and an unknown rating throws before any share is made.
    for (const Group &group : groups)
        total += worth(group);
    ChallengeRating highest = totalXpTable.front().challengeRating;
    for (const ChallengeRatingXp &row : totalXpTable) {
        // The table's XP rises row by row, so the walk stops at the first row worth more than the
        // total. For example, 1000 XP stops at CR 4 and gives CR 3. A total under 50 keeps CR 1/8.
        if (row.xp > total)
            break;
        highest = row.challengeRating;
    }
    return highest;
}

StoryAward storyAward(const Party &party) {
    if (party.size() < 1)
        throw std::invalid_argument("a story award needs at least one character to share it");
    StoryAward award;
    award.averagePartyLevel = averagePartyLevel(party);
    // For example, average level 5 takes CR 5, worth 1600, so the total is 3200, or 800 each for
    // four characters. Average level 0 takes CR 1.
    award.challengeRating = {std::clamp(award.averagePartyLevel, 1, highestChallengeRating), 1};
    award.total = 2 * knownTotalXp(award.challengeRating);
    award.each = award.total / party.size();
    return award;
}

Award awardFor(const Party &party, const QList<Group> &groups) {
    Award award;
    award.averagePartyLevel = averagePartyLevel(party);
    award.encounterChallengeRating = encounterChallengeRating(groups);
    EncounterAward &shares = award.shares;
    shares.groups.resize(groups.size());
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const Group &group = groups.at(i);
        GroupAward &given = shares.groups[i];
        // The entry's level is the average party level, not any one character's.
        if (tooWeak(group.challengeRating, award.averagePartyLevel)) {
            given.withoutAward.append({award.averagePartyLevel, NoAward::TooWeak});
            continue;
        }
        given.xp = worth(group);
        // value_or starts the sum at the first group that gives XP, so the total stays none when
        // every group is too weak.
        shares.total = shares.total.value_or(0) + *given.xp;
    }
    if (shares.total)
        shares.each = *shares.total / party.size();
    // A party sharing one level has no levels, so characters stays empty; encounterLevel is never
    // set.
    for (const int level : party.levels)
        shares.characters.append({level, shares.each});
    return award;
}

} // namespace award::pathfinder
