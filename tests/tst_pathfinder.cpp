/*
 * Tests the rules layer. It covers reading challenge ratings from text under each rule set, rule
 * names, the list of rating texts, Pathfinder's average party level, per-group and total awards,
 * and the encounter's Challenge Rating. Rows hold expected results as text, so a missing optional
 * value reads "none" and a group without an award lists its reasons. The four award types are
 * registered as metatypes so they can fill QTest columns. A toString overload makes a failed
 * rating comparison print a readable fraction.
 */
#include "pathfinder.h"
#include "rules.h"

#include <QTest>

#include <stdexcept>

using award::ChallengeRating;
using award::Group;
using award::Party;
using award::Rules;

Q_DECLARE_METATYPE(award::ChallengeRating)
Q_DECLARE_METATYPE(award::Group)
Q_DECLARE_METATYPE(award::Party)
Q_DECLARE_METATYPE(award::Rules)

namespace award {
// QCOMPARE finds this overload by argument-dependent lookup in the award namespace. It prints a
// rating as rating/denominator, so cr(3) prints "3/1" and oneIn(8) prints "1/8".
char *toString(const ChallengeRating &challengeRating) {
    return QTest::toString(
        QStringLiteral("%1/%2").arg(challengeRating.rating).arg(challengeRating.denominator));
}
} // namespace award

namespace {

// A whole rating n, stored as n/1.
constexpr ChallengeRating cr(int rating) {
    return {rating, 1};
}

// A fractional rating 1/d.
constexpr ChallengeRating oneIn(int denominator) {
    return {1, denominator};
}

// What the rows expect, in words that show which of the optional values is missing.
QString xpText(std::optional<qint64> xp) {
    return xp ? QString::number(*xp) : QStringLiteral("none");
}

// A group's award in words: its XP when it has any, otherwise each level it gives nothing at, with
// the reason, joined by commas, as in "too weak at 12".
QString groupText(const award::GroupAward &given) {
    if (given.xp)
        return QString::number(*given.xp);
    QStringList reasons;
    for (const award::LevelWithoutAward &without : given.withoutAward) {
        reasons.append((without.reason == award::NoAward::TooWeak ? QStringLiteral("too weak")
                                                                  : QStringLiteral("too strong")) +
                       QStringLiteral(" at %1").arg(without.level));
    }
    return reasons.join(QStringLiteral(", "));
}

} // namespace

class TestPathfinder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void challengeRatingFromText_data();
    void challengeRatingFromText();
    void rulesNames();
    void challengeRatingTexts_data();
    void challengeRatingTexts();
    void averagePartyLevel_data();
    void averagePartyLevel();
    void award_data();
    void award();
    void encounterChallengeRating_data();
    void encounterChallengeRating();
    void unknownChallengeRatingIsRefused_data();
    void unknownChallengeRatingIsRefused();
};

// Only exact table texts are taken: "1/1" is refused although it equals 1, and so is "1/5", which
// lies between table values. The ranges differ by rule set, with Pathfinder from 1/8 to 25 and d20
// from 1/10 to 20.
void TestPathfinder::challengeRatingFromText_data() {
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("text");
    QTest::addColumn<ChallengeRating>("expected");

    // {0, 0} stands for a text the rules refuse.
    const ChallengeRating refused{0, 0};
    QTest::newRow("pathfinder takes 1/8, its lowest") << Rules::Pathfinder << "1/8" << oneIn(8);
    QTest::newRow("pathfinder takes 1/6") << Rules::Pathfinder << "1/6" << oneIn(6);
    QTest::newRow("pathfinder takes 1/3") << Rules::Pathfinder << "1/3" << oneIn(3);
    QTest::newRow("pathfinder takes 1") << Rules::Pathfinder << "1" << cr(1);
    QTest::newRow("pathfinder takes 21, beyond the d20 table")
        << Rules::Pathfinder << "21" << cr(21);
    QTest::newRow("pathfinder takes 25, its highest") << Rules::Pathfinder << "25" << cr(25);
    QTest::newRow("pathfinder refuses 1/10") << Rules::Pathfinder << "1/10" << refused;
    QTest::newRow("pathfinder refuses 26") << Rules::Pathfinder << "26" << refused;
    QTest::newRow("pathfinder refuses 0") << Rules::Pathfinder << "0" << refused;
    QTest::newRow("pathfinder refuses 1/1 for 1") << Rules::Pathfinder << "1/1" << refused;
    QTest::newRow("pathfinder refuses 2/3") << Rules::Pathfinder << "2/3" << refused;
    QTest::newRow("pathfinder refuses 1/5, between table values")
        << Rules::Pathfinder << "1/5" << refused;
    QTest::newRow("pathfinder refuses a bare slash") << Rules::Pathfinder << "1/" << refused;
    QTest::newRow("pathfinder refuses an empty text") << Rules::Pathfinder << "" << refused;
    QTest::newRow("pathfinder refuses words") << Rules::Pathfinder << "half" << refused;
    QTest::newRow("d20 still takes 1/10") << Rules::D20 << "1/10" << oneIn(10);
    QTest::newRow("d20 still takes 20") << Rules::D20 << "20" << cr(20);
    QTest::newRow("d20 still refuses 21") << Rules::D20 << "21" << refused;
}

