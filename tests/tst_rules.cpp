/*
 * Checks award::awardFor and award::storyAward under both rules sets. The rows cover how each
 * group's XP is found, totalled and split among the party, how the encounter is rated, how party
 * size shifts the average party level, and which inputs throw std::invalid_argument. Each _data
 * slot fills rows, and its paired slot compares results through small text helpers that print
 * empty optionals as none.
 */
#include "rules.h"

#include <QTest>

#include <stdexcept>

using award::ChallengeRating;
using award::Group;
using award::Party;
using award::Rules;

// Only types used as row columns are registered here; ChallengeRating reaches the rows inside
// Group.
Q_DECLARE_METATYPE(award::Group)
Q_DECLARE_METATYPE(award::Party)
Q_DECLARE_METATYPE(award::Rules)

namespace {

constexpr ChallengeRating cr(int rating) {
    return {rating, 1};
}

constexpr ChallengeRating oneIn(int denominator) {
    return {1, denominator};
}

// An empty amount, such as a total when no group earned XP, prints as none.
QString xpText(std::optional<qint64> xp) {
    return xp ? QString::number(*xp) : QStringLiteral("none");
}

// A group either has XP or lists the levels that earned none, each printed as its reason text
// followed by the level, for example "too strong at 1".
QString groupText(const award::GroupAward &given) {
    if (given.xp)
        return QString::number(*given.xp);
    QStringList reasons;
    for (const award::LevelWithoutAward &without : given.withoutAward)
        reasons.append(award::noAwardText(without.reason) +
                       QStringLiteral(" at %1").arg(without.level));
    return reasons.join(QStringLiteral(", "));
}

// "EL 14", "CR 1/2", or "none"; both when both are set, which no row expects.
QString ratingText(const award::EncounterResult &result) {
    // Both fields are checked independently, so a row that expects only one of them fails when the
    // result sets both.
    QStringList ratings;
    if (result.encounterLevel)
        ratings.append(QStringLiteral("EL %1").arg(*result.encounterLevel));
    if (result.encounterChallengeRating)
        ratings.append(QStringLiteral("CR ") +
                       award::challengeRatingText(*result.encounterChallengeRating));
    return ratings.isEmpty() ? QStringLiteral("none") : ratings.join(QStringLiteral(" and "));
}

} // namespace

class TestRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void awardUnderEitherRules_data();
    void awardUnderEitherRules();
    void unrateableEncounterIsRefused_data();
    void unrateableEncounterIsRefused();
    void storyAward_data();
    void storyAward();
    void storyAwardNeedsACharacter();
};

