/*
 * Turns a request (rules, party, difficulty, track and the creatures chosen so far) into a plan:
 * the target the difficulty sets, the treasure, how the chosen creatures rate and how much room is
 * left for one more. Lookup tables map each difficulty to its names and, for each rules, to an
 * offset from the party's level. Under Pathfinder that offset picks a row of the Total XP table,
 * counted in steps from CR 1; under d20 it becomes an Encounter Level. plan() checks the request
 * first and asks awardFor() only when creatures are given. It then fills one rules' fields and
 * leaves the other's empty.
 */
#include "planner.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace award::planner {

namespace {

struct DifficultyName {
    Difficulty difficulty;
    QStringView name;
    QStringView text;
};

constexpr std::array<DifficultyName, 7> difficultyNames{{
    {Difficulty::Easy, u"easy", u"Easy"},
    {Difficulty::Average, u"average", u"Average"},
    {Difficulty::Challenging, u"challenging", u"Challenging"},
    {Difficulty::Hard, u"hard", u"Hard"},
    {Difficulty::Epic, u"epic", u"Epic"},
    {Difficulty::VeryDifficult, u"very-difficult", u"Very difficult"},
    {Difficulty::Overpowering, u"overpowering", u"Overpowering"},
}};

// Dereferences the find result without a check; this relies on difficultyNames listing all seven
// enumerators, so a Difficulty added to the enum needs a row there first.
const DifficultyName &named(Difficulty difficulty) {
    return *std::ranges::find(difficultyNames, difficulty, &DifficultyName::difficulty);
}

// How far above the party's level each difficulty aims, easiest first.
struct Step {
    Difficulty difficulty;
    int offset;
};

// Offsets ascend with difficulty: pathfinderRating() relies on this order to keep the last step
// reached, and difficulties() returns Pathfinder's difficulties in it.
constexpr std::array<Step, 5> pathfinderSteps{{
    {Difficulty::Easy, -1},
    {Difficulty::Average, 0},
    {Difficulty::Challenging, 1},
    {Difficulty::Hard, 2},
    {Difficulty::Epic, 3},
}};

// Easy and Challenging appear in both tables with different offsets, so which table is asked
// decides the target; d20Rating() does not read this table, only targetEncounterLevel() does.
constexpr std::array<Step, 4> d20Steps{{
    {Difficulty::Easy, -1},
    {Difficulty::Challenging, 0},
    {Difficulty::VeryDifficult, 2},
    {Difficulty::Overpowering, 5},
}};

// Builds a message such as "epic" is not a difficulty of the d20 rules, with the name in quotes,
// from the same names the command line takes.
std::invalid_argument notADifficultyOf(Rules rules, Difficulty difficulty) {
    return std::invalid_argument("\"" + difficultyName(difficulty).toStdString() +
                                 "\" is not a difficulty of the " + rulesName(rules).toStdString() +
                                 " rules");
}

// A difficulty of the other rules, such as Epic asked of d20Steps, throws here rather than falling
// back to an offset.
template<std::size_t count>
int offsetIn(const std::array<Step, count> &steps, Difficulty difficulty, Rules rules) {
    const auto step = std::ranges::find(steps, difficulty, &Step::difficulty);
    if (step == steps.end())
        throw notADifficultyOf(rules, difficulty);
    return step->offset;
}

// Shared by budgetChallengeRating(), xpBudget() and pathfinderTreasure(), which is why each throws
// for d20's own difficulties.
int pathfinderOffset(Difficulty difficulty) {
    return offsetIn(pathfinderSteps, difficulty, Rules::Pathfinder);
}

// Pathfinder's Total XP table counted in Challenge Ratings: CR n is step n, and the rows below
// CR 1 go on down, 1/2 at 0, 1/3 at −1 and so on to 1/8 at −4.
constexpr qsizetype crOneRow = std::ranges::find(pathfinder::totalXpTable, ChallengeRating{1, 1},
                                                 &pathfinder::ChallengeRatingXp::challengeRating) -
                               pathfinder::totalXpTable.begin();

// Inverts rowAtStep(): the rating's row index minus CR 1's row, plus one, so CR 1 gives 1 and the
// row just before it gives 0.
int stepOf(ChallengeRating challengeRating) {
    const auto row = std::ranges::find(pathfinder::totalXpTable, challengeRating,
                                       &pathfinder::ChallengeRatingXp::challengeRating);
    return int(row - pathfinder::totalXpTable.begin() - crOneRow) + 1;
}

// Clamps to the table, so steps below the first row give its lowest rating and steps past the last
// give the highest. Example: APL 1, Easy is step 0, row crOneRow − 1; APL 24, Epic is step 27,
// held to the last row.
const pathfinder::ChallengeRatingXp &rowAtStep(int step) {
    const qsizetype row = std::clamp<qsizetype>(crOneRow + step - 1, 0,
                                                qsizetype(pathfinder::totalXpTable.size()) - 1);
    return pathfinder::totalXpTable[std::size_t(row)];
}

// The Core Rulebook's Treasure Values per Encounter in gold pieces, by average party level 1 to
// 20, on the slow, medium and fast tracks.
constexpr std::array<std::array<qint64, 3>, 20> pathfinderTreasureTable{{
    {170, 260, 400},       {350, 550, 800},       {550, 800, 1200},      {750, 1150, 1700},
    {1000, 1550, 2300},    {1350, 2000, 3000},    {1750, 2600, 3900},    {2200, 3350, 5000},
    {2850, 4250, 6400},    {3650, 5450, 8200},    {4650, 7000, 10500},   {6000, 9000, 13500},
    {7750, 11600, 17500},  {10000, 15000, 22000}, {13000, 19500, 29000}, {16500, 25000, 38000},
    {22000, 32000, 48000}, {28000, 41000, 62000}, {35000, 53000, 79000}, {44000, 67000, 100000},
}};

// The d20 rules' Treasure Values per Encounter in gold pieces, by Encounter Level 1 to 20.
constexpr std::array<qint64, 20> d20TreasureTable{
    300,  600,  900,   1200,  1600,  2000,  2600,  3400,  4500,  5800,
    7500, 9800, 13000, 17000, 22000, 28000, 36000, 47000, 61000, 80000,
};

// Column of pathfinderTreasureTable: 0 for slow, 2 for fast; Medium, and any value outside the
// three named, falls through to 1.
std::size_t trackColumn(Track track) {
    switch (track) {
    case Track::Slow:
        return 0;
    case Track::Fast:
        return 2;
    case Track::Medium:
        break;
    }
    return 1;
}

} // namespace

