#include "plandraft.h"
#include "rules.h"

#include <QLocale>
#include <QTest>

using award::planner::Difficulty;

namespace {

ledger::Character member(const QString &name, int level, bool inParty = true) {
    ledger::Character character;
    character.name = name;
    character.level = level;
    character.inParty = inParty;
    return character;
}

ledger::FoughtGroup group(int rating, int denominator, int count, const QString &name = {}) {
    return {{{rating, denominator}, count}, name};
}

} // namespace

// What the Plan page shows for a party and an encounter, every figure worked by hand from
// the rules' tables.
class TestPlanDraft : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void figures_data() {
        QTest::addColumn<award::Rules>("rules");
        QTest::addColumn<QList<ledger::Character>>("party");
        QTest::addColumn<std::optional<Difficulty>>("difficulty");
        QTest::addColumn<QList<ledger::FoughtGroup>>("groups");
        QTest::addColumn<QStringList>("shown");

        const QList<ledger::Character> four{member("Aria", 5), member("Bram", 5), member("Cara", 6),
                                            member("Dorn", 4), member("Esk", 12, false)};
        // Average 5, four characters: APL 5. Average is CR 5, 1,600 XP. A goblin (135) and a
        // worg (600) are 735 XP, which reaches CR 2 (600) and not CR 3 (800): below APL − 1,
        // easy. 865 XP are left, room for CR 3 (800) and not CR 4 (1,200). Easy treasure is
        // APL 4's on the medium track, 1,150 gp. 735 / 4 = 183 each.
        QTest::newRow("Pathfinder, easy within an average budget, one who left aside")
            << award::Rules::Pathfinder << four << std::optional<Difficulty>()
            << QList{group(1, 3, 1, "Goblin"), group(2, 1, 1, "Worg")}
            << QStringList{"APL 5: 4 characters of average level 5",
                           "Average: CR 5, a budget of 1,600 XP",
                           "Easy: 735 of 1,600 XP",
                           "Highest CR that still fits: 3",
                           "Treasure: 1,150 gp",
                           "Each would earn: Aria 183 XP, Bram 183 XP, Cara 183 XP, Dorn 183 XP"};
        // Average 3 (10 / 3), three characters: APL 2. Hard is CR 4, 1,200 XP. Four goblins
        // (540) and an ogre (800) are 1,340 XP: CR 4 (1,200), APL + 2, hard, and 140 over, so
        // nothing more fits. Hard treasure is APL 4's, 1,150 gp. 1,340 / 3 = 446 each.
        QTest::newRow("Pathfinder, hard and over the budget, three characters")
            << award::Rules::Pathfinder
            << QList{member("Aria", 3), member("Bram", 3), member("Cara", 4)}
            << std::optional(Difficulty::Hard)
            << QList{group(1, 3, 4, "Goblin"), group(3, 1, 1, "Ogre")}
            << QStringList{"APL 2: 3 characters of average level 3, −1 for three characters or "
                           "fewer",
                           "Hard: CR 4, a budget of 1,200 XP",
                           "Hard: 1,340 of 1,200 XP, 140 over",
                           "Highest CR that still fits: none",
                           "Treasure: 1,150 gp",
                           "Each would earn: Aria 446 XP, Bram 446 XP, Cara 446 XP"};
        // A lone level 1 character: APL 0, whose average encounter is CR 1/2, 200 XP. Without
        // creatures the treasure is what the difficulty aims at, held to APL 1: 260 gp.
        QTest::newRow("Pathfinder, no creatures yet, a party of one")
            << award::Rules::Pathfinder << QList{member("Aria", 1)} << std::optional<Difficulty>()
            << QList<ledger::FoughtGroup>()
            << QStringList{"APL 0: 1 character of average level 1, −1 for three characters or "
                           "fewer",
                           "Average: CR 1/2, a budget of 200 XP",
                           "No creatures yet: 0 of 200 XP",
                           "Highest CR that still fits: 1/2",
                           "Treasure: 260 gp",
                           "Add creatures to see what each character would earn"};
        // Party level 3, challenging: EL 3. An ogre alone is EL 3. One more creature may weigh
        // below 2^1.75 − 2^1.5 = 0.53 of a CR 1: CR 1/3 (0.47) does, CR 1/2 (0.71) does not.
        // EL 3 gives 900 gp; the table gives 900 XP at level 3 for CR 3, 225 each.
        QTest::newRow("d20, challenging on the dot")
            << award::Rules::D20
            << QList{member("Aria", 3), member("Bram", 3), member("Cara", 3), member("Dorn", 3)}
            << std::optional<Difficulty>() << QList{group(3, 1, 1, "Ogre")}
            << QStringList{"Party level 3: 4 characters",
                           "Challenging: EL 3",
                           "Challenging: EL 3 of EL 3",
                           "Highest CR that still fits: 1/3",
                           "Treasure: 900 gp",
                           "Each would earn: Aria 225 XP, Bram 225 XP, Cara 225 XP, Dorn 225 XP"};
        // Party level 2, overpowering: EL 7. Two trolls weigh 2 × 2^2.5, EL 2 log2(11.3) = 7;
        // a CR 2 more (weight 2) makes 2 log2(13.3) = 7.47, still 7; a CR 3 (2.83) makes 7.64,
        // 8. EL 7 gives 2,600 gp. Easy aims at EL 1, which two trolls pass by 6.
        QTest::newRow("d20, overpowering reached by two bare CR 5s")
            << award::Rules::D20 << QList{member("Aria", 2), member("Bram", 2)}
            << std::optional(Difficulty::Overpowering) << QList{group(5, 1, 2)}
            << QStringList{"Party level 2: 2 characters", "Overpowering: EL 7",
                           "Overpowering: EL 7 of EL 7",  "Highest CR that still fits: 2",
                           "Treasure: 2,600 gp",          QString()};
        QTest::newRow("d20, easy passed by six levels")
            << award::Rules::D20 << QList{member("Aria", 2), member("Bram", 2)}
            << std::optional(Difficulty::Easy) << QList{group(5, 1, 2)}
            << QStringList{"Party level 2: 2 characters",
                           "Easy: EL 1",
                           "Overpowering: EL 7 of EL 1, 6 over",
                           QString(),
                           "Treasure: 2,600 gp",
                           QString()};
    }

    // Party, target, gauge, highest CR that fits, treasure and shares; an empty expectation is
    // not checked.
    void figures() {
        QFETCH(award::Rules, rules);
        QFETCH(QList<ledger::Character>, party);
        QFETCH(std::optional<Difficulty>, difficulty);
        QFETCH(QList<ledger::FoughtGroup>, groups);
        QFETCH(QStringList, shown);

        PlanDraft draft;
        draft.setCampaign(rules, award::Track::Medium, party);
        if (difficulty)
            draft.setDifficulty(*difficulty);
        for (const ledger::FoughtGroup &group : groups)
            QVERIFY(draft.add(group));
        const QStringList got{draft.partyText(),   draft.targetText(),   draft.gauge().text,
                              draft.largestText(), draft.treasureText(), draft.sharesText()};
        for (qsizetype i = 0; i < shown.size(); ++i) {
            if (!shown.at(i).isNull())
                QCOMPARE(got.at(i), shown.at(i));
        }
    }

    // The bar shows the encounter against its target, full when over it.
    void gaugeBar_data() {
        QTest::addColumn<award::Rules>("rules");
        QTest::addColumn<QList<ledger::FoughtGroup>>("groups");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");

        // One level 1 character under Pathfinder: 200 XP of budget.
        QTest::newRow("Pathfinder, nothing yet")
            << award::Rules::Pathfinder << QList<ledger::FoughtGroup>() << 0 << 200;
        QTest::newRow("Pathfinder, a goblin: 135 of 200")
            << award::Rules::Pathfinder << QList{group(1, 3, 1)} << 135 << 200;
        QTest::newRow("Pathfinder, two goblins: over, and full")
            << award::Rules::Pathfinder << QList{group(1, 3, 2)} << 200 << 200;
        // d20 at level 1, challenging: EL 1; a CR 1 is EL 1.
        QTest::newRow("d20, a CR 1 at EL 1")
            << award::Rules::D20 << QList{group(1, 1, 1)} << 1 << 1;
        QTest::newRow("d20, nothing yet")
            << award::Rules::D20 << QList<ledger::FoughtGroup>() << 0 << 1;
    }

    void gaugeBar() {
        QFETCH(award::Rules, rules);
        QFETCH(QList<ledger::FoughtGroup>, groups);
        QFETCH(int, value);
        QFETCH(int, maximum);
        PlanDraft draft;
        draft.setCampaign(rules, award::Track::Medium, {member("Aria", 1)});
        for (const ledger::FoughtGroup &group : groups)
            QVERIFY(draft.add(group));
        QCOMPARE(draft.gauge().value, value);
        QCOMPARE(draft.gauge().maximum, maximum);
    }

    // The same creature added again joins its group, up to a group's 25; a bare CR joins a
    // bare group of that CR, not a named one; a rating the rules do not award is refused.
    void addingJoinsGroups() {
        PlanDraft draft;
        draft.setCampaign(award::Rules::D20, award::Track::Medium, {member("Aria", 3)});
        QVERIFY(draft.add(group(1, 3, 4, "Goblin")));
        QVERIFY(draft.add(group(1, 3, 3, "goblin")));
        QVERIFY(draft.add(group(1, 3, 2)));
        QVERIFY(!draft.add(group(1, 3, 19, "Goblin")));
        QVERIFY(!draft.add(group(21, 1, 1)));
        QCOMPARE(draft.groups().size(), 2);
        QCOMPARE(draft.groupText(0), "7 × Goblin (CR 1/3)");
        QCOMPARE(draft.groupText(1), "2 × CR 1/3");

        // Kept as a plan: the draft's groups, its difficulty, and the plan it changes.
        draft.setDifficulty(Difficulty::VeryDifficult);
        ledger::PlanRequest request = draft.request("Ford", "at dusk");
        QCOMPARE(request.groups.size(), 2);
        QCOMPARE(request.difficulty, std::optional(Difficulty::VeryDifficult));
        QCOMPARE(request.replacing, QString());
        ledger::Plan kept;
        kept.name = "Bridge";
        kept.rules = award::Rules::D20;
        kept.difficulty = Difficulty::Easy;
        kept.groups = {group(5, 1, 1, "Troll")};
        draft.load(kept);
        request = draft.request("Bridge at night", {});
        QCOMPARE(request.replacing, "Bridge");
        QCOMPARE(request.difficulty, std::optional(Difficulty::Easy));

        // Other rules: Pathfinder has no very difficult and no CR 1/10, and starts at its
        // average.
        draft.clear();
        draft.setDifficulty(Difficulty::VeryDifficult);
        draft.setCampaign(award::Rules::Pathfinder, award::Track::Fast, {member("Aria", 3)});
        QCOMPARE(draft.difficulty(), Difficulty::Average);
        QVERIFY(!draft.add(group(1, 10, 1)));
        QVERIFY(draft.add(group(1, 8, 1)));
    }
};

QTEST_GUILESS_MAIN(TestPlanDraft)
#include "tst_plandraft.moc"