void TestPathfinder::challengeRatingFromText() {
    QFETCH(Rules, rules);
    QFETCH(QString, text);
    QFETCH(ChallengeRating, expected);

    // value_or turns a refusal into the same value the refused rows hold, so one column covers
    // both outcomes.
    QCOMPARE(award::challengeRatingFromText(text, rules).value_or(ChallengeRating{0, 0}), expected);
}

// Names match exactly and in lower case only: "Pathfinder" is refused, as is an empty name.
void TestPathfinder::rulesNames() {
    QCOMPARE(award::rulesName(Rules::D20), QStringLiteral("d20"));
    QCOMPARE(award::rulesName(Rules::Pathfinder), QStringLiteral("pathfinder"));
    QCOMPARE(award::rulesFromName(u"d20"), Rules::D20);
    QCOMPARE(award::rulesFromName(u"pathfinder"), Rules::Pathfinder);
    QVERIFY(!award::rulesFromName(u"Pathfinder"));
    QVERIFY(!award::rulesFromName(u"dnd"));
    QVERIFY(!award::rulesFromName(u""));
}

// The full list gives whole ratings in ascending order, then fractions by growing denominator. The
// fractions list is the tail of the full list.
void TestPathfinder::challengeRatingTexts_data() {
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<int>("highest");
    QTest::addColumn<QString>("fractions");
    QTest::addColumn<QString>("all");

    QTest::newRow("pathfinder: up to 25, down to 1/8")
        << Rules::Pathfinder << 25 << "1/2 1/3 1/4 1/6 1/8"
        << "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 "
           "1/2 1/3 1/4 1/6 1/8";
    QTest::newRow("d20: up to 20, down to 1/10")
        << Rules::D20 << 20 << "1/2 1/3 1/4 1/6 1/8 1/10"
        << "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 1/2 1/3 1/4 1/6 1/8 1/10";
}

void TestPathfinder::challengeRatingTexts() {
    QFETCH(Rules, rules);
    QFETCH(int, highest);
    QFETCH(QString, fractions);
    QFETCH(QString, all);

    QCOMPARE(award::highestChallengeRating(rules), highest);
    QCOMPARE(award::fractionTexts(rules).join(u' '), fractions);
    QCOMPARE(award::challengeRatingTexts(rules).join(u' '), all);
}

