/*
 * Checks the experience arithmetic of award::Advancement, which pairs a rule set with a Pathfinder
 * track or, value-initialised, stands for the rules the rows call d20. Each test is data-driven: a
 * _data slot builds named rows, and its partner fetches them, calls one award function and
 * compares the result. Empty optionals are mapped to sentinels so they fit a plain column. The
 * rows tie the functions together: levelXp gives each level's threshold, readyFor and nextLevelXp
 * look one level ahead and levelAfterNextXp looks two ahead. gain and startingXpAllowed both stop
 * XP one short of that second threshold.
 */
#include "advancement.h"

#include <QTest>

using award::Advancement;
using award::Gain;
using award::Rules;
using award::Track;

// Registers Advancement with the meta-type system so it can be a QTest column and be read back
// through QFETCH.
Q_DECLARE_METATYPE(award::Advancement)

namespace award {
// QCOMPARE finds this overload in Gain's namespace by argument-dependent lookup, so a failing gain
// row prints both halves of each Gain.
char *toString(const Gain &gain) {
    return QTest::toString(
        QStringLiteral("%1 given, %2 withheld").arg(gain.given).arg(gain.withheld));
}
} // namespace award

namespace {

// The rows treat this as d20, whose thresholds follow 1000 × L × (L − 1) / 2 and, unlike the three
// tracks below, go on past level 20.
constexpr Advancement d20{};
constexpr Advancement slow{Rules::Pathfinder, Track::Slow};
constexpr Advancement medium{Rules::Pathfinder, Track::Medium};
constexpr Advancement fast{Rules::Pathfinder, Track::Fast};

} // namespace

class TestAdvancement : public QObject {
    Q_OBJECT

private slots:
    void levelXp_data();
    void levelXp();
    void readiness_data();
    void readiness();
    void levelAfterNextXp_data();
    void levelAfterNextXp();
    void oneLevelAtATime_data();
    void oneLevelAtATime();
    void startingXp_data();
    void startingXp();
    void namesOfTracks();
};

void TestAdvancement::levelXp_data() {
    QTest::addColumn<Advancement>("advancement");
    QTest::addColumn<int>("level");
    QTest::addColumn<qint64>("xp");

    // 1000 × L × (L − 1) / 2
    QTest::newRow("d20 level 1 needs nothing") << d20 << 1 << qint64(0);
    QTest::newRow("d20 level 2 needs 1000") << d20 << 2 << qint64(1000);
    QTest::newRow("d20 level 3 needs 3000") << d20 << 3 << qint64(3000);
    // levelXp is the running total, not the step: level 10 is 1000 × 10 × 9 / 2 = 45000 and level
    // 20 is 1000 × 20 × 19 / 2 = 190000.
    QTest::newRow("d20 level 10 needs 45000") << d20 << 10 << qint64(45000);
    QTest::newRow("d20 level 18 needs 153000") << d20 << 18 << qint64(153000);
    QTest::newRow("d20 level 19 needs 171000") << d20 << 19 << qint64(171000);
    QTest::newRow("d20 level 20 needs 190000") << d20 << 20 << qint64(190000);
    QTest::newRow("slow track level 2") << slow << 2 << qint64(3000);
    QTest::newRow("slow track level 10") << slow << 10 << qint64(160000);
    QTest::newRow("slow track level 20") << slow << 20 << qint64(5350000);
    QTest::newRow("medium track level 2") << medium << 2 << qint64(2000);
    QTest::newRow("medium track level 10") << medium << 10 << qint64(105000);
    QTest::newRow("medium track level 20") << medium << 20 << qint64(3600000);
    QTest::newRow("fast track level 2") << fast << 2 << qint64(1300);
    QTest::newRow("fast track level 10") << fast << 10 << qint64(71000);
    QTest::newRow("fast track level 20") << fast << 20 << qint64(2400000);
    QTest::newRow("a track at level 1 needs nothing") << slow << 1 << qint64(0);
}

void TestAdvancement::levelXp() {
    QFETCH(Advancement, advancement);
    QFETCH(int, level);
    QFETCH(qint64, xp);
    QCOMPARE(award::levelXp(level, advancement), xp);
}