// Reads the difficulties off the rules' step table, so they come in that table's order; any rules
// other than Pathfinder get d20's.
QList<Difficulty> difficulties(Rules rules) {
    QList<Difficulty> list;
    if (rules == Rules::Pathfinder) {
        for (const Step &step : pathfinderSteps)
            list.append(step.difficulty);
    } else {
        for (const Step &step : d20Steps)
            list.append(step.difficulty);
    }
    return list;
}

QString difficultyName(Difficulty difficulty) {
    return named(difficulty).name.toString();
}

QString difficultyText(Difficulty difficulty) {
    return named(difficulty).text.toString();
}

// Searches only the rules' own difficulties, so "epic" under d20 gives none even though
// difficultyNames knows it; the match is exact, case included.
std::optional<Difficulty> difficultyFromName(QStringView name, Rules rules) {
    for (const Difficulty difficulty : difficulties(rules)) {
        if (name == named(difficulty).name)
            return difficulty;
    }
    return std::nullopt;
}

// Example: APL 3, Hard gives step 3 + 2 = 5, the CR 5 row.
ChallengeRating budgetChallengeRating(int averagePartyLevel, Difficulty difficulty) {
    return rowAtStep(averagePartyLevel + pathfinderOffset(difficulty)).challengeRating;
}

qint64 xpBudget(int averagePartyLevel, Difficulty difficulty) {
    return rowAtStep(averagePartyLevel + pathfinderOffset(difficulty)).xp;
}

// above counts the steps the encounter's CR sits over the APL. Example: APL 4 and CR 6 give 2,
// which reaches every offset up to Hard's, so Hard; CR 9 gives 5, past Epic's 3, so Epic; CR 1
// gives −3, below every offset, so the default Easy stays.
Difficulty pathfinderRating(ChallengeRating encounterChallengeRating, int averagePartyLevel) {
    const int above = stepOf(encounterChallengeRating) - averagePartyLevel;
    // The hardest difficulty the encounter reaches; below the easiest, still the easiest.
    Difficulty rating = pathfinderSteps.front().difficulty;
    for (const Step &step : pathfinderSteps) {
        if (above >= step.offset)
            rating = step.difficulty;
    }
    return rating;
}

// Example: APL 3, Hard, Medium: 3 + 2 = 5, row 4, column 1, 1550 gp. APL 1, Easy gives 0, clamped
// to 1, 260 gp.
qint64 pathfinderTreasure(int averagePartyLevel, Difficulty difficulty, Track track) {
    const int level = std::clamp(averagePartyLevel + pathfinderOffset(difficulty), 1,
                                 int(pathfinderTreasureTable.size()));
    return pathfinderTreasureTable[std::size_t(level - 1)][trackColumn(track)];
}

// Walks the Total XP table from its last row back, so the first row that still fits is the highest
// rating. Once xp alone passes the budget, no row fits and the result is none.
std::optional<ChallengeRating> largestCreatureWithinBudget(qint64 budget, qint64 xp) {
    for (auto row = pathfinder::totalXpTable.rbegin(); row != pathfinder::totalXpTable.rend();
         ++row) {
        if (xp + row->xp <= budget)
            return row->challengeRating;
    }
    return std::nullopt;
}

