/*
 * Works out the d20 award for encounters the sliders cannot express, on a table the caller passes
 * in. The text helpers read and write Challenge Ratings as "12" or "1/2" and list them. awardFor
 * sends the window's own case through share(), so it gives what the window gives. Every other case
 * adds each character level's award in 120ths of a point and truncates only once, at the end.
 * encounterLevel rates the creatures from their weights, and awardLine words the result through
 * award.cpp's line.
 */
#include "encounter.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace award {

namespace {

// Every fraction's denominator divides this, so that fractional awards add up exactly, in
// whole parts of a point, and are truncated once, at the end.
constexpr qint64 partsPerPoint = 120;
// If a denominator added to fractionDenominators does not divide 120, the build fails here instead
// of fractional awards being rounded.
static_assert(std::ranges::all_of(fractionDenominators, [](int denominator) {
    return partsPerPoint % denominator == 0;
}));

std::optional<int> wholeNumber(QStringView text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

// Number cells, and any other text that is not a marker, give none; cellAward then accepts or
// rejects that text.
std::optional<NoAward> markerIn(QStringView cell) {
    if (cell == tooStrong)
        return NoAward::TooStrong;
    if (cell == tooWeak)
        return NoAward::TooWeak;
    return std::nullopt;
}

// "a", "a and b", "a, b and c"
QString listed(const QStringList &items) {
    // An empty list gives an empty string, and a single item is returned as it stands.
    if (items.size() < 2)
        return items.value(0);
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           items.last();
}

QString xpText(std::optional<qint64> xp) {
    return xp ? QString::number(*xp) : notAvailable.toString();
}

} // namespace

std::optional<ChallengeRating> challengeRatingFromText(QStringView text) {
    // Without a slash, the text must be a whole rating from 1 to 20. With one, the numerator must
    // be 1 and the denominator one of fractionDenominators, so "1/1" and "2/4" give none.
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0) {
        const std::optional<int> rating = wholeNumber(text);
        if (!rating || *rating < 1 || *rating > challengeRatings)
            return std::nullopt;
        return ChallengeRating{*rating, 1};
    }
    const std::optional<int> numerator = wholeNumber(text.left(slash));
    const std::optional<int> denominator = wholeNumber(text.mid(slash + 1));
    // An unparsed numerator is an empty optional, which compares unequal to 1 and so is rejected
    // as well.
    if (numerator != 1 || !denominator || !std::ranges::count(fractionDenominators, *denominator))
        return std::nullopt;
    return ChallengeRating{1, *denominator};
}

QStringList fractionTexts() {
    QStringList texts;
    for (const int denominator : fractionDenominators)
        texts.append(challengeRatingText({1, denominator}));
    return texts;
}

QStringList challengeRatingTexts() {
    QStringList texts;
    for (int rating = 1; rating <= challengeRatings; ++rating)
        texts.append(QString::number(rating));
    return texts + fractionTexts();
}

QString noAwardText(NoAward reason) {
    return reason == NoAward::TooStrong ? QStringLiteral("too strong") : QStringLiteral("too weak");
}

QString challengeRatingText(ChallengeRating challengeRating) {
    if (challengeRating.denominator == 1)
        return QString::number(challengeRating.rating);
    return QStringLiteral("1/%1").arg(challengeRating.denominator);
}

bool rateable(const Party &party) {
    // A party sharing one level has only party.level checked. size() counts players or characters.
    const QList<int> partyLevels = party.byCharacter() ? party.levels : QList<int>{party.level};
    return party.size() >= 1 && std::ranges::all_of(partyLevels, [](int level) {
               return level >= 1 && level <= levels;
           });
}

int averageLevel(const Party &party) {
    if (!party.byCharacter())
        return party.level;
    int sum = 0;
    for (const int level : party.levels)
        sum += level;
    // For example, levels 3 and 4 give (14 + 2) / 4 = 4, and levels 3, 3 and 4 give 23 / 6 = 3.
    const int characters = int(party.levels.size());
    // Levels are positive, so flooring sum / characters + 1/2 rounds a half up.
    return (2 * sum + characters) / (2 * characters);
}

QString creaturesText(const Group &group) {
    return counted(group.count, u"creature") + QStringLiteral(" of CR ") +
           challengeRatingText(group.challengeRating);
}

