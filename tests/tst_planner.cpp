/*
 * Checks the encounter planner against fixed rows. It covers the difficulties and names each rules
 * set accepts, the Pathfinder XP budget, rating and treasure by average party level, the d20
 * target Encounter Level, rating and treasure, the largest creature that still fits, and the whole
 * plan built from one request. Each QTest data slot fills a table, and its paired slot fetches one
 * row at a time and compares the planner's answer as text. Empty optionals print as "none", so a
 * single string column can expect either a value or its absence. Difficulties from the other rules
 * set, empty parties, out-of-range levels and foreign ratings must throw std::invalid_argument.
 */
#include "planner.h"

#include <QTest>

#include <stdexcept>

using award::ChallengeRating;
using award::Group;
using award::Party;
using award::Rules;
using award::Track;
using award::planner::Difficulty;

// Registers the award and planner types with Qt's meta-type system so that QTest::addColumn and
// QFETCH can carry them in data rows; every type used as a column needs this.
Q_DECLARE_METATYPE(award::ChallengeRating)
Q_DECLARE_METATYPE(award::Group)
Q_DECLARE_METATYPE(award::Party)
Q_DECLARE_METATYPE(award::Rules)
Q_DECLARE_METATYPE(award::Track)
Q_DECLARE_METATYPE(award::planner::Difficulty)

namespace {

// Whole-number challenge rating stored as the rating over 1, so cr(7) is 7/1.
constexpr ChallengeRating cr(int rating) {
    return {rating, 1};
}

// Fractional challenge rating of one over the denominator, so oneIn(3) is CR 1/3.
constexpr ChallengeRating oneIn(int denominator) {
    return {1, denominator};
}

// "CR 7", "CR 1/2" or "none".
QString ratingText(std::optional<ChallengeRating> challengeRating) {
    // An empty optional, such as when no creature fits the budget, prints as none so that rows can
    // state an absent answer as plain text.
    return challengeRating ? QStringLiteral("CR ") + award::challengeRatingText(*challengeRating)
                           : QStringLiteral("none");
}

// Renders an optional difficulty as its display text, or none when the planner gives no rating, so
// a row can expect either case as one string.
QString difficultyText(std::optional<Difficulty> difficulty) {
    return difficulty ? award::planner::difficultyText(*difficulty) : QStringLiteral("none");
}

} // namespace

// QTest runs the private slots in declaration order, and it calls each slot named X once per row
// that the slot X_data supplies.
class TestPlanner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void difficultiesOfEachRules();
    void names_data();
    void names();
    void fromName_data();
    void fromName();
    void pathfinderBudget_data();
    void pathfinderBudget();
    void pathfinderRating_data();
    void pathfinderRating();
    void pathfinderTreasure_data();
    void pathfinderTreasure();
    void largestCreatureWithinBudget_data();
    void largestCreatureWithinBudget();
    void d20Target_data();
    void d20Target();
    void d20Rating_data();
    void d20Rating();
    void d20Treasure_data();
    void d20Treasure();
    void largestCreatureWithinLevel_data();
    void largestCreatureWithinLevel();
    void otherRulesDifficultyIsRefused();
    void plan_data();
    void plan();
    void unplannableRequestIsRefused_data();
    void unplannableRequestIsRefused();
};

void TestPlanner::difficultiesOfEachRules() {
    // Joins a rules set's difficulties with a bar, so the comparison pins both which difficulties
    // belong to the set and the order difficulties() returns them in.
    const auto names = [](Rules rules) {
        QStringList list;
        for (const Difficulty difficulty : award::planner::difficulties(rules))
            list.append(award::planner::difficultyName(difficulty));
        return list.join(u'|');
    };
    QCOMPARE(names(Rules::Pathfinder), QStringLiteral("easy|average|challenging|hard|epic"));
    // The two sets share only easy and challenging; average, hard and epic belong to Pathfinder
    // alone, and very-difficult and overpowering to d20 alone.
    QCOMPARE(names(Rules::D20), QStringLiteral("easy|challenging|very-difficult|overpowering"));
}