// A party is given either as a count and one shared level or as a list of levels. The mean is
// rounded half up, then lowered by one for fewer than four characters or raised by one for six or
// more. Examples: {4, 5, 5} averages 4.67, which rounds to 5 and gives 4 for three characters; {1,
// 2} averages 1.5, which rounds to 2 and gives 1.
void TestPathfinder::averagePartyLevel_data() {
    QTest::addColumn<Party>("party");
    QTest::addColumn<int>("expected");

    QTest::newRow("3 characters: one below their level") << Party{3, 5, {}} << 4;
    QTest::newRow("4 characters: their level") << Party{4, 5, {}} << 5;
    QTest::newRow("5 characters: their level") << Party{5, 5, {}} << 5;
    QTest::newRow("6 characters: one above their level") << Party{6, 5, {}} << 6;
    QTest::newRow("10 characters: still only one above") << Party{10, 5, {}} << 6;
    QTest::newRow("lone level 1 character: 0") << Party{1, 1, {}} << 0;
    QTest::newRow("six level 20 characters: 21") << Party{6, 20, {}} << 21;
    QTest::newRow("levels averaging 4.25 round down") << Party{.levels = {3, 4, 4, 6}} << 4;
    QTest::newRow("levels averaging 4.5 round up") << Party{.levels = {4, 5, 4, 5}} << 5;
    QTest::newRow("levels averaging 5.4 round down") << Party{.levels = {4, 5, 5, 6, 7}} << 5;
    QTest::newRow("3 levels averaging 4.67 round up, then one below")
        << Party{.levels = {4, 5, 5}} << 4;
    QTest::newRow("6 levels averaging 5.5 round up, then one above")
        << Party{.levels = {5, 5, 5, 6, 6, 6}} << 7;
    QTest::newRow("2 levels averaging 1.5 round up, then one below")
        << Party{.levels = {1, 2}} << 1;
}

void TestPathfinder::averagePartyLevel() {
    QFETCH(Party, party);
    QFETCH(int, expected);

    QCOMPARE(award::pathfinder::averagePartyLevel(party), expected);
}