void TestRules::awardUnderEitherRules_data() {
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<Party>("party");
    QTest::addColumn<QList<Group>>("groups");
    QTest::addColumn<QStringList>("groupAwards");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("each");
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<QString>("rating");
    QTest::addColumn<int>("averagePartyLevel");

    // noCharacters is used where no per-character list is expected, because the shares carry only
    // a single each value.
    const QStringList noCharacters;
    // d20: the table's cell for each level and CR, times the count, shared by the party.
    QTest::newRow("d20, 4 of level 9 vs 2 of CR 12: 8100 twice, a quarter each")
        << Rules::D20 << Party{4, 9, {}} << QList<Group>{{cr(12), 2}} << QStringList{"16200"}
        << "16200"
        << "4050" << noCharacters << "EL 14" << 9;
    // Mixed d20 levels take each character's cell separately: 4800, 4050 and 3000 divided by three
    // give 1600, 1350 and 1000, which sum to 3950, and there is no single each value.
    QTest::newRow("d20, levels 8, 9 and 10 vs CR 10: 4800, 4050 and 3000, a third each")
        << Rules::D20 << Party{.levels = {8, 9, 10}} << QList<Group>{{cr(10), 1}}
        << QStringList{"3950"} << "3950"
        << "none" << QStringList{"1600", "1350", "1000"} << "EL 10" << 9;
    // Each level again reads its own cell, giving 400 and 375, while the average party level
    // rounds 4.5 up to 5.
    QTest::newRow("d20, levels 4 and 5 vs CR 3: average 4.5 rounds up to 5")
        << Rules::D20 << Party{.levels = {4, 5}} << QList<Group>{{cr(3), 1}} << QStringList{"775"}
        << "775"
        << "none" << QStringList{"400", "375"} << "EL 3" << 5;
    // Group amounts are summed: 2400 and 600 make 3000, split five ways at 600 each, and the
    // groups combine to EL 7.
    QTest::newRow("d20, 5 of level 4 vs 3 of CR 3 and 4 of CR 1/2: 2400 and 4 halves of 300")
        << Rules::D20 << Party{5, 4, {}} << QList<Group>{{cr(3), 3}, {oneIn(2), 4}}
        << QStringList{"2400", "600"} << "3000"
        << "600" << noCharacters << "EL 7" << 4;
    // CR 1/10 earns 30 XP but has no Encounter Level, so the rating prints none; 30 split four
    // ways is truncated to 7.
    QTest::newRow("d20, 4 of level 5 vs one CR 1/10: 30 XP, EL below 1")
        << Rules::D20 << Party{4, 5, {}} << QList<Group>{{oneIn(10), 1}} << QStringList{"30"}
        << "30"
        << "7" << noCharacters << "none" << 5;
    // A group too strong for the party earns no XP and records a reason instead, which leaves the
    // total and each empty while EL 11 is still reported.
    QTest::newRow("d20, 4 of level 1 vs CR 11: too strong, no award")
        << Rules::D20 << Party{4, 1, {}} << QList<Group>{{cr(11), 1}}
        << QStringList{"too strong at 1"} << "none"
        << "none" << noCharacters << "EL 11" << 1;
    // Pathfinder: each creature's Total XP, shared alike.
    QTest::newRow("pathfinder, 4 of level 9 vs 2 of CR 12: 19200 twice, a quarter each")
        << Rules::Pathfinder << Party{4, 9, {}} << QList<Group>{{cr(12), 2}} << QStringList{"38400"}
        << "38400"
        << "9600" << noCharacters << "CR 14" << 9;
    // Pathfinder shares alike whatever the levels: 3200 in four is 800 apiece, listed per
    // character as well. The mean of 3, 4, 5 and 8 is 5, and two CR 5 rate CR 7.
    QTest::newRow("pathfinder, levels 3, 4, 5 and 8 vs 2 of CR 5: the same share for each")
        << Rules::Pathfinder << Party{.levels = {3, 4, 5, 8}} << QList<Group>{{cr(5), 2}}
        << QStringList{"3200"} << "3200"
        << "800" << QStringList{"800", "800", "800", "800"} << "CR 7" << 5;
    // A group too weak at level 12 earns nothing but still leaves the rating at CR 10; 9600 in
    // five is 1920, and a party of five keeps its average unchanged.
    QTest::newRow("pathfinder, 5 of level 12 vs CR 2 and CR 10: CR 2 too weak, rated with it")
        << Rules::Pathfinder << Party{5, 12, {}} << QList<Group>{{cr(2), 1}, {cr(10), 1}}
        << QStringList{"too weak at 12", "9600"} << "9600"
        << "1920" << noCharacters << "CR 10" << 12;
    // One character lowers the average party level from 1 to 0 without changing the award.
    QTest::newRow("pathfinder, a lone level 1 character vs CR 1/2: average party level 0")
        << Rules::Pathfinder << Party{1, 1, {}} << QList<Group>{{oneIn(2), 1}} << QStringList{"200"}
        << "200"
        << "200" << noCharacters << "CR 1/2" << 0;
    // Pathfinder XP continues past CR 20, while d20 refuses CR 21 in unrateableEncounterIsRefused.
    QTest::newRow("pathfinder, 4 of level 20 vs CR 21, beyond the d20 table")
        << Rules::Pathfinder << Party{4, 20, {}} << QList<Group>{{cr(21), 1}}
        << QStringList{"409600"} << "409600"
        << "102400" << noCharacters << "CR 21" << 20;
}