void TestPlanner::names_data() {
    QTest::addColumn<Difficulty>("difficulty");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");

    // Each row pairs a difficulty with its lowercase name and its capitalised display text; the
    // two may differ in more than case.
    QTest::newRow("easy") << Difficulty::Easy << "easy"
                          << "Easy";
    QTest::newRow("average") << Difficulty::Average << "average"
                             << "Average";
    QTest::newRow("challenging") << Difficulty::Challenging << "challenging"
                                 << "Challenging";
    QTest::newRow("hard") << Difficulty::Hard << "hard"
                          << "Hard";
    QTest::newRow("epic") << Difficulty::Epic << "epic"
                          << "Epic";
    // The name joins words with a hyphen while the text uses a space, so neither can be derived
    // from the other by changing case alone.
    QTest::newRow("very difficult: a hyphen in the name, a space in the words")
        << Difficulty::VeryDifficult << "very-difficult"
        << "Very difficult";
    QTest::newRow("overpowering") << Difficulty::Overpowering << "overpowering"
                                  << "Overpowering";
}

void TestPlanner::names() {
    QFETCH(Difficulty, difficulty);
    QFETCH(QString, name);
    QFETCH(QString, text);

    QCOMPARE(award::planner::difficultyName(difficulty), name);
    QCOMPARE(award::planner::difficultyText(difficulty), text);
}

void TestPlanner::fromName_data() {
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<QString>("name");
    // The expected column holds display text, or none when difficultyFromName refuses the name for
    // that rules set.
    QTest::addColumn<QString>("difficulty");

    QTest::newRow("pathfinder hard") << Rules::Pathfinder << "hard"
                                     << "Hard";
    QTest::newRow("pathfinder average") << Rules::Pathfinder << "average"
                                        << "Average";
    QTest::newRow("pathfinder easy") << Rules::Pathfinder << "easy"
                                     << "Easy";
    // A name that is valid under the other rules set is refused, so the lookup depends on the
    // rules and not only on the name.
    QTest::newRow("pathfinder refuses very-difficult, d20's")
        << Rules::Pathfinder << "very-difficult"
        << "none";
    QTest::newRow("pathfinder refuses overpowering, d20's") << Rules::Pathfinder << "overpowering"
                                                            << "none";
    QTest::newRow("d20 very-difficult") << Rules::D20 << "very-difficult"
                                        << "Very difficult";
    QTest::newRow("d20 challenging") << Rules::D20 << "challenging"
                                     << "Challenging";
    QTest::newRow("d20 refuses hard, pathfinder's") << Rules::D20 << "hard"
                                                    << "none";
    QTest::newRow("d20 refuses average, pathfinder's") << Rules::D20 << "average"
                                                       << "none";
    // Matching is by exact name: the display words, a capital letter or an empty string all give
    // none.
    QTest::newRow("d20 refuses the words for a name") << Rules::D20 << "very difficult"
                                                      << "none";
    QTest::newRow("pathfinder refuses a capital") << Rules::Pathfinder << "Hard"
                                                  << "none";
    QTest::newRow("pathfinder refuses an empty name") << Rules::Pathfinder << ""
                                                      << "none";
}

void TestPlanner::fromName() {
    QFETCH(Rules, rules);
    QFETCH(QString, name);
    QFETCH(QString, difficulty);

    // Passes the optional result through difficultyText so that a refusal compares as none.
    QCOMPARE(difficultyText(award::planner::difficultyFromName(name, rules)), difficulty);
}

void TestPlanner::pathfinderBudget_data() {
    QTest::addColumn<int>("averagePartyLevel");
    QTest::addColumn<Difficulty>("difficulty");
    QTest::addColumn<ChallengeRating>("challengeRating");
    QTest::addColumn<qint64>("xp");

    // The budget CR is the average party level offset by the difficulty: easy -1, average 0,
    // challenging +1, hard +2, epic +3. APL 5 therefore runs from CR 4 to CR 8, and the XP budget
    // is that CR's value, 1200 up to 4800.
    QTest::newRow("APL 5 easy: CR 4") << 5 << Difficulty::Easy << cr(4) << qint64(1200);
    QTest::newRow("APL 5 average: CR 5") << 5 << Difficulty::Average << cr(5) << qint64(1600);
    QTest::newRow("APL 5 challenging: CR 6")
        << 5 << Difficulty::Challenging << cr(6) << qint64(2400);
    QTest::newRow("APL 5 hard: CR 7") << 5 << Difficulty::Hard << cr(7) << qint64(3200);
    QTest::newRow("APL 5 epic: CR 8") << 5 << Difficulty::Epic << cr(8) << qint64(4800);
    // Offsets that reach 0 or below step down through fractional ratings: 0 maps to CR 1/2 and -1
    // to CR 1/3, worth 200 and 135 XP.
    QTest::newRow("APL 1 easy: 0 is CR 1/2") << 1 << Difficulty::Easy << oneIn(2) << qint64(200);
    QTest::newRow("APL 0 average: CR 1/2") << 0 << Difficulty::Average << oneIn(2) << qint64(200);
    QTest::newRow("APL 0 easy: -1 is CR 1/3, the next row down")
        << 0 << Difficulty::Easy << oneIn(3) << qint64(135);
    QTest::newRow("APL 0 epic: CR 3") << 0 << Difficulty::Epic << cr(3) << qint64(800);
    QTest::newRow("APL 21 epic: CR 24") << 21 << Difficulty::Epic << cr(24) << qint64(1228800);
    // Above the highest rating the budget holds at CR 25: APL 23 plus 3 for epic is 26, which
    // still gives CR 25's 1638400 XP.
    QTest::newRow("APL 23 epic: 26 held at CR 25")
        << 23 << Difficulty::Epic << cr(25) << qint64(1638400);
}