void TestAdvancement::readiness_data() {
    QTest::addColumn<Advancement>("advancement");
    QTest::addColumn<int>("level");
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<int>("readyFor");
    QTest::addColumn<qint64>("nextLevelXp");

    // readyFor 0: not ready; nextLevelXp -1: no next level.
    QTest::newRow("level 1 one short of 1000 is not ready")
        << d20 << 1 << qint64(999) << 0 << qint64(1000);
    QTest::newRow("level 1 at 1000 is ready for 2")
        << d20 << 1 << qint64(1000) << 2 << qint64(1000);
    // Level 3 at 12000 has passed both level 4 (6000) and level 5 (10000), yet readyFor reports
    // only the next level, 4, and nextLevelXp stays at level 4's 6000.
    QTest::newRow("level 3 past two levels is ready for 4 only")
        << d20 << 3 << qint64(12000) << 4 << qint64(6000);
    QTest::newRow("level 19 at 190000 is ready for 20")
        << d20 << 19 << qint64(190000) << 20 << qint64(190000);
    QTest::newRow("level 19 one short is not ready")
        << d20 << 19 << qint64(189999) << 0 << qint64(190000);
    // At level 20 both lookups are empty even on d20, whose levelAfterNextXp still answers past
    // the table.
    QTest::newRow("level 20 is never ready") << d20 << 20 << qint64(900000) << 0 << qint64(-1);
    QTest::newRow("medium track level 9 at 105000 is ready for 10")
        << medium << 9 << qint64(105000) << 10 << qint64(105000);
    QTest::newRow("fast track level 9 at 70999 is not ready")
        << fast << 9 << qint64(70999) << 0 << qint64(71000);
}

void TestAdvancement::readiness() {
    QFETCH(Advancement, advancement);
    QFETCH(int, level);
    QFETCH(qint64, xp);
    QFETCH(int, readyFor);
    QFETCH(qint64, nextLevelXp);
    // Empty optionals become the sentinels the rows use, 0 for readyFor and -1 for nextLevelXp.
    QCOMPARE(award::readyFor(level, xp, advancement).value_or(0), readyFor);
    QCOMPARE(award::nextLevelXp(level, advancement).value_or(-1), nextLevelXp);
}

void TestAdvancement::levelAfterNextXp_data() {
    QTest::addColumn<Advancement>("advancement");
    QTest::addColumn<int>("level");
    // -1: none.
    QTest::addColumn<qint64>("xp");

    // d20: 500 × L × (L − 1) for L = level + 2, past level 20 too.
    QTest::newRow("d20 level 1: level 3") << d20 << 1 << qint64(3000);
    QTest::newRow("d20 level 18: level 20") << d20 << 18 << qint64(190000);
    // d20 still answers beyond level 20: for level 19, L = 21 gives 500 × 21 × 20 = 210000.
    QTest::newRow("d20 level 19: level 21, past the table") << d20 << 19 << qint64(210000);
    QTest::newRow("d20 level 20: level 22") << d20 << 20 << qint64(231000);
    QTest::newRow("slow track level 18: level 20") << slow << 18 << qint64(5350000);
    // A Pathfinder track stops at 20, so from level 19 there is no level two above and the
    // optional is empty.
    QTest::newRow("slow track level 19: none") << slow << 19 << qint64(-1);
    QTest::newRow("medium track level 9: level 11") << medium << 9 << qint64(155000);
    QTest::newRow("medium track level 18: level 20") << medium << 18 << qint64(3600000);
    QTest::newRow("medium track level 20: none") << medium << 20 << qint64(-1);
    QTest::newRow("fast track level 18: level 20") << fast << 18 << qint64(2400000);
    QTest::newRow("fast track level 19: none") << fast << 19 << qint64(-1);
}

void TestAdvancement::levelAfterNextXp() {
    QFETCH(Advancement, advancement);
    QFETCH(int, level);
    QFETCH(qint64, xp);
    QCOMPARE(award::levelAfterNextXp(level, advancement).value_or(-1), xp);
}

