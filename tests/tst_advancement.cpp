#include "advancement.h"

#include <QTest>

using award::Advancement;
using award::Gain;
using award::Rules;
using award::Track;

Q_DECLARE_METATYPE(award::Advancement)

namespace award {
char *toString(const Gain &gain) {
    return QTest::toString(
        QStringLiteral("%1 given, %2 withheld").arg(gain.given).arg(gain.withheld));
}
} // namespace award

namespace {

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
    QTest::newRow("level 3 past two levels is ready for 4 only")
        << d20 << 3 << qint64(12000) << 4 << qint64(6000);
    QTest::newRow("level 19 at 190000 is ready for 20")
        << d20 << 19 << qint64(190000) << 20 << qint64(190000);
    QTest::newRow("level 19 one short is not ready")
        << d20 << 19 << qint64(189999) << 0 << qint64(190000);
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
    QCOMPARE(award::readyFor(level, xp, advancement).value_or(0), readyFor);
    QCOMPARE(award::nextLevelXp(level, advancement).value_or(-1), nextLevelXp);
}

void TestAdvancement::oneLevelAtATime_data() {
    QTest::addColumn<Advancement>("advancement");
    QTest::addColumn<int>("level");
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<qint64>("change");
    QTest::addColumn<bool>("oneLevel");
    QTest::addColumn<Gain>("gain");

    QTest::newRow("a share below the limit is given whole")
        << d20 << 3 << qint64(3000) << qint64(2000) << true << Gain{2000, 0};
    // Level 3: level 5 is at 10000, so the share stops at 9999.
    QTest::newRow("a share that reaches level + 2 stops 1 short")
        << d20 << 3 << qint64(3000) << qint64(7000) << true << Gain{6999, 1};
    QTest::newRow("a share far past level + 2 withholds the rest")
        << d20 << 3 << qint64(3000) << qint64(20000) << true << Gain{6999, 13001};
    QTest::newRow("one short of level + 2 already gets nothing more")
        << d20 << 3 << qint64(9999) << qint64(500) << true << Gain{0, 500};
    QTest::newRow("with the setting off nothing is withheld")
        << d20 << 3 << qint64(3000) << qint64(20000) << false << Gain{20000, 0};
    // Level 18: level 20 is at 190000.
    QTest::newRow("level 18 stops at 189999")
        << d20 << 18 << qint64(160000) << qint64(40000) << true << Gain{29999, 10001};
    QTest::newRow("level 18 just below the limit is given whole")
        << d20 << 18 << qint64(160000) << qint64(29999) << true << Gain{29999, 0};
    QTest::newRow("level 19 has no level 21 to skip to")
        << d20 << 19 << qint64(180000) << qint64(60000) << true << Gain{60000, 0};
    QTest::newRow("level 20 keeps everything")
        << d20 << 20 << qint64(190000) << qint64(10000) << true << Gain{10000, 0};
    QTest::newRow("a penalty takes what there is")
        << d20 << 2 << qint64(1200) << qint64(-500) << true << Gain{-500, 0};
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
    QCOMPARE(award::gain(level, xp, change, oneLevel, advancement), gain);
}

void TestAdvancement::startingXp_data() {
    QTest::addColumn<Advancement>("advancement");
    QTest::addColumn<int>("level");
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<bool>("allowed");

    QTest::newRow("the XP of the level") << d20 << 3 << qint64(3000) << true;
    QTest::newRow("below the XP of the level") << d20 << 3 << qint64(2999) << false;
    QTest::newRow("one short of level + 2") << d20 << 3 << qint64(9999) << true;
    QTest::newRow("at level + 2") << d20 << 3 << qint64(10000) << false;
    QTest::newRow("level 19 with any XP above its own") << d20 << 19 << qint64(500000) << true;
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

void TestAdvancement::namesOfTracks() {
    for (const QString &name :
         {QStringLiteral("slow"), QStringLiteral("medium"), QStringLiteral("fast")})
        QCOMPARE(award::trackName(*award::trackFromName(name)), name);
    QVERIFY(!award::trackFromName(u"Medium"));
}

QTEST_APPLESS_MAIN(TestAdvancement)
#include "tst_advancement.moc"