void TestPlanner::pathfinderBudget() {
    QFETCH(int, averagePartyLevel);
    QFETCH(Difficulty, difficulty);
    QFETCH(ChallengeRating, challengeRating);
    QFETCH(qint64, xp);

    // Both checks use the same row: the rating must match as text, and xpBudget must give that
    // rating's XP.
    QCOMPARE(ratingText(award::planner::budgetChallengeRating(averagePartyLevel, difficulty)),
             ratingText(challengeRating));
    QCOMPARE(award::planner::xpBudget(averagePartyLevel, difficulty), xp);
}

void TestPlanner::pathfinderRating_data() {
    QTest::addColumn<ChallengeRating>("encounter");
    QTest::addColumn<int>("averagePartyLevel");
    QTest::addColumn<Difficulty>("rating");

    // The rating reverses the budget: the encounter CR minus the APL picks the difficulty. CR 1 at
    // APL 5, far below the easy offset, still rates easy, and CR 12, far above the epic offset,
    // still rates epic.
    QTest::newRow("CR 4 at APL 5: easy") << cr(4) << 5 << Difficulty::Easy;
    QTest::newRow("CR 1 at APL 5: far below, still easy") << cr(1) << 5 << Difficulty::Easy;
    QTest::newRow("CR 5 at APL 5: average") << cr(5) << 5 << Difficulty::Average;
    QTest::newRow("CR 6 at APL 5: challenging") << cr(6) << 5 << Difficulty::Challenging;
    QTest::newRow("CR 7 at APL 5: hard") << cr(7) << 5 << Difficulty::Hard;
    QTest::newRow("CR 8 at APL 5: epic") << cr(8) << 5 << Difficulty::Epic;
    QTest::newRow("CR 12 at APL 5: far above, still epic") << cr(12) << 5 << Difficulty::Epic;
    // At APL 0 the fractional steps apply again: CR 1/2 counts as offset 0 (average), CR 1/3 as -1
    // (easy) and CR 1 as +1 (challenging).
    QTest::newRow("CR 1/2 at APL 0: average") << oneIn(2) << 0 << Difficulty::Average;
    QTest::newRow("CR 1/3 at APL 0: easy") << oneIn(3) << 0 << Difficulty::Easy;
    QTest::newRow("CR 1 at APL 0: challenging") << cr(1) << 0 << Difficulty::Challenging;
    QTest::newRow("CR 3 at APL 0: epic") << cr(3) << 0 << Difficulty::Epic;
    // At APL 1, CR 1/2 is already the easy offset, so CR 1/8 below it stays easy instead of going
    // unrated.
    QTest::newRow("CR 1/2 at APL 1: easy") << oneIn(2) << 1 << Difficulty::Easy;
    QTest::newRow("CR 1/8 at APL 1: easy") << oneIn(8) << 1 << Difficulty::Easy;
}

void TestPlanner::pathfinderRating() {
    QFETCH(ChallengeRating, encounter);
    QFETCH(int, averagePartyLevel);
    QFETCH(Difficulty, rating);

    QCOMPARE(difficultyText(award::planner::pathfinderRating(encounter, averagePartyLevel)),
             difficultyText(rating));
}