void TestAdvancement::oneLevelAtATime_data() {
    QTest::addColumn<Advancement>("advancement");
    QTest::addColumn<int>("level");
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<qint64>("change");
    QTest::addColumn<bool>("oneLevel");
    QTest::addColumn<Gain>("gain");

    // From 3000, adding 2000 reaches 5000, well under level 5's 10000, so nothing is held back.
    QTest::newRow("a share below the limit is given whole")
        << d20 << 3 << qint64(3000) << qint64(2000) << true << Gain{2000, 0};
    // Level 3: level 5 is at 10000, so the share stops at 9999.
    QTest::newRow("a share that reaches level + 2 stops 1 short")
        << d20 << 3 << qint64(3000) << qint64(7000) << true << Gain{6999, 1};
    // From 3000 the most that can be given is 9999 − 3000 = 6999; of 20000, the other 13001 is
    // withheld, so given plus withheld equals the change.
    QTest::newRow("a share far past level + 2 withholds the rest")
        << d20 << 3 << qint64(3000) << qint64(20000) << true << Gain{6999, 13001};
    QTest::newRow("one short of level + 2 already gets nothing more")
        << d20 << 3 << qint64(9999) << qint64(500) << true << Gain{0, 500};
    // With oneLevel false the cap is skipped entirely, so an amount crossing several levels is
    // given whole.
    QTest::newRow("with the setting off nothing is withheld")
        << d20 << 3 << qint64(3000) << qint64(20000) << false << Gain{20000, 0};
    // Level 18: level 20 is at 190000.
    QTest::newRow("level 18 stops at 189999")
        << d20 << 18 << qint64(160000) << qint64(40000) << true << Gain{29999, 10001};
    QTest::newRow("level 18 just below the limit is given whole")
        << d20 << 18 << qint64(160000) << qint64(29999) << true << Gain{29999, 0};
    // d20's formula goes on past level 20: level 21 is at 210000, level 22 at 231000.
    QTest::newRow("d20 level 19 stops at 209999, short of level 21")
        << d20 << 19 << qint64(171000) << qint64(50000) << true << Gain{38999, 11001};
    // From 180000 the cap of 209999 leaves 29999 to give, and 60000 − 29999 = 30001 is withheld.
    QTest::newRow("d20 level 19 far past level 21 withholds the rest")
        << d20 << 19 << qint64(180000) << qint64(60000) << true << Gain{29999, 30001};
    QTest::newRow("d20 level 20 below the limit is given whole")
        << d20 << 20 << qint64(190000) << qint64(10000) << true << Gain{10000, 0};
    QTest::newRow("d20 level 20 stops at 230999, short of level 22")
        << d20 << 20 << qint64(190000) << qint64(50000) << true << Gain{40999, 9001};
    QTest::newRow("d20 level 20 at 230999 gets nothing more")
        << d20 << 20 << qint64(230999) << qint64(1) << true << Gain{0, 1};
    QTest::newRow("d20 level 19 with the setting off keeps everything")
        << d20 << 19 << qint64(171000) << qint64(500000) << false << Gain{500000, 0};
    // Pathfinder's tracks end at 20: from 18 the limit is level 20, then there is none.
    QTest::newRow("slow track level 18 stops at 5349999")
        << slow << 18 << qint64(2700000) << qint64(3000000) << true << Gain{2649999, 350001};
    // With no level 21 on a Pathfinder track there is no cap, so at levels 19 and 20 the whole
    // change is given however large.
    QTest::newRow("slow track level 19 has no level 21 to skip to")
        << slow << 19 << qint64(3850000) << qint64(5000000) << true << Gain{5000000, 0};
    QTest::newRow("slow track level 20 keeps everything")
        << slow << 20 << qint64(5350000) << qint64(1000000) << true << Gain{1000000, 0};
    QTest::newRow("medium track level 18 stops at 3599999")
        << medium << 18 << qint64(1800000) << qint64(2000000) << true << Gain{1799999, 200001};
    QTest::newRow("medium track level 19 has no level 21 to skip to")
        << medium << 19 << qint64(2550000) << qint64(2000000) << true << Gain{2000000, 0};
    QTest::newRow("medium track level 20 keeps everything")
        << medium << 20 << qint64(3600000) << qint64(2000000) << true << Gain{2000000, 0};
    QTest::newRow("fast track level 18 stops at 2399999")
        << fast << 18 << qint64(1200000) << qint64(1500000) << true << Gain{1199999, 300001};
    QTest::newRow("fast track level 19 has no level 21 to skip to")
        << fast << 19 << qint64(1700000) << qint64(1500000) << true << Gain{1500000, 0};
    QTest::newRow("fast track level 20 keeps everything")
        << fast << 20 << qint64(2400000) << qint64(1500000) << true << Gain{1500000, 0};
    // A negative change is never withheld; it is limited only by the XP the character has, so
    // taking 500 from 1200 goes through whole.
    QTest::newRow("a penalty takes what there is")
        << d20 << 2 << qint64(1200) << qint64(-500) << true << Gain{-500, 0};
    // From 300, a penalty of 500 removes just 300; the other 200 is neither given nor counted as
    // withheld, so here given plus withheld does not equal the change.
    QTest::newRow("a penalty stops at 0")
        << d20 << 2 << qint64(300) << qint64(-500) << true << Gain{-300, 0};
    // Medium track level 9: level 11 is at 155000.
    QTest::newRow("a track's limit is its own level + 2")
        << medium << 9 << qint64(75000) << qint64(100000) << true << Gain{79999, 20001};
}