void TestRules::awardUnderEitherRules() {
    QFETCH(Rules, rules);
    QFETCH(Party, party);
    QFETCH(QList<Group>, groups);
    QFETCH(QStringList, groupAwards);
    QFETCH(QString, total);
    QFETCH(QString, each);
    QFETCH(QStringList, characters);
    QFETCH(QString, rating);
    QFETCH(int, averagePartyLevel);

    const award::EncounterResult result = award::awardFor(rules, party, groups);
    QCOMPARE(result.rules, rules);
    QStringList givenGroups;
    for (const award::GroupAward &given : result.shares.groups)
        givenGroups.append(groupText(given));
    QCOMPARE(givenGroups, groupAwards);
    QCOMPARE(xpText(result.shares.total), total);
    QCOMPARE(xpText(result.shares.each), each);
    QStringList givenCharacters;
    // Per-character entries must follow party.levels in order; value(i) returns 0 past the end, so
    // an extra entry fails the level check.
    for (qsizetype i = 0; i < result.shares.characters.size(); ++i) {
        QCOMPARE(result.shares.characters.at(i).level, party.levels.value(i));
        givenCharacters.append(xpText(result.shares.characters.at(i).xp));
    }
    QCOMPARE(givenCharacters, characters);
    QCOMPARE(ratingText(result), rating);
    // The shares must carry the same Encounter Level as the result.
    QCOMPARE(result.shares.encounterLevel, result.encounterLevel);
    QCOMPARE(result.averagePartyLevel, averagePartyLevel);
}

void TestRules::unrateableEncounterIsRefused_data() {
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<Party>("party");
    QTest::addColumn<QList<Group>>("groups");

    // awardFor must throw for a CR outside the rules set's range, a group with no creatures, no
    // groups at all, no players, a level of 0, or a party above level 20.
    QTest::newRow("d20, CR 21, beyond the table")
        << Rules::D20 << Party{4, 5, {}} << QList<Group>{{cr(21), 1}};
    // A valid CR 1 group alongside the CR 1/10 one does not prevent the refusal, so a single
    // unrateable group refuses the whole encounter.
    QTest::newRow("pathfinder, CR 1/10, a d20 rating")
        << Rules::Pathfinder << Party{4, 5, {}} << QList<Group>{{cr(1), 1}, {oneIn(10), 1}};
    QTest::newRow("d20, no creatures in a group")
        << Rules::D20 << Party{4, 5, {}} << QList<Group>{{cr(3), 0}};
    QTest::newRow("pathfinder, no group") << Rules::Pathfinder << Party{4, 5, {}} << QList<Group>{};
    QTest::newRow("d20, no players") << Rules::D20 << Party{0, 5, {}} << QList<Group>{{cr(3), 1}};
    QTest::newRow("d20, a character of level 0")
        << Rules::D20 << Party{.levels = {3, 0}} << QList<Group>{{cr(3), 1}};
    QTest::newRow("pathfinder, a party of level 21")
        << Rules::Pathfinder << Party{4, 21, {}} << QList<Group>{{cr(3), 1}};
}

void TestRules::unrateableEncounterIsRefused() {
    QFETCH(Rules, rules);
    QFETCH(Party, party);
    QFETCH(QList<Group>, groups);

    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, award::awardFor(rules, party, groups));
}