void TestPlanner::pathfinderTreasure_data() {
    QTest::addColumn<int>("averagePartyLevel");
    QTest::addColumn<Difficulty>("difficulty");
    QTest::addColumn<Track>("track");
    QTest::addColumn<qint64>("gold");

    // One level on three tracks: slow, medium and fast give 170, 260 and 400 at APL 1.
    QTest::newRow("APL 1 average, slow") << 1 << Difficulty::Average << Track::Slow << qint64(170);
    QTest::newRow("APL 1 average, medium")
        << 1 << Difficulty::Average << Track::Medium << qint64(260);
    QTest::newRow("APL 1 average, fast") << 1 << Difficulty::Average << Track::Fast << qint64(400);
    // Treasure is read from the row for the APL plus the difficulty's offset, on the chosen track;
    // APL 5 hard reads APL 7's fast value.
    QTest::newRow("APL 5 easy: APL 4's, medium")
        << 5 << Difficulty::Easy << Track::Medium << qint64(1150);
    QTest::newRow("APL 5 challenging: APL 6's, slow")
        << 5 << Difficulty::Challenging << Track::Slow << qint64(1350);
    QTest::newRow("APL 5 hard: APL 7's, fast")
        << 5 << Difficulty::Hard << Track::Fast << qint64(3900);
    QTest::newRow("APL 5 epic: APL 8's, medium")
        << 5 << Difficulty::Epic << Track::Medium << qint64(3350);
    QTest::newRow("APL 10 average, medium")
        << 10 << Difficulty::Average << Track::Medium << qint64(5450);
    QTest::newRow("APL 12 average, fast")
        << 12 << Difficulty::Average << Track::Fast << qint64(13500);
    QTest::newRow("APL 13 average, slow")
        << 13 << Difficulty::Average << Track::Slow << qint64(7750);
    QTest::newRow("APL 16 challenging: APL 17's, fast")
        << 16 << Difficulty::Challenging << Track::Fast << qint64(48000);
    QTest::newRow("APL 20 average, medium")
        << 20 << Difficulty::Average << Track::Medium << qint64(67000);
    QTest::newRow("APL 20 average, fast")
        << 20 << Difficulty::Average << Track::Fast << qint64(100000);
    // The looked-up level is clamped to 1 through 20. APL 1 easy and APL 0 average would both read
    // level 0 and take level 1's values instead, and APL 18 epic would read 21 and takes level
    // 20's.
    QTest::newRow("APL 1 easy: APL 0 held at 1")
        << 1 << Difficulty::Easy << Track::Medium << qint64(260);
    QTest::newRow("APL 0 average: held at 1, fast")
        << 0 << Difficulty::Average << Track::Fast << qint64(400);
    QTest::newRow("APL 18 epic: 21 held at 20, slow")
        << 18 << Difficulty::Epic << Track::Slow << qint64(44000);
}

void TestPlanner::pathfinderTreasure() {
    QFETCH(int, averagePartyLevel);
    QFETCH(Difficulty, difficulty);
    QFETCH(Track, track);
    QFETCH(qint64, gold);

    QCOMPARE(award::planner::pathfinderTreasure(averagePartyLevel, difficulty, track), gold);
}

void TestPlanner::largestCreatureWithinBudget_data() {
    QTest::addColumn<qint64>("budget");
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<QString>("largest");

    // The room is the budget minus the XP already spent, and the answer is the highest CR whose XP
    // fits in it. 1599 left falls to CR 4's 1200 because CR 5 needs the full 1600.
    QTest::newRow("1600 of 1600 left: CR 5 exactly") << qint64(1600) << qint64(0) << "CR 5";
    QTest::newRow("1599 left: CR 4's 1200") << qint64(1599) << qint64(0) << "CR 4";
    QTest::newRow("1200 left: CR 4") << qint64(1600) << qint64(400) << "CR 4";
    QTest::newRow("600 left: CR 2") << qint64(1600) << qint64(1000) << "CR 2";
    // Fractional ratings count too: 100 left fits CR 1/4 and 50 fits CR 1/8, while 49 fits no
    // rating at all.
    QTest::newRow("100 left: CR 1/4") << qint64(1600) << qint64(1500) << "CR 1/4";
    QTest::newRow("50 left: CR 1/8") << qint64(1600) << qint64(1550) << "CR 1/8";
    QTest::newRow("49 left: nothing") << qint64(1600) << qint64(1551) << "none";
    // Spending past the budget gives none rather than searching a negative room, and a very large
    // room stops at CR 25.
    QTest::newRow("over the budget: nothing") << qint64(1600) << qint64(2000) << "none";
    QTest::newRow("far more than CR 25: CR 25") << qint64(10000000) << qint64(0) << "CR 25";
}

void TestPlanner::largestCreatureWithinBudget() {
    QFETCH(qint64, budget);
    QFETCH(qint64, xp);
    QFETCH(QString, largest);

    QCOMPARE(ratingText(award::planner::largestCreatureWithinBudget(budget, xp)), largest);
}