// Each row gives the expected average level, each group's award, the total, each character's
// share, per-character awards when levels are listed, and the encounter's rating. Example: 6 level
// 2 characters share 1000 as 1000 / 6 = 166.67, shown as 166. A CR 3 creature nine levels below
// the average still gives XP; CR 2, ten below, gives nothing.
void TestPathfinder::award_data() {
    QTest::addColumn<Party>("party");
    QTest::addColumn<QList<Group>>("groups");
    QTest::addColumn<int>("averagePartyLevel");
    QTest::addColumn<QStringList>("groupAwards");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("each");
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<ChallengeRating>("encounter");

    const QStringList noCharacters;

    QTest::newRow("4 of level 9 vs 2 of CR 12: the same total at any level")
        << Party{4, 9, {}} << QList<Group>{{cr(12), 2}} << 9 << QStringList{"38400"} << "38400"
        << "9600" << noCharacters << cr(14);
    QTest::newRow("5 of level 3 vs 1 of CR 1/8")
        << Party{5, 3, {}} << QList<Group>{{oneIn(8), 1}} << 3 << QStringList{"50"} << "50"
        << "10" << noCharacters << oneIn(8);
    QTest::newRow("3 of level 2 vs 4 of CR 1/6: share truncated")
        << Party{3, 2, {}} << QList<Group>{{oneIn(6), 4}} << 1 << QStringList{"260"} << "260"
        << "86" << noCharacters << oneIn(2);
    QTest::newRow("4 of level 1 vs 3 of CR 1/4")
        << Party{4, 1, {}} << QList<Group>{{oneIn(4), 3}} << 1 << QStringList{"300"} << "300"
        << "75" << noCharacters << oneIn(2);
    QTest::newRow("4 of level 1 vs 3 of CR 1/3: share truncated")
        << Party{4, 1, {}} << QList<Group>{{oneIn(3), 3}} << 1 << QStringList{"405"} << "405"
        << "101" << noCharacters << cr(1);
    QTest::newRow("6 of level 2 vs 5 of CR 1/2: six share it")
        << Party{6, 2, {}} << QList<Group>{{oneIn(2), 5}} << 3 << QStringList{"1000"} << "1000"
        << "166" << noCharacters << cr(3);
    QTest::newRow("several groups add up")
        << Party{4, 5, {}} << QList<Group>{{cr(4), 1}, {oneIn(2), 2}, {cr(2), 3}} << 5
        << QStringList{"1200", "400", "1800"} << "3400"
        << "850" << noCharacters << cr(7);
    // The weak group adds nothing to the total, yet the encounter's rating is still worked out
    // from both groups.
    QTest::newRow("several groups, one too weak: left out of the award, not of the CR")
        << Party{5, 12, {}} << QList<Group>{{cr(2), 1}, {cr(10), 1}} << 12
        << QStringList{"too weak at 12", "9600"} << "9600"
        << "1920" << noCharacters << cr(10);
    QTest::newRow("CR 3, nine below the average level, gives")
        << Party{4, 12, {}} << QList<Group>{{cr(3), 1}} << 12 << QStringList{"800"} << "800"
        << "200" << noCharacters << cr(3);
    QTest::newRow("CR 2, ten below the average level, gives nothing")
        << Party{4, 12, {}} << QList<Group>{{cr(2), 1}} << 12 << QStringList{"too weak at 12"}
        << "none"
        << "none" << noCharacters << cr(2);
    QTest::newRow("CR 1/2, nine and a half below the average level, gives")
        << Party{4, 10, {}} << QList<Group>{{oneIn(2), 1}} << 10 << QStringList{"200"} << "200"
        << "50" << noCharacters << oneIn(2);
    QTest::newRow("CR 1/8, ten and some below the average level, gives nothing")
        << Party{4, 11, {}} << QList<Group>{{oneIn(8), 1}} << 11 << QStringList{"too weak at 11"}
        << "none"
        << "none" << noCharacters << oneIn(8);
    // Whether a group gives XP depends on the adjusted average, not the characters' own level.
    // Three level 12 characters make an average of 11, putting CR 2 nine below, and 600 / 3 gives
    // 200 each.
    QTest::newRow("3 of level 12 vs CR 2: one below makes it nine below, and it gives")
        << Party{3, 12, {}} << QList<Group>{{cr(2), 1}} << 11 << QStringList{"600"} << "600"
        << "200" << noCharacters << cr(2);
    QTest::newRow("6 of level 11 vs CR 2: one above makes it ten below, and it gives nothing")
        << Party{6, 11, {}} << QList<Group>{{cr(2), 1}} << 12 << QStringList{"too weak at 12"}
        << "none"
        << "none" << noCharacters << cr(2);
    QTest::newRow("levels given: every character gets the same share")
        << Party{.levels = {3, 4, 5, 8}} << QList<Group>{{cr(5), 2}} << 5 << QStringList{"3200"}
        << "3200"
        << "800" << QStringList{"800", "800", "800", "800"} << cr(7);
    QTest::newRow("six level 20 characters: CR 11 too weak, CR 12 gives")
        << Party{.levels = {20, 20, 20, 20, 20, 20}} << QList<Group>{{cr(11), 1}, {cr(12), 1}} << 21
        << QStringList{"too weak at 21", "19200"} << "19200"
        << "3200" << QStringList{"3200", "3200", "3200", "3200", "3200", "3200"} << cr(13);
    QTest::newRow("levels given, nothing gives: no share for anyone")
        << Party{.levels = {15, 15, 15, 15}} << QList<Group>{{oneIn(2), 3}} << 15
        << QStringList{"too weak at 15"} << "none"
        << "none" << QStringList{"none", "none", "none", "none"} << cr(2);
    // The largest case: 40960000 shared by 10 gives 4096000 each.
    QTest::newRow("largest: 10 of level 20 vs 25 of CR 25")
        << Party{10, 20, {}} << QList<Group>{{cr(25), 25}} << 21 << QStringList{"40960000"}
        << "40960000"
        << "4096000" << noCharacters << cr(25);
}

// Checks every part of the result against the row. Per-character entries must carry the levels
// from party.levels in the same order, and the encounter level stays unset under Pathfinder.
void TestPathfinder::award() {
    QFETCH(Party, party);
    QFETCH(QList<Group>, groups);
    QFETCH(int, averagePartyLevel);
    QFETCH(QStringList, groupAwards);
    QFETCH(QString, total);
    QFETCH(QString, each);
    QFETCH(QStringList, characters);
    QFETCH(ChallengeRating, encounter);

    const award::pathfinder::Award result = award::pathfinder::awardFor(party, groups);
    QCOMPARE(result.averagePartyLevel, averagePartyLevel);
    QStringList givenGroups;
    for (const award::GroupAward &given : result.shares.groups)
        givenGroups.append(groupText(given));
    QCOMPARE(givenGroups, groupAwards);
    QCOMPARE(xpText(result.shares.total), total);
    QCOMPARE(xpText(result.shares.each), each);
    QStringList givenCharacters;
    // When the party was given by count, characters is expected to be empty, so this loop does not
    // run.
    for (qsizetype i = 0; i < result.shares.characters.size(); ++i) {
        QCOMPARE(result.shares.characters.at(i).level, party.levels.value(i));
        givenCharacters.append(xpText(result.shares.characters.at(i).xp));
    }
    QCOMPARE(givenCharacters, characters);
    QCOMPARE(result.encounterChallengeRating, encounter);
    QVERIFY(!result.shares.encounterLevel);
}