void TestAdvancement::oneLevelAtATime() {
    QFETCH(Advancement, advancement);
    QFETCH(int, level);
    QFETCH(qint64, xp);
    QFETCH(qint64, change);
    QFETCH(bool, oneLevel);
    QFETCH(Gain, gain);
    // Arguments go level, current XP, change, oneLevel, advancement; xp in these rows is the
    // character's present total, not the level's threshold.
    QCOMPARE(award::gain(level, xp, change, oneLevel, advancement), gain);
}

void TestAdvancement::startingXp_data() {
    QTest::addColumn<Advancement>("advancement");
    QTest::addColumn<int>("level");
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<bool>("allowed");

    // Allowed starting XP lies in [levelXp(level), levelAfterNextXp(level)), so for d20 level 3
    // any value from 3000 to 9999.
    QTest::newRow("the XP of the level") << d20 << 3 << qint64(3000) << true;
    QTest::newRow("below the XP of the level") << d20 << 3 << qint64(2999) << false;
    QTest::newRow("one short of level + 2") << d20 << 3 << qint64(9999) << true;
    QTest::newRow("at level + 2") << d20 << 3 << qint64(10000) << false;
    QTest::newRow("d20 level 19 one short of level 21") << d20 << 19 << qint64(209999) << true;
    QTest::newRow("d20 level 19 at level 21") << d20 << 19 << qint64(210000) << false;
    QTest::newRow("d20 level 20 one short of level 22") << d20 << 20 << qint64(230999) << true;
    QTest::newRow("d20 level 20 at level 22") << d20 << 20 << qint64(231000) << false;
    QTest::newRow("slow track level 18 one short of level 20")
        << slow << 18 << qint64(5349999) << true;
    QTest::newRow("slow track level 18 at level 20") << slow << 18 << qint64(5350000) << false;
    // Where levelAfterNextXp is empty there is no upper bound, so 9000000 is accepted at medium 19
    // and fast 20.
    QTest::newRow("medium track level 19 with any XP above its own")
        << medium << 19 << qint64(9000000) << true;
    QTest::newRow("fast track level 20 with any XP above its own")
        << fast << 20 << qint64(9000000) << true;
    // Levels outside 1 to 20 are refused whatever the XP, even though d20's formula could give
    // level 21 a threshold.
    QTest::newRow("level 0") << d20 << 0 << qint64(0) << false;
    QTest::newRow("level 21") << d20 << 21 << qint64(300000) << false;
    QTest::newRow("a track's level 2 below its XP") << slow << 2 << qint64(2999) << false;
}

void TestAdvancement::startingXp() {
    QFETCH(Advancement, advancement);
    QFETCH(int, level);
    QFETCH(qint64, xp);
    QFETCH(bool, allowed);
    QCOMPARE(award::startingXpAllowed(level, xp, advancement), allowed);
}

// Each lower-case name must map to a track and back unchanged; the dereference relies on
// trackFromName finding all three.
void TestAdvancement::namesOfTracks() {
    for (const QString &name :
         {QStringLiteral("slow"), QStringLiteral("medium"), QStringLiteral("fast")})
        QCOMPARE(award::trackName(*award::trackFromName(name)), name);
    // Matching is case-sensitive: the capitalised name yields an empty result.
    QVERIFY(!award::trackFromName(u"Medium"));
}

// The suite runs without an application object.
QTEST_APPLESS_MAIN(TestAdvancement)
#include "tst_advancement.moc"