void TestPlanner::d20Target_data() {
    QTest::addColumn<int>("partyLevel");
    QTest::addColumn<Difficulty>("difficulty");
    QTest::addColumn<int>("encounterLevel");

    // The target Encounter Level is the party level offset by the difficulty: easy -1, challenging
    // 0, very difficult +2, overpowering +5, so level 5 gives EL 4, 5, 7 and 10.
    QTest::newRow("level 5 easy: EL 4") << 5 << Difficulty::Easy << 4;
    QTest::newRow("level 5 challenging: EL 5") << 5 << Difficulty::Challenging << 5;
    QTest::newRow("level 5 very difficult: EL 7") << 5 << Difficulty::VeryDifficult << 7;
    QTest::newRow("level 5 overpowering: EL 10") << 5 << Difficulty::Overpowering << 10;
    // The result is not clamped: level 1 easy gives 0 and level 20 overpowering gives 25.
    QTest::newRow("level 1 easy: below EL 1") << 1 << Difficulty::Easy << 0;
    QTest::newRow("level 20 overpowering: EL 25") << 20 << Difficulty::Overpowering << 25;
}

void TestPlanner::d20Target() {
    QFETCH(int, partyLevel);
    QFETCH(Difficulty, difficulty);
    QFETCH(int, encounterLevel);

    QCOMPARE(award::planner::targetEncounterLevel(partyLevel, difficulty), encounterLevel);
}

void TestPlanner::d20Rating_data() {
    // 0: an Encounter Level below 1.
    QTest::addColumn<int>("encounterLevel");
    QTest::addColumn<int>("partyLevel");
    QTest::addColumn<Difficulty>("rating");

    // The bands follow EL minus party level: one below is easy, equal is challenging, one to four
    // above is very difficult, and five above or more is overpowering. Very difficult therefore
    // starts below the +2 that targetEncounterLevel uses for it.
    QTest::newRow("EL 4 at level 5: easy") << 4 << 5 << Difficulty::Easy;
    QTest::newRow("EL below 1 at level 1: easy") << 0 << 1 << Difficulty::Easy;
    QTest::newRow("EL 1 at level 1: challenging") << 1 << 1 << Difficulty::Challenging;
    QTest::newRow("EL 5 at level 5: challenging") << 5 << 5 << Difficulty::Challenging;
    QTest::newRow("EL 6 at level 5: very difficult") << 6 << 5 << Difficulty::VeryDifficult;
    QTest::newRow("EL 9 at level 5: still very difficult") << 9 << 5 << Difficulty::VeryDifficult;
    QTest::newRow("EL 10 at level 5: overpowering") << 10 << 5 << Difficulty::Overpowering;
    QTest::newRow("EL 20 at level 5: overpowering") << 20 << 5 << Difficulty::Overpowering;
}

void TestPlanner::d20Rating() {
    QFETCH(int, encounterLevel);
    QFETCH(int, partyLevel);
    QFETCH(Difficulty, rating);

    // Levels below 1 are passed as std::nullopt, so d20Rating must rate that case itself; at level
    // 1 it rates it easy.
    const std::optional<int> level =
        encounterLevel >= 1 ? std::optional(encounterLevel) : std::nullopt;
    QCOMPARE(difficultyText(award::planner::d20Rating(level, partyLevel)), difficultyText(rating));
}

void TestPlanner::d20Treasure_data() {
    // 0: an Encounter Level below 1.
    QTest::addColumn<int>("encounterLevel");
    QTest::addColumn<qint64>("gold");

    // Treasure depends on the Encounter Level alone; no party column enters the lookup.
    QTest::newRow("EL 1") << 1 << qint64(300);
    QTest::newRow("EL 4") << 4 << qint64(1200);
    QTest::newRow("EL 7") << 7 << qint64(2600);
    QTest::newRow("EL 12") << 12 << qint64(9800);
    QTest::newRow("EL 13") << 13 << qint64(13000);
    QTest::newRow("EL 19") << 19 << qint64(61000);
    QTest::newRow("EL 20") << 20 << qint64(80000);
    // The level is clamped to 1 through 20: an empty optional reads EL 1's 300, and EL 25 reads EL
    // 20's 80000.
    QTest::newRow("EL below 1: held at 1") << 0 << qint64(300);
    QTest::newRow("EL 25: held at 20") << 25 << qint64(80000);
}