// The groups' XP is added up, and the rating chosen is the highest one whose value does not exceed
// the sum. For example, 1/6 and 1/8 make 115, which lies between 1/4 and 1/3, so the result is
// 1/4. Sums above the table still give 25.
void TestPathfinder::encounterChallengeRating_data() {
    QTest::addColumn<QList<Group>>("groups");
    QTest::addColumn<ChallengeRating>("expected");

    QTest::newRow("one CR 1/8: 50, the lowest") << QList<Group>{{oneIn(8), 1}} << oneIn(8);
    QTest::newRow("two CR 1/8: 100, exactly 1/4") << QList<Group>{{oneIn(8), 2}} << oneIn(4);
    QTest::newRow("1/6 and 1/8: 115, between 1/4 and 1/3")
        << QList<Group>{{oneIn(6), 1}, {oneIn(8), 1}} << oneIn(4);
    QTest::newRow("three CR 1/8: 150, between 1/3 and 1/2")
        << QList<Group>{{oneIn(8), 3}} << oneIn(3);
    QTest::newRow("1/2, 1/3 and 1/8: 385, just under 1")
        << QList<Group>{{oneIn(2), 1}, {oneIn(3), 1}, {oneIn(8), 1}} << oneIn(2);
    QTest::newRow("1/2, 1/3 and 1/6: 400, exactly 1")
        << QList<Group>{{oneIn(2), 1}, {oneIn(3), 1}, {oneIn(6), 1}} << cr(1);
    QTest::newRow("two CR 4: 2400, exactly 6") << QList<Group>{{cr(4), 2}} << cr(6);
    QTest::newRow("three CR 4: 3600, between 7 and 8") << QList<Group>{{cr(4), 3}} << cr(7);
    QTest::newRow("25 CR 1: 10000, between 10 and 11") << QList<Group>{{cr(1), 25}} << cr(10);
    QTest::newRow("two CR 12: 38400, exactly 14") << QList<Group>{{cr(12), 2}} << cr(14);
    QTest::newRow("CR 25 alone: the highest") << QList<Group>{{cr(25), 1}} << cr(25);
    QTest::newRow("two CR 24: 2457600, above the table, still 25")
        << QList<Group>{{cr(24), 2}} << cr(25);
}

void TestPathfinder::encounterChallengeRating() {
    QFETCH(QList<Group>, groups);
    QFETCH(ChallengeRating, expected);

    QCOMPARE(award::pathfinder::encounterChallengeRating(groups), expected);
}

// Ratings outside Pathfinder's table have no XP value. Because of that, awardFor throws
// std::invalid_argument even when another group in the list is valid.
void TestPathfinder::unknownChallengeRatingIsRefused_data() {
    QTest::addColumn<ChallengeRating>("challengeRating");

    QTest::newRow("1/10, a d20 rating") << oneIn(10);
    QTest::newRow("26, above the table") << cr(26);
}

void TestPathfinder::unknownChallengeRatingIsRefused() {
    QFETCH(ChallengeRating, challengeRating);

    QVERIFY(!award::pathfinder::totalXp(challengeRating));
    const QList<Group> groups{{cr(1), 1}, {challengeRating, 1}};
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             award::pathfinder::awardFor(Party{4, 1, {}}, groups));
}

// Runs without an application object, since none of these tests create widgets.
QTEST_APPLESS_MAIN(TestPathfinder)
#include "tst_pathfinder.moc"