// Example: party level 1, Easy: 1 − 1 = 0, the floor; level 3, Overpowering: 3 + 5 = 8.
int targetEncounterLevel(int partyLevel, Difficulty difficulty) {
    return std::max(0, partyLevel + offsetIn(d20Steps, difficulty, Rules::D20));
}

Difficulty d20Rating(std::optional<int> encounterLevel, int partyLevel) {
    // An encounter with no Encounter Level counts as level 0, so against any party level of 1 or
    // more it reads easy.
    const int above = encounterLevel.value_or(0) - partyLevel;
    if (above < 0)
        return Difficulty::Easy;
    if (above == 0)
        return Difficulty::Challenging;
    if (above < 5)
        return Difficulty::VeryDifficult;
    return Difficulty::Overpowering;
}

qint64 d20Treasure(std::optional<int> encounterLevel) {
    // No Encounter Level counts as level 1, the first row, so such an encounter still gives 300
    // gp; levels above 20 give the last row's 80000.
    const int level = std::clamp(encounterLevel.value_or(1), 1, int(d20TreasureTable.size()));
    return d20TreasureTable[std::size_t(level - 1)];
}

std::optional<ChallengeRating> largestCreatureWithinLevel(int targetEncounterLevel,
                                                          const QList<Group> &groups) {
    QList<ChallengeRating> candidates;
    // Candidates run from the highest whole rating d20 knows down to 1, then the fractions in the
    // order fractionDenominators lists them; the first that keeps the level within the target is
    // returned.
    for (int rating = challengeRatings; rating >= 1; --rating)
        candidates.append({rating, 1});
    for (const int denominator : fractionDenominators)
        candidates.append({1, denominator});
    for (const ChallengeRating candidate : candidates) {
        // Each candidate is tried on a copy of the groups with one creature of it added. An
        // Encounter Level of none, below 1, counts as 0 here, so even a target of 0 can be met.
        const std::optional<int> level =
            encounterLevel(QList<Group>(groups) << Group{candidate, 1});
        if (level.value_or(0) <= targetEncounterLevel)
            return candidate;
    }
    return std::nullopt;
}

Plan plan(const Request &request) {
    // Checked first, so a difficulty of the other rules throws here rather than inside an offset
    // lookup.
    if (!difficulties(request.rules).contains(request.difficulty))
        throw notADifficultyOf(request.rules, request.difficulty);
    if (!rateable(request.party))
        throw std::invalid_argument("a party needs at least one character, each of level 1 to 20");
    Plan planned;
    // awardFor() refuses an empty list of groups, so it is asked only when creatures are given;
    // its other refusals pass through to the caller.
    if (!request.groups.isEmpty())
        planned.award = awardFor(request.rules, request.party, request.groups);

    if (request.rules == Rules::Pathfinder) {
        const int level = pathfinder::averagePartyLevel(request.party);
        planned.partyLevel = level;
        planned.budgetChallengeRating = budgetChallengeRating(level, request.difficulty);
        planned.xpBudget = xpBudget(level, request.difficulty);
        qint64 xp = 0;
        // Runs only after awardFor() has accepted each group's CR under Pathfinder, and the
        // dereference below relies on that.
        for (const Group &group : request.groups)
            xp += *pathfinder::totalXp(group.challengeRating) * group.count;
        planned.xp = xp;
        if (planned.award)
            planned.rating = pathfinderRating(*planned.award->encounterChallengeRating, level);
        // Without creatures the treasure follows the difficulty aimed at. With them it follows the
        // encounter's rating, which pathfinderRating() draws from Pathfinder's own steps, so the
        // offset lookup cannot throw.
        planned.treasure =
            pathfinderTreasure(level, planned.rating.value_or(request.difficulty), request.track);
        // The room left is the budget less what is already chosen; once xp passes the budget,
        // largestCreature is none.
        planned.largestCreature = largestCreatureWithinBudget(*planned.xpBudget, xp);
        return planned;
    }

    // From here on only d20 applies: xp and xpBudget stay none.
    const int level = averageLevel(request.party);
    const int target = targetEncounterLevel(level, request.difficulty);
    planned.partyLevel = level;
    planned.targetEncounterLevel = target;
    if (planned.award) {
        planned.rating = d20Rating(planned.award->encounterLevel, level);
        // The award's Encounter Level may be none, meaning below 1, which d20Treasure() treats as
        // level 1.
        planned.treasure = d20Treasure(planned.award->encounterLevel);
    } else {
        // A target of 0 is clamped to level 1 by d20Treasure() as well.
        planned.treasure = d20Treasure(target);
    }
    planned.largestCreature = largestCreatureWithinLevel(target, request.groups);
    return planned;
}

} // namespace award::planner