void TestPlanner::d20Treasure() {
    QFETCH(int, encounterLevel);
    QFETCH(qint64, gold);

    // Converts 0 to std::nullopt in the same way as d20Rating, because d20Treasure takes an
    // optional level.
    const std::optional<int> level =
        encounterLevel >= 1 ? std::optional(encounterLevel) : std::nullopt;
    QCOMPARE(award::planner::d20Treasure(level), gold);
}

void TestPlanner::largestCreatureWithinLevel_data() {
    QTest::addColumn<int>("target");
    QTest::addColumn<QList<Group>>("groups");
    // The candidate creature is combined with the groups already chosen, and the answer is the
    // highest CR up to 20 whose combined level still meets the target. The worked rows show the
    // combined level is taken to the nearest whole number: 5.34 passes at EL 5 and 5.64 does not.
    QTest::addColumn<QString>("largest");

    // A creature alone is of its own CR's Encounter Level; two alike are 2 more.
    QTest::newRow("EL 5, nothing yet: CR 5") << 5 << QList<Group>{} << "CR 5";
    // A target of 0 still admits CR 1/2, which this row treats as EL -1.
    QTest::newRow("below EL 1, nothing yet: CR 1/2, EL -1") << 0 << QList<Group>{} << "CR 1/2";
    // Targets above 20 stop at CR 20, the highest rating this search returns, even though the
    // Pathfinder budget search reaches CR 25.
    QTest::newRow("EL 25, nothing yet: CR 20, the highest") << 25 << QList<Group>{} << "CR 20";
    // A second CR 5 makes two alike, EL 7, which exactly meets the target.
    QTest::newRow("EL 7 with a CR 5: another CR 5") << 7 << QList<Group>{{cr(5), 1}} << "CR 5";
    // 2^2.5 + 2^0.5 / 2 = 6.36, 2 log2 of it 5.34; with CR 1, 7.07 and 5.64.
    QTest::newRow("EL 5 with a CR 5: CR 1/2, not CR 1")
        << 5 << QList<Group>{{cr(5), 1}} << "CR 1/2";
    // A lone CR 5 already reaches EL 5, above the target of 4, so no creature of any rating can be
    // added.
    QTest::newRow("EL 4 with a CR 5: already past, nothing")
        << 4 << QList<Group>{{cr(5), 1}} << "none";
    // 2 × 2^4 + 2^2.5 = 37.66, 2 log2 of it 10.47; with CR 6, 40 and 10.64.
    QTest::newRow("EL 10 with two CR 8: CR 5, not CR 6")
        << 10 << QList<Group>{{cr(8), 2}} << "CR 5";
}

void TestPlanner::largestCreatureWithinLevel() {
    QFETCH(int, target);
    QFETCH(QList<Group>, groups);
    QFETCH(QString, largest);

    QCOMPARE(ratingText(award::planner::largestCreatureWithinLevel(target, groups)), largest);
}

void TestPlanner::otherRulesDifficultyIsRefused() {
    // Each helper belongs to one rules set and throws for a difficulty from the other: the
    // Pathfinder budget and treasure refuse d20 difficulties, and the d20 target refuses hard.
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             award::planner::xpBudget(5, Difficulty::VeryDifficult));
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument,
        award::planner::pathfinderTreasure(5, Difficulty::Overpowering, Track::Medium));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                             award::planner::targetEncounterLevel(5, Difficulty::Hard));
}