EncounterAward awardFor(const Party &party, const QList<Group> &groups, Table table) {
    EncounterAward award;
    // The Encounter Level depends only on the groups, so it is set on both paths.
    award.encounterLevel = encounterLevel(groups);
    award.groups.resize(groups.size());
    // Only the rating picks the column, so a CR 1/n group reads the CR 1 cell and is scaled by 1/n
    // below.
    const auto cell = [table](int level, const Group &group) {
        return table[tableLine(level, group.challengeRating.rating)];
    };

    if (!party.byCharacter() && groups.size() == 1 &&
        groups.first().challengeRating.denominator == 1) {
        // The window's own case, worked out by the window's own calculation.
        const Group &group = groups.first();
        const QStringView text = cell(party.level, group);
        if (const std::optional<Share> shared = share(text, party.players, group.count)) {
            award.groups.first().xp = shared->total;
            award.total = shared->total;
            award.each = shared->each;
        } else {
            // share() gives none only for a marker, so markerIn is certain to find one here.
            award.groups.first().withoutAward.append({party.level, *markerIn(text)});
        }
        return award;
    }

    // Sharing one award at the average level is the same as every character being at it:
    // the truncated share of the sum equals the share of the truncated sum.
    const QList<int> levels =
        party.byCharacter() ? party.levels : QList<int>(party.players, party.level);
    // Dividing parts by this converts them to points and divides them among the characters in one
    // step. For example, suppose levels 3 and 5 read cells 600 and 450 for one creature. The parts
    // are 72000 and 54000 and partsPerShare is 240, so the shares are 300 and 225 and the total is
    // 525.
    const qint64 partsPerShare = partsPerPoint * levels.size();
    QList<qint64> groupParts(groups.size(), 0);
    // Remembers whether a group gave anything at any level, so its xp stays none when it gave at
    // none.
    QList<bool> groupGives(groups.size(), false);
    qint64 totalParts = 0;
    bool anyAward = false;
    for (const int level : levels) {
        qint64 characterParts = 0;
        bool characterGets = false;
        for (qsizetype i = 0; i < groups.size(); ++i) {
            const Group &group = groups.at(i);
            const QStringView text = cell(level, group);
            // A marker records the level once per group, in the order the party's levels are first
            // met, and adds nothing.
            if (const std::optional<NoAward> marker = markerIn(text)) {
                QList<LevelWithoutAward> &without = award.groups[i].withoutAward;
                if (std::ranges::none_of(without, [level](const LevelWithoutAward &seen) {
                        return seen.level == level;
                    }))
                    without.append({level, *marker});
                continue;
            }
            // A CR 1/2 pair on a cell of 300 adds 300 × 2 × 60 = 36000 parts, which is 300 points.
            // cellAward throws here for a cell that is neither a marker nor a number.
            const qint64 parts = qint64(cellAward(text)) * group.count *
                                 (partsPerPoint / group.challengeRating.denominator);
            groupParts[i] += parts;
            groupGives[i] = true;
            characterParts += parts;
            characterGets = true;
        }
        // Each character's own share is truncated separately, and it is none when no group gives
        // at their level.
        if (party.byCharacter()) {
            award.characters.append({level, characterGets
                                                ? std::optional(characterParts / partsPerShare)
                                                : std::nullopt});
        }
        totalParts += characterParts;
        anyAward = anyAward || characterGets;
    }
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // Each group's xp is truncated on its own, so the groups' values can add up to less than
        // the total.
        if (groupGives[i])
            award.groups[i].xp = groupParts[i] / partsPerShare;
    }
    if (anyAward) {
        award.total = totalParts / partsPerShare;
        // A party given by character keeps each empty; its shares are in characters.
        if (!party.byCharacter())
            award.each = *award.total / party.players;
    }
    return award;
}

std::optional<int> encounterLevel(const QList<Group> &groups) {
    // A creature's weight doubles every two Challenge Ratings; one of CR 1/n weighs 1/n of
    // one of CR 1. The level is twice the binary logarithm of the weights' sum.
    double weight = 0;
    // For example, one CR 4 creature weighs 4, which gives level 4, and two weigh 8, which gives
    // level 6. One CR 1/2 creature weighs about 0.71, which gives −1 and so none. No groups give
    // none.
    for (const Group &group : groups) {
        weight += group.count * std::exp2(group.challengeRating.rating / 2.0) /
                  group.challengeRating.denominator;
    }
    if (weight <= 0)
        return std::nullopt;
    const double level = std::round(2 * std::log2(weight));
    if (level < 1)
        return std::nullopt;
    return int(level);
}

QString awardLine(const Party &party, const QList<Group> &groups, const EncounterAward &award) {
    QString who;
    QString each;
    // Names the levels as "of levels 3, 5 and 7" and lists each character's share in the same
    // order, with "N/A" for a character who gets nothing.
    if (party.byCharacter()) {
        QStringList levels;
        for (const int level : party.levels)
            levels.append(QString::number(level));
        who = counted(int(levels.size()), u"player") +
              (levels.size() == 1 ? QStringLiteral(" of level ") : QStringLiteral(" of levels ")) +
              listed(levels);
        QStringList shares;
        for (const CharacterAward &character : award.characters)
            shares.append(xpText(character.xp));
        each = listed(shares);
    } else {
        who = counted(party.players, u"player") + QStringLiteral(" of level %1").arg(party.level);
        each = xpText(award.each);
    }
    QStringList creatures;
    for (const Group &group : groups)
        creatures.append(creaturesText(group));
    // A missing total becomes "N/A", which switches awardLine to the no-award wording.
    return awardLine(who, listed(creatures), xpText(award.total), each);
}

} // namespace award