void TestRules::storyAward_data() {
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<Party>("party");
    // -1 where the rules give no story award.
    QTest::addColumn<int>("averagePartyLevel");
    QTest::addColumn<QString>("challengeRating");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("each");

    // Twice the Total XP of a CR equal to the average party level, shared alike.
    QTest::newRow("four of level 5: CR 5, twice 1600")
        << Rules::Pathfinder << Party{4, 5, {}} << 5 << "5" << qint64(3200) << qint64(800);
    // Party size shifts the average: three characters or fewer take one off, four or five leave it
    // alone, and six or seven add one.
    QTest::newRow("three of level 5: one below, CR 4, twice 1200")
        << Rules::Pathfinder << Party{3, 5, {}} << 4 << "4" << qint64(2400) << qint64(800);
    // 3200 split seven ways is 457.14, truncated to 457.
    QTest::newRow("seven of level 4: one above, CR 5, 3200 shared, truncated")
        << Rules::Pathfinder << Party{.levels = {4, 4, 4, 4, 4, 4, 4}} << 5 << "5" << qint64(3200)
        << qint64(457);
    // The mean of 2, 3, 3 and 4 is 3, so a party of four keeps CR 3.
    QTest::newRow("levels 2, 3, 3 and 4: average 3, CR 3, twice 800")
        << Rules::Pathfinder << Party{.levels = {2, 3, 3, 4}} << 3 << "3" << qint64(1600)
        << qint64(400);
    // APL 0 takes CR 1, worth 400, doubled to 800, so the lone character keeps all of it.
    QTest::newRow("a lone level 1 character: APL 0 takes CR 1, twice 400")
        << Rules::Pathfinder << Party{1, 1, {}} << 0 << "1" << qint64(800) << qint64(800);
    QTest::newRow("two level 1 characters: APL 0 takes CR 1, halved")
        << Rules::Pathfinder << Party{.levels = {1, 1}} << 0 << "1" << qint64(800) << qint64(400);
    // Twice 409600 is 819200, and split six ways it is 136533.33, truncated.
    QTest::newRow("six of level 20: APL 21, CR 21, twice 409600 in six")
        << Rules::Pathfinder << Party{6, 20, {}} << 21 << "21" << qint64(819200) << qint64(136533);
    QTest::newRow("APL 25: the highest CR")
        << Rules::Pathfinder << Party{4, 25, {}} << 25 << "25" << qint64(3276800) << qint64(819200);
    // Six characters raise level 25 to APL 26, but the CR holds at 25, and 3276800 in six gives
    // 546133.
    QTest::newRow("APL 26 takes CR 25")
        << Rules::Pathfinder << Party{6, 25, {}} << 26 << "25" << qint64(3276800) << qint64(546133);
    // Under d20 storyAward returns an empty optional, so the remaining columns are never read.
    QTest::newRow("d20 has no story award")
        << Rules::D20 << Party{4, 5, {}} << -1 << "" << qint64(0) << qint64(0);
}

void TestRules::storyAward() {
    QFETCH(Rules, rules);
    QFETCH(Party, party);
    QFETCH(int, averagePartyLevel);
    QFETCH(QString, challengeRating);
    QFETCH(qint64, total);
    QFETCH(qint64, each);

    const std::optional<award::pathfinder::StoryAward> story = award::storyAward(rules, party);
    // Any average at or above 0 means an award is expected, so the APL 0 rows still require one.
    QCOMPARE(story.has_value(), averagePartyLevel >= 0);
    if (!story)
        return;
    QCOMPARE(story->averagePartyLevel, averagePartyLevel);
    QCOMPARE(award::challengeRatingText(story->challengeRating), challengeRating);
    QCOMPARE(story->total, total);
    QCOMPARE(story->each, each);
}

void TestRules::storyAwardNeedsACharacter() {
    // A party with no characters has no average level, and storyAward throws rather than returning
    // an empty award.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             award::storyAward(Rules::Pathfinder, Party{0, 5, {}}));
}

// Builds main without an application object; the .moc include supplies the meta-object code for
// TestRules.
QTEST_APPLESS_MAIN(TestRules)
#include "tst_rules.moc"