void TestPlanner::plan_data() {
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<Track>("track");
    QTest::addColumn<Party>("party");
    QTest::addColumn<Difficulty>("difficulty");
    QTest::addColumn<QList<Group>>("groups");
    QTest::addColumn<int>("partyLevel");
    // The target column joins the budget CR and XP under Pathfinder or the EL under d20; xp is the
    // XP of the chosen groups as text; shares describe the award or read none.
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("xp");
    QTest::addColumn<QString>("rating");
    QTest::addColumn<qint64>("treasure");
    QTest::addColumn<QString>("largest");
    QTest::addColumn<QString>("shares");

    // Party{4, 5, {}} is four characters of level 5; other rows list the levels one by one through
    // .levels.
    const Party fourOfLevel5{4, 5, {}};
    // With nothing chosen there is no rating or award, and the largest creature is the whole
    // budget's CR 7.
    QTest::newRow("pathfinder, hard, nothing chosen: CR 7's 3200, APL 7's treasure")
        << Rules::Pathfinder << Track::Slow << fourOfLevel5 << Difficulty::Hard << QList<Group>{}
        << 5 << "CR 7, 3200 XP"
        << "0"
        << "none" << qint64(1750) << "CR 7"
        << "none";
    // A CR 5 spends 1600 of the 3200 budget, so the encounter rates average so far, CR 5's 1600
    // still fits, and the 1600 award splits 400 each among four.
    QTest::newRow("pathfinder, hard, a CR 5 chosen: average so far, room for another")
        << Rules::Pathfinder << Track::Medium << fourOfLevel5 << Difficulty::Hard
        << QList<Group>{{cr(5), 1}} << 5 << "CR 7, 3200 XP"
        << "1600"
        << "Average" << qint64(1550) << "CR 5"
        << "1600 total, 400 each";
    // Two CR 5 spend exactly 3200, which rates hard, and no creature fits the empty room.
    QTest::newRow("pathfinder, hard, two CR 5: the budget spent, hard")
        << Rules::Pathfinder << Track::Medium << fourOfLevel5 << Difficulty::Hard
        << QList<Group>{{cr(5), 2}} << 5 << "CR 7, 3200 XP"
        << "3200"
        << "Hard" << qint64(2600) << "none"
        << "3200 total, 800 each";
    // Two CR 6 spend 4800, past the budget, which rates epic; the largest creature is none because
    // nothing fits.
    QTest::newRow("pathfinder, hard, two CR 6: past the budget, epic")
        << Rules::Pathfinder << Track::Fast << fourOfLevel5 << Difficulty::Hard
        << QList<Group>{{cr(6), 2}} << 5 << "CR 7, 3200 XP"
        << "4800"
        << "Epic" << qint64(5000) << "none"
        << "4800 total, 1200 each";
    // A lone character lowers the party level from 1 to 0, so average targets CR 1/2 and 200 XP.
    QTest::newRow("pathfinder, a lone level 1 character, average: CR 1/2")
        << Rules::Pathfinder << Track::Medium << Party{1, 1, {}} << Difficulty::Average
        << QList<Group>{} << 0 << "CR 1/2, 200 XP"
        << "0"
        << "none" << qint64(260) << "CR 1/2"
        << "none";
    // Easy at party level 0 targets CR 1/3, worth 135 XP. A CR 1/8 spends 50, and the 85 left fits
    // CR 1/6; the lone character takes all 50.
    QTest::newRow("pathfinder, a lone level 1 character, easy, a CR 1/8: 85 left")
        << Rules::Pathfinder << Track::Medium << Party{1, 1, {}} << Difficulty::Easy
        << QList<Group>{{oneIn(8), 1}} << 0 << "CR 1/3, 135 XP"
        << "50"
        << "Easy" << qint64(260) << "CR 1/6"
        << "50 total, 50 each";
    // Under d20 the plan reports only the target EL and no XP; the treasure is EL 7's 2600, and a
    // lone CR 7 is the largest creature that reaches EL 7.
    QTest::newRow("d20, very difficult, nothing chosen: EL 7 and its treasure")
        << Rules::D20 << Track::Medium << fourOfLevel5 << Difficulty::VeryDifficult
        << QList<Group>{} << 5 << "EL 7"
        << "none"
        << "none" << qint64(2600) << "CR 7"
        << "none";
    // A lone CR 5 is EL 5, which rates challenging at level 5, so the treasure follows EL 5 rather
    // than the EL 7 target; another CR 5 would make EL 7.
    QTest::newRow("d20, very difficult, a CR 5 chosen: challenging, EL 5's treasure")
        << Rules::D20 << Track::Medium << fourOfLevel5 << Difficulty::VeryDifficult
        << QList<Group>{{cr(5), 1}} << 5 << "EL 7"
        << "none"
        << "Challenging" << qint64(1600) << "CR 5"
        << "1500 total, 375 each";
    // Levels 4, 5, 5 and 6 average 5, and overpowering adds 5 to reach EL 10.
    QTest::newRow("d20, levels 4, 5, 5 and 6, overpowering: EL 10")
        << Rules::D20 << Track::Medium << Party{.levels = {4, 5, 5, 6}} << Difficulty::Overpowering
        << QList<Group>{} << 5 << "EL 10"
        << "none"
        << "none" << qint64(5800) << "CR 10"
        << "none";
    // Level 1 easy gives EL 0, which is still printed as a number, while the treasure is held at
    // EL 1's 300.
    QTest::newRow("d20, level 1, easy: below EL 1, a CR 1/2 fits")
        << Rules::D20 << Track::Medium << Party{4, 1, {}} << Difficulty::Easy << QList<Group>{} << 1
        << "EL 0"
        << "none"
        << "none" << qint64(300) << "CR 1/2"
        << "none";
    // Two CR 12 make EL 14 against level 9, five above, so the plan rates overpowering despite the
    // easy target of EL 8.
    QTest::newRow("d20, level 9, easy, two CR 12: EL 14, overpowering")
        << Rules::D20 << Track::Medium << Party{4, 9, {}} << Difficulty::Easy
        << QList<Group>{{cr(12), 2}} << 9 << "EL 8"
        << "none"
        << "Overpowering" << qint64(17000) << "none"
        << "16200 total, 4050 each";
}

void TestPlanner::plan() {
    QFETCH(Rules, rules);
    QFETCH(Track, track);
    QFETCH(Party, party);
    QFETCH(Difficulty, difficulty);
    QFETCH(QList<Group>, groups);
    QFETCH(int, partyLevel);
    QFETCH(QString, target);
    QFETCH(QString, xp);
    QFETCH(QString, rating);
    QFETCH(qint64, treasure);
    QFETCH(QString, largest);
    QFETCH(QString, shares);

    // The request is built in the order rules, track, party, difficulty, groups.
    const award::planner::Plan planned =
        award::planner::plan({rules, track, party, difficulty, groups});
    QCOMPARE(planned.partyLevel, partyLevel);
    QStringList targets;
    // Only the fields for the request's rules are set: the budget CR and XP for Pathfinder and the
    // target EL for d20, so the joined text also shows which branch ran.
    if (planned.budgetChallengeRating)
        targets.append(ratingText(planned.budgetChallengeRating));
    if (planned.xpBudget)
        targets.append(QStringLiteral("%1 XP").arg(*planned.xpBudget));
    if (planned.targetEncounterLevel)
        targets.append(QStringLiteral("EL %1").arg(*planned.targetEncounterLevel));
    QCOMPARE(targets.join(QStringLiteral(", ")), target);
    // planned.xp is empty under d20, and under Pathfinder it is 0 when nothing is chosen.
    QCOMPARE(planned.xp ? QString::number(*planned.xp) : QStringLiteral("none"), xp);
    QCOMPARE(difficultyText(planned.rating), rating);
    QCOMPARE(planned.treasure, treasure);
    QCOMPARE(ratingText(planned.largestCreature), largest);
    QString given = QStringLiteral("none");
    // In these rows an award appears exactly when groups were chosen. Its rules must match the
    // request, and -1 would show an empty total or share.
    if (planned.award) {
        QCOMPARE(planned.award->rules, rules);
        given = QStringLiteral("%1 total, %2 each")
                    .arg(planned.award->shares.total.value_or(-1))
                    .arg(planned.award->shares.each.value_or(-1));
    }
    QCOMPARE(given, shares);
}

void TestPlanner::unplannableRequestIsRefused_data() {
    QTest::addColumn<Rules>("rules");
    QTest::addColumn<Party>("party");
    QTest::addColumn<Difficulty>("difficulty");
    QTest::addColumn<QList<Group>>("groups");

    // plan() must throw for a difficulty from the other rules set, a party with no characters, a
    // character above level 20, or a rating outside the rules set's range.
    QTest::newRow("d20 has no hard")
        << Rules::D20 << Party{4, 5, {}} << Difficulty::Hard << QList<Group>{};
    QTest::newRow("pathfinder has no very difficult")
        << Rules::Pathfinder << Party{4, 5, {}} << Difficulty::VeryDifficult << QList<Group>{};
    QTest::newRow("no character") << Rules::Pathfinder << Party{0, 5, {}} << Difficulty::Average
                                  << QList<Group>{};
    QTest::newRow("a character of level 21")
        << Rules::D20 << Party{.levels = {5, 21}} << Difficulty::Easy << QList<Group>{};
    QTest::newRow("pathfinder, CR 1/10, a d20 rating")
        << Rules::Pathfinder << Party{4, 5, {}} << Difficulty::Average
        << QList<Group>{{oneIn(10), 1}};
}

void TestPlanner::unplannableRequestIsRefused() {
    QFETCH(Rules, rules);
    QFETCH(Party, party);
    QFETCH(Difficulty, difficulty);
    QFETCH(QList<Group>, groups);

    // The track is fixed at Medium because no refusal here depends on it.
    QVERIFY_THROWS_EXCEPTION(
        std::invalid_argument,
        award::planner::plan({rules, Track::Medium, party, difficulty, groups}));
}

// Builds main without an application object; the .moc include supplies the meta-object code that
// Q_OBJECT needs for a class declared in a .cpp file.
QTEST_APPLESS_MAIN(TestPlanner)
#include "tst_planner.moc"
