/*
 * Checks the plan command, both standalone and as a ledger subcommand, by running cli::run
 * in-process with output captured into strings. Each case compares the full stdout, stderr and
 * exit status against hand-worked tables. One shared temporary folder holds the campaign files.
 * initTestCase builds the main campaign before any slot that reads it, and keptPlans and
 * keptPlansRefused each build their own file. Status 0 means a plan was printed, 2 an argument or
 * campaign refusal, and 1 a missing file or commands that could not be loaded.
 */
#include "campaign.h"
#include "commandline.h"
#include "ledgercommand.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

// brackenfold plan and brackenfold ledger plan, run in the test's process with the commands
// that open a campaign linked in. The expected plans are worked by hand from the printed
// tables: Pathfinder's Total XP by CR and Treasure Values per Encounter, the DMG's award table
// by level and CR and its treasure by Encounter Level, and the Encounter Level,
// round(2 log2(sum of count x 2^(CR/2))), a CR 1/n creature counting 1/n of a CR 1.

namespace {

// Holds one command run. Status starts at -1, so a run that never got a status from cli::run
// cannot pass as 0, 1 or 2.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// By default the campaign-command lookup ignores its problem argument and hands back
// cli::runWithCampaign. A test can pass its own lookup to stand for commands that could not be
// loaded.
Run run(
    const QStringList &arguments, const cli::FindCampaignCommands &campaignCommands =
                                      [](QString *) { return &cli::runWithCampaign; }) {
    Run result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    // The program name goes in front, so the arguments reach cli::run as they would from a shell,
    // with argument 0 first.
    result.status = cli::run(QStringList{QStringLiteral("brackenfold")} + arguments, out, err,
                             campaignCommands);
    // The streams buffer, and result.out and result.err only hold everything once flushed. Without
    // these flushes a comparison could see truncated output.
    out.flush();
    err.flush();
    return result;
}

// Splits on single spaces and drops empty pieces, so doubled spaces from joined option strings add
// no empty arguments. An argument containing a space cannot be passed this way.
QStringList plan(const QString &arguments) {
    return QStringList{QStringLiteral("plan")} + arguments.split(u' ', Qt::SkipEmptyParts);
}

// Every printed line ends in a newline, the last one included, so the expected text ends with one.
QString lines(const QStringList &lines) {
    return lines.join(u'\n') + u'\n';
}

// The suffix every standalone plan refusal ends with. badInput appends it after the message.
const QString hint = QStringLiteral(" (see brackenfold plan --help)\n");

} // namespace

// Each data row in a *_data slot drives one call of the slot of the same name. campaign is set by
// initTestCase, which QTest runs before the other slots.
class TestPlanCommand : public QObject {
    Q_OBJECT

    QTemporaryDir folder;
    // Aria 3, Bram 5 and Cyn 4 in the party under Pathfinder, Dax 9 gone.
    QString campaign;

private slots:
    void initTestCase();
    void text_data();
    void text();
    void json_data();
    void json();
    void badInput_data();
    void badInput();
    void campaignParty_data();
    void campaignParty();
    void campaignProblems();
    void keptPlans();
    void keptPlansRefused_data();
    void keptPlansRefused();
    void help();
};

// Builds the shared campaign file once: three characters in the party, one who has left, and the
// rules set to pathfinder. campaignParty relies on this state.
void TestPlanCommand::initTestCase() {
    // Numbers are grouped the same whatever the user's locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Every file path below sits in this folder, so a failed temporary directory would make each
    // later slot fail for an unrelated reason.
    QVERIFY(folder.isValid());
    campaign = folder.filePath(QStringLiteral("party.brackenfold"));
    ledger::Campaign party(campaign);
    party.add(QStringLiteral("Aria"), 3);
    party.add(QStringLiteral("Bram"), 5);
    party.add(QStringLiteral("Dax"), 9);
    party.add(QStringLiteral("Cyn"), 4);
    // Dax joins and then leaves, so the campaign party must skip members who left. With him
    // counted, the party lines would show four characters and the APL would change.
    party.leave(QStringLiteral("Dax"));
    // The later rows rely on the campaign's own rules being pathfinder. A run with no --rules is
    // thereby checked against these settings rather than the d20 default.
    party.changeSettings({award::Rules::Pathfinder, {}, {}});
}

// Standalone plans, one row per rules branch. Pathfinder rows print an XP budget and APL; d20 rows
// print a target Encounter Level and a party level.
void TestPlanCommand::text_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("out");

    // The 2,200 XP split four ways gives 550 each. Equal levels make the command print one "Each
    // character" line rather than one per character.
    QTest::newRow("pathfinder hard for APL 5 aims at CR 7; 1,600 + 600 is a CR 5 encounter")
        << plan("--rules pathfinder --players 4 --level 5 --difficulty hard --creature Ogre:2 "
                "--creature Worg")
        << QStringList{"Party: 4 characters of level 5: average level 5, APL 5",
                       "Target: hard, CR 7, a budget of 3,200 XP",
                       "  2 × Ogre (CR 3): 1,600 XP",
                       "  1 × Worg (CR 2): 600 XP",
                       "Encounter: 2,200 XP, CR 5, average",
                       "Budget used: 2,200 of 3,200 XP",
                       "Highest CR that still fits: 3",
                       "Treasure: 1,550 gp",
                       "Each character: 550 XP"};
    // A party of three or fewer loses 1 from APL, so level 1 drops to APL 0. The budget of 200
    // less 135 leaves 65, and the highest CR whose XP fits in 65 is 1/6.
    QTest::newRow("pathfinder lone level 1 character: APL 0 aims at CR 1/2, 65 XP left is CR 1/6")
        << plan("--rules pathfinder --levels 1 --creature goblin")
        << QStringList{"Party: 1 character of level 1: average level 1, APL 0 (-1 for three "
                       "characters or fewer)",
                       "Target: average, CR 1/2, a budget of 200 XP",
                       "  1 × Goblin (CR 1/3): 135 XP",
                       "Encounter: 135 XP, CR 1/3, easy",
                       "Budget used: 135 of 200 XP",
                       "Highest CR that still fits: 1/6",
                       "Treasure: 260 gp",
                       "Character 1, level 1: 135 XP"};
    // Levels 2,2,3,3,3,3 average 16/6, about 2.67, which rounds to 3. Six or more characters add
    // 1, giving APL 4, and easy aims one below at CR 3. With no creatures, no Encounter line or
    // per-character XP is printed.
    QTest::newRow("pathfinder six characters: APL +1; easy without creatures, APL 3's treasure")
        << plan("--rules pathfinder --levels 2,2,3,3,3,3 --difficulty easy")
        << QStringList{"Party: 6 characters of levels 2, 2, 3, 3, 3 and 3: average level 3, APL 4 "
                       "(+1 for six characters or more)",
                       "Target: easy, CR 3, a budget of 800 XP", "Budget used: 0 of 800 XP",
                       "Highest CR that still fits: 3", "Treasure: 800 gp"};
    // The fast track changes only the treasure line. The target and budget match the medium-track
    // plan for the same party.
    QTest::newRow("pathfinder fast track's treasure")
        << plan("--rules pathfinder --players 4 --level 5 --track fast")
        << QStringList{"Party: 4 characters of level 5: average level 5, APL 5",
                       "Target: average, CR 5, a budget of 1,600 XP", "Budget used: 0 of 1,600 XP",
                       "Highest CR that still fits: 5", "Treasure: 2,300 gp"};
    // Using the header's formula, 2 × 2^(3/2) is about 5.66, and 2·log2 of that is 5. Equal levels
    // split 1,500 XP four ways, 375 each.
    QTest::newRow("d20 Ogre is the Ogre beside Ogre Mage; two CR 3 are EL 5")
        << plan("--players 4 --level 5 --creature ogre:2")
        << QStringList{"Party: 4 characters of level 5: party level 5",
                       "Target: challenging, EL 5",
                       "  2 × Ogre (CR 3): 1,500 XP",
                       "Encounter: 1,500 XP, EL 5, challenging",
                       "Budget used: EL 5 of EL 5",
                       "Highest CR that still fits: 1/2",
                       "Treasure: 1,600 gp",
                       "Each character: 375 XP"};
    // The CR 1/2 creatures each count half of a CR 1, so 5 × 0.5 × 2^0.5 + 2^1 is about 5.54, and
    // 2·log2 of that is about 4.94, which rounds to EL 5. XP is each level's table value split
    // four ways: 1,350/4 = 337 and 1,250/4 = 312, truncated. The encounter total 1,325 is the mean
    // of the four table values.
    QTest::newRow("d20 each at their level: 1,350 at 3 and 4, 1,250 at 5, over by one EL")
        << plan("--levels 3,4,4,5 --creature Hobgoblin:3 --creature Bugbear --group 1/2x2")
        << QStringList{"Party: 4 characters of levels 3, 4, 4 and 5: party level 4",
                       "Target: challenging, EL 4",
                       "  3 × Hobgoblin (CR 1/2): 450 XP",
                       "  1 × Bugbear (CR 2): 575 XP",
                       "  2 × CR 1/2: 300 XP",
                       "Encounter: 1,325 XP, EL 5, very difficult",
                       "Budget used: EL 5 of EL 4",
                       "Highest CR that still fits: none",
                       "Treasure: 1,600 gp",
                       "Character 1, level 3: 337 XP",
                       "Character 2, level 4: 337 XP",
                       "Character 3, level 4: 337 XP",
                       "Character 4, level 5: 312 XP"};
    // The option's value may follow "=" as well as come as the next argument. A CR with no award
    // at the party's level prints "no award" in place of XP, and the EL alone sets the rating.
    QTest::newRow("d20 creature too strong for the level: no award, overpowering")
        << plan("--players 4 --level 5 --difficulty very-difficult --creature=Dragon,Red,Adult")
        << QStringList{"Party: 4 characters of level 5: party level 5",
                       "Target: very difficult, EL 7",
                       "  1 × Dragon, Red, Adult (CR 15): no award: too strong",
                       "Encounter: no award, EL 15, overpowering",
                       "Budget used: EL 15 of EL 7",
                       "Highest CR that still fits: none",
                       "Treasure: 22,000 gp",
                       "Each character: no award in the table (N/A)"};
    // Very easy targets at level 1 fall below EL 1, and both the target and the empty encounter
    // print words rather than a number.
    QTest::newRow("d20 easy for a lone level 1 character aims below EL 1")
        << plan("--players 1 --level 1 --difficulty easy")
        << QStringList{"Party: 1 character of level 1: party level 1", "Target: easy, EL below 1",
                       "Budget used: nothing of EL below 1", "Highest CR that still fits: 1/2",
                       "Treasure: 300 gp"};
}

// Each text row must succeed silently on stderr and exit 0. Stderr is compared first, so a failing
// row shows the command's own message.
void TestPlanCommand::text() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, out);

    const Run result = run(arguments);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, lines(out));
    QCOMPARE(result.status, 0);
}

// JSON output is one line with keys in sorted order. d20 plans carry encounter_level and
// target_encounter_level with a null budget; pathfinder plans carry encounter_cr, target_cr and a
// number budget.
void TestPlanCommand::json_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");

    QTest::newRow("d20: names beside a bare CR, each character's XP, no budget in XP")
        << plan("--levels 3,4,4,5 --creature Hobgoblin:3 --creature Bugbear --group 1/2x2 --json")
        << "{\"apl\":4,\"budget\":null,\"characters\":[{\"level\":3,\"name\":null,\"xp\":337},"
           "{\"level\":4,\"name\":null,\"xp\":337},{\"level\":4,\"name\":null,\"xp\":337},"
           "{\"level\":5,\"name\":null,\"xp\":312}],\"difficulty\":\"challenging\","
           "\"encounter_level\":5,\"groups\":[{\"count\":3,\"cr\":\"1/2\",\"name\":\"Hobgoblin\","
           "\"xp\":450},{\"count\":1,\"cr\":\"2\",\"name\":\"Bugbear\",\"xp\":575},{\"count\":2,"
           "\"cr\":\"1/2\",\"name\":null,\"xp\":300}],\"highest_cr_that_fits\":null,\"rating\":"
           "\"very-difficult\",\"rules\":\"d20\",\"target_encounter_level\":4,\"treasure_gp\":"
           "1600,\"xp\":1325}\n";
    // Two characters lose 1 for a small party, so APL 4, and epic aims three above at CR 7. With
    // no creatures, rating and encounter_cr are null and each character's xp is 0, not null.
    QTest::newRow("pathfinder without creatures: no rating, XP 0 for each")
        << plan("--rules pathfinder --players 2 --level 5 --difficulty epic --json")
        << "{\"apl\":4,\"budget\":3200,\"characters\":[{\"level\":5,\"name\":null,\"xp\":0},"
           "{\"level\":5,\"name\":null,\"xp\":0}],\"difficulty\":\"epic\",\"encounter_cr\":null,"
           "\"groups\":[],\"highest_cr_that_fits\":\"7\",\"rating\":null,\"rules\":\"pathfinder\","
           "\"target_cr\":\"7\",\"treasure_gp\":2600,\"xp\":0}\n";
}

void TestPlanCommand::json() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);

    const Run result = run(arguments);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, 0);
}

// Each row's message follows "brackenfold plan: " and ends with the help hint, on stderr only,
// with exit status 2.
void TestPlanCommand::badInput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // The trailing space lets each row append its options directly. plan() drops the empty piece
    // this would otherwise leave.
    const QString party = QStringLiteral("--players 4 --level 5 ");
    QTest::newRow("no creature of that name")
        << plan(party + "--creature Xyzzy")
        << "--creature Xyzzy: no creature of the d20 lists has that name; brackenfold creatures "
           "--rules d20 TEXT looks names up";
    // A name that matches creatures in more than one source lists each match with its CR and
    // source. The count suffix stays in the echoed argument.
    QTest::newRow("one name, two books: the books and CRs tell them apart")
        << plan(party + "--rules pathfinder --creature Cultist:2")
        << "--creature Cultist:2: the name of more than one creature: Cultist (CR 2, Game "
           "Mastery Guide), Cultist (CR 8, NPC Codex); give --group CRxCOUNT for the one meant";
    QTest::newRow("part of several names")
        << plan(party + "--rules pathfinder --creature dragon,red")
        << "--creature dragon,red: the name of more than one creature: Dragon, Chromatic, Red, "
           "Adult (CR 14), Dragon, Chromatic, Red, Ancient (CR 19), Dragon, Chromatic, Red, Young "
           "(CR 10); give more of the name, or --group CRxCOUNT";
    QTest::newRow("a creature the rules do not rate")
        << plan(party + "--creature Tarrasque --creature Dragon,Red,Great-Wyrm")
        << "--creature Dragon,Red,Great-Wyrm: Dragon, Red, Great Wyrm is CR 26, beyond the d20 "
           "rules' Challenge Ratings (1 to 20 or 1/2 to 1/10)";
    // Counts 0 and 26 sit just outside the accepted range 1 to 25, checking both ends; a
    // non-number gets the same message.
    QTest::newRow("no creatures") << plan(party + "--creature Goblin:0")
                                  << "--creature Goblin:0: the number of creatures must be 1 to "
                                     "25, as in --creature Goblin:4";
    QTest::newRow("too many creatures") << plan(party + "--creature Goblin:26")
                                        << "--creature Goblin:26: the number of creatures must "
                                           "be 1 to 25, as in --creature Goblin:4";
    QTest::newRow("a count that is not a number")
        << plan(party + "--creature Goblin:four")
        << "--creature Goblin:four: the number of creatures must be 1 to 25, as in --creature "
           "Goblin:4";
    QTest::newRow("a count without a name")
        << plan(party + "--creature :4")
        << "--creature :4: give a creature's name, as in --creature Goblin:4";
    // A bare --group is checked against the d20 CR range, so 21 is refused. The listed fractions
    // are the only accepted CRs below 1.
    QTest::newRow("a bare group as award refuses it")
        << plan(party + "--group 21x1")
        << "--group 21x1: the Challenge Rating must be 1 to 20 or one of 1/2, 1/3, 1/4, 1/6, "
           "1/8, 1/10";
    // A difficulty that belongs to the other rules is named as such, whereas one of neither rules
    // gets only the list.
    QTest::newRow("Pathfinder's difficulty under d20")
        << plan(party + "--difficulty hard")
        << "--difficulty hard: a difficulty of the pathfinder rules; under d20 the difficulty "
           "is easy, challenging, very-difficult or overpowering";
    QTest::newRow("d20's difficulty under Pathfinder")
        << plan(party + "--rules pathfinder --difficulty very-difficult")
        << "--difficulty very-difficult: a difficulty of the d20 rules; under pathfinder the "
           "difficulty is easy, average, challenging, hard or epic";
    QTest::newRow("a difficulty of neither rules")
        << plan(party + "--difficulty deadly")
        << "--difficulty deadly: under d20 the difficulty is easy, challenging, very-difficult "
           "or overpowering";
    // --track is refused without --rules pathfinder, not silently ignored under d20.
    QTest::newRow("a track under d20")
        << plan(party + "--track fast")
        << "--track is Pathfinder's; give --rules pathfinder with it";
    // No party source at all is refused before any creature is looked up.
    QTest::newRow("no party") << plan("--creature Goblin")
                              << "plan needs the party: --players N and --level L, --levels "
                                 "L,L,... or --campaign FILE";
    // --campaign with --levels is refused by the argument checks alone, so the campaign file named
    // here never has to exist.
    QTest::newRow("a campaign and levels")
        << plan("--campaign c.brackenfold --levels 3,4")
        << "--campaign with --levels: the party comes from the campaign, or from --players and "
           "--level or --levels";
    // Repeats are refused even when both values agree, and flags follow the same rule as valued
    // options.
    QTest::newRow("given twice") << plan(party + "--difficulty easy --difficulty easy")
                                 << "--difficulty: given more than once; give it once";
    QTest::newRow("a flag given twice") << plan(party + "--json --creature Ogre --json")
                                        << "--json: given more than once; give it once";
    // A byte that is not UTF-8 comes as a lone surrogate (cli::decodedArgument).
    QTest::newRow("a name that is not UTF-8")
        << (plan(party + "--creature") << QStringLiteral("Og") + QChar(0xdcff))
        << "--creature: not valid UTF-8";
    // An option of another command gets the full list of this command's options.
    QTest::newRow("award's option")
        << plan(party + "--cr 3")
        << "--cr: unknown option; the options are --players, --level, --levels, --campaign, "
           "--creature, --group, --difficulty, --rules, --track, --json, --help";
    // Plan takes no positional words, so a creature name without --creature is refused.
    QTest::newRow("a word where only options go")
        << plan(party + "goblin") << "goblin: unexpected argument; plan takes only options";
}

// A refusal must print nothing on stdout.
void TestPlanCommand::badInput() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Run result = run(arguments);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, "brackenfold plan: " + message + hint);
    // Argument errors exit with 2, apart from the status 1 used for a missing campaign file or
    // unloaded commands in campaignProblems.
    QCOMPARE(result.status, 2);
}

// Runs against the campaign built in initTestCase. Expected party lines follow the campaign's join
// order, 3, 5 and 4, not sorted levels.
void TestPlanCommand::campaignParty_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("out");

    // Those in the party, 3, 5 and 4: average 4, APL 3; challenging aims at CR 4, 1,200 XP.
    // 800 + 2 x 135 = 1,070, a CR 3 encounter with 130 XP left; 1,070 / 3 each.
    const QStringList pathfinderPlan{"Party: 3 characters of levels 3, 5 and 4: average level 4, "
                                     "APL 3 (-1 for three characters or fewer)",
                                     "Target: challenging, CR 4, a budget of 1,200 XP",
                                     "  1 × Ogre (CR 3): 800 XP",
                                     "  2 × Goblin (CR 1/3): 270 XP",
                                     "Encounter: 1,070 XP, CR 3, average",
                                     "Budget used: 1,070 of 1,200 XP",
                                     "Highest CR that still fits: 1/4",
                                     "Treasure: 800 gp",
                                     "Aria, level 3: 356 XP",
                                     "Bram, level 5: 356 XP",
                                     "Cyn, level 4: 356 XP"};
    // The leading space lets this be appended to "--campaign PATH" and also split alone for the
    // ledger row.
    const QString creatures =
        QStringLiteral(" --creature Ogre --creature Goblin:2 --difficulty challenging");
    // Without --rules, the campaign's pathfinder setting decides the rules, and the per-character
    // lines are labelled with names.
    QTest::newRow("plan --campaign: by name, under the campaign's rules")
        << plan("--campaign " + campaign + creatures) << pathfinderPlan;
    // Ledger options come before the plan subcommand. The same expected lines show both entry
    // points build one plan.
    QTest::newRow("ledger plan: the same on the ledger's campaign")
        << QStringList{"ledger", "--campaign", campaign} + plan(creatures) << pathfinderPlan;
    // An Ogre at levels 3, 5 and 4: (900 + 750 + 800) / 3; EL 3 against EL 4, and one more
    // CR 1 keeps it EL 4 where a CR 2 makes it 5.
    QTest::newRow("--rules names other rules than the campaign's")
        << plan("--campaign " + campaign + " --rules d20 --creature Ogre")
        << QStringList{"Party: 3 characters of levels 3, 5 and 4: party level 4",
                       "Target: challenging, EL 4",
                       "  1 × Ogre (CR 3): 816 XP",
                       "Encounter: 816 XP, EL 3, easy",
                       "Budget used: EL 3 of EL 4",
                       "Highest CR that still fits: 1",
                       "Treasure: 900 gp",
                       "Aria, level 3: 300 XP",
                       "Bram, level 5: 250 XP",
                       "Cyn, level 4: 266 XP"};
    // Three CR 1 creatures at 400 each make 1,200, split three ways as 400 each. No creature is
    // named, so the group's name is null, and with the budget of 800 exceeded,
    // highest_cr_that_fits is null.
    QTest::newRow("json: the characters' names")
        << plan("--campaign " + campaign + " --group 1x3 --json")
        << QStringList{"{\"apl\":3,\"budget\":800,\"characters\":[{\"level\":3,\"name\":\"Aria\","
                       "\"xp\":400},{\"level\":5,\"name\":\"Bram\",\"xp\":400},{\"level\":4,"
                       "\"name\":\"Cyn\",\"xp\":400}],\"difficulty\":\"average\",\"encounter_cr\":"
                       "\"4\",\"groups\":[{\"count\":3,\"cr\":\"1\",\"name\":null,\"xp\":1200}],"
                       "\"highest_cr_that_fits\":null,\"rating\":\"challenging\",\"rules\":"
                       "\"pathfinder\",\"target_cr\":\"3\",\"treasure_gp\":1150,\"xp\":1200}"};
}

// The campaign rows share the text checks, including the json row, whose single line gets the same
// trailing newline from lines().
void TestPlanCommand::campaignParty() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, out);

    const Run result = run(arguments);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, lines(out));
    QCOMPARE(result.status, 0);
}

// Runs four failure paths in a fixed order. The last also checks that a plan without a campaign
// still runs when the campaign commands cannot load.
void TestPlanCommand::campaignProblems() {
    const QString missing = folder.filePath(QStringLiteral("missing.brackenfold"));
    // A missing campaign is a file problem, status 1, and stderr holds the path rather than the
    // help hint.
    const Run noFile = run(plan("--campaign " + missing + " --creature Ogre"));
    QCOMPARE(noFile.out, QString());
    QCOMPARE(noFile.err, "brackenfold plan: " + missing + ": no such campaign file\n");
    QCOMPARE(noFile.status, 1);
    // Opening for a plan must not create the file as a side effect.
    QVERIFY(!QFile::exists(missing));

    // Builds a campaign whose only member has left, so the file exists but the party is empty.
    const QString empty = folder.filePath(QStringLiteral("empty.brackenfold"));
    {
        // The block ends this Campaign object's lifetime before the command opens the same file.
        ledger::Campaign gone(empty);
        gone.add(QStringLiteral("Aria"), 3);
        gone.leave(QStringLiteral("Aria"));
    }
    const Run nobody = run(plan("--campaign " + empty + " --creature Ogre"));
    QCOMPARE(nobody.out, QString());
    QCOMPARE(nobody.err, QStringLiteral("brackenfold plan: nobody is in the campaign's party; "
                                        "brackenfold ledger add NAME --level L adds a "
                                        "character\n"));
    // An empty party is a refusal, status 2, unlike the missing file's status 1.
    QCOMPARE(nobody.status, 2);

    // The ledger's plan refuses as the ledger's commands do.
    const Run ledgerPlan =
        run(QStringList{"ledger", "--campaign", campaign} + plan("--creature Xyzzy"));
    // The ledger's refusal uses its own prefix and help hint, and names the campaign's pathfinder
    // lists, since the campaign sets the rules.
    QCOMPARE(ledgerPlan.out, QString());
    QCOMPARE(ledgerPlan.err,
             QStringLiteral("brackenfold ledger: --creature Xyzzy: no creature of the pathfinder "
                            "lists has that name; brackenfold creatures --rules pathfinder TEXT "
                            "looks names up (see brackenfold ledger plan --help)\n"));
    QCOMPARE(ledgerPlan.status, 2);

    // Without the commands that open a campaign, only the plans that open none.
    const auto none = [](QString *problem) {
        *problem = QStringLiteral("not here");
        // An empty CampaignCommands stands for a load that failed, with the problem text passed
        // back through the pointer.
        return cli::CampaignCommands{};
    };
    // Asking for --campaign with no loaded commands exits with status 1, using the program's
    // prefix and not the plan prefix.
    const Run unloaded = run(plan("--campaign " + campaign + " --creature Ogre"), none);
    QCOMPARE(unloaded.out, QString());
    QCOMPARE(unloaded.err, QStringLiteral("brackenfold: the commands that open a campaign could "
                                          "not be loaded: not here\n"));
    QCOMPARE(unloaded.status, 1);
    // The same lookup does not stop a plan whose party comes from --players and --level, so the
    // lookup is only consulted when a campaign is named.
    QCOMPARE(run(plan("--players 4 --level 5 --creature Ogre"), none).status, 0);
}

// A session of the ledger's plans on a campaign of its own: Aria and Bram at level 3, under
// d20. Four goblins (CR 1/3, 100 each at level 3) and a CR 2 (600) are 1,000 XP for each
// character's table, shared by two; EL 4, one below what very difficult aims at, EL 5.
void TestPlanCommand::keptPlans() {
    // A file separate from the shared campaign. Its plans and awards would otherwise change what
    // campaignParty reads.
    const QString file = folder.filePath(QStringLiteral("plans.brackenfold"));
    {
        ledger::Campaign party(file);
        party.add(QStringLiteral("Aria"), 3);
        party.add(QStringLiteral("Bram"), 3);
    }
    // Runs a ledger subcommand on this file. The regex is static, so it is compiled once across
    // every call.
    const auto ledger = [&file](const QString &arguments) {
        Run result = run(QStringList{QStringLiteral("ledger"), QStringLiteral("--campaign"), file} +
                         arguments.split(u' ', Qt::SkipEmptyParts));
        // Times change from run to run.
        static const QRegularExpression time(
            QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ"));
        // Only stdout is masked. None of the stderr comparisons below hold a timestamp.
        result.out.replace(time, QStringLiteral("TIME"));
        return result;
    };
    // The steps that follow depend on each other: adds, list, show, award, undo and redo each see
    // the file the previous step left.
    const auto prints = [&](const QString &arguments, const QStringList &out) {
        const Run result = ledger(arguments);
        QCOMPARE(result.err, QString());
        QCOMPARE(result.out, lines(out));
        QCOMPARE(result.status, 0);
    };
    // The note is one word because ledger() splits on spaces.
    prints(QStringLiteral("plan add ambush --creature Goblin:4 --group 2x1 --difficulty "
                          "very-difficult --note at-the-ford"),
           {"Planned ambush (very difficult): 4 × Goblin (CR 1/3) + 1 × CR 2"});
    prints(QStringLiteral("plan add bridge --creature troll"),
           {"Planned bridge (challenging): 1 × Troll (CR 5)"});
    // Plans list in the order added. Each column is padded to its widest cell, and an empty note
    // leaves no trailing padding.
    prints(QStringLiteral("plan list"),
           {"Name    Difficulty      Creatures                       State         Note",
            "ambush  very difficult  4 × Goblin (CR 1/3) + 1 × CR 2  to be fought  at-the-ford",
            "bridge  challenging     1 × Troll (CR 5)                to be fought"});
    // Plan names match without regard to case, and show prints the stored lower-case name. Each
    // character's 1,000 XP is split by two, 500 each.
    prints(QStringLiteral("plan show AMBUSH"),
           {"Plan ambush, to be fought", "Note: at-the-ford",
            "Party: 2 characters of levels 3 and 3: party level 3", "Target: very difficult, EL 5",
            "  4 × Goblin (CR 1/3): 400 XP", "  1 × CR 2: 600 XP",
            "Encounter: 1,000 XP, EL 4, very difficult", "Budget used: EL 4 of EL 5",
            "Highest CR that still fits: 3", "Treasure: 1,200 gp", "Aria, level 3: 500 XP",
            "Bram, level 3: 500 XP"});
    // The entry number follows the two joins, so the award is entry 3. Each total is the 3,000 XP
    // shown at level 3 in the log plus 500.
    prints(QStringLiteral("award --plan AMBUSH --note the-ford"),
           {"Aria: 500 XP, total 3500", "Bram: 500 XP, total 3500", "EL 4",
            "The plan ambush is fought (entry 3); undo reopens it"});
    prints(QStringLiteral("log"),
           {"#1  TIME  add  Aria joins at level 3", "    Aria, level 3: 3000 XP",
            "#2  TIME  add  Bram joins at level 3", "    Bram, level 3: 3000 XP",
            "#3  TIME  award  the-ford", "    fought: 4 × Goblin (CR 1/3) + 1 × CR 2, EL 4",
            "    Aria, level 3: 500 XP", "    Bram, level 3: 500 XP"});
    // The stored groups keep a name only where one was given, and store no xp, unlike plan's own
    // JSON.
    QVERIFY(ledger(QStringLiteral("log --json"))
                .out.contains(QStringLiteral("\"groups\":[{\"count\":4,\"cr\":\"1/3\",\"name\":"
                                             "\"Goblin\"},{\"count\":1,\"cr\":\"2\"}]")));
    // A plan that has been fought is refused a second award while its fought entry stands.
    const Run twice = ledger(QStringLiteral("award --plan ambush"));
    QCOMPARE(twice.err, QStringLiteral("brackenfold ledger: the plan \"ambush\" was fought in "
                                       "entry 3; undoing that award lets it be fought again\n"));
    QCOMPARE(twice.status, 2);
    // Undoing the award reopens the plan, redoing it closes it again.
    const QString undone = ledger(QStringLiteral("undo")).out;
    QVERIFY(undone.startsWith(QStringLiteral("Undone: #3 award")));
    QVERIFY(undone.endsWith(QStringLiteral("\nThe plan ambush is to be fought again\n")));
    QVERIFY(ledger(QStringLiteral("redo"))
                .out.endsWith(QStringLiteral("\nThe plan ambush is fought again\n")));
    // This final undo leaves ambush open again, so the next listing shows fought_entry as null for
    // both plans.
    ledger(QStringLiteral("undo"));
    prints(QStringLiteral("plan list --json"),
           {"{\"plans\":[{\"difficulty\":\"very-difficult\",\"fought_entry\":null,\"groups\":"
            "[{\"count\":4,\"cr\":\"1/3\",\"name\":\"Goblin\"},{\"count\":1,\"cr\":\"2\"}],"
            "\"name\":\"ambush\",\"note\":\"at-the-ford\",\"rules\":\"d20\"},{\"difficulty\":"
            "\"challenging\",\"fought_entry\":null,\"groups\":[{\"count\":1,\"cr\":\"5\","
            "\"name\":\"Troll\"}],\"name\":\"bridge\",\"note\":\"\",\"rules\":\"d20\"}]}"});
    // Removal also matches without regard to case. The list then holds the header and the ambush
    // line, two newlines in all.
    prints(QStringLiteral("plan remove Bridge"), {"Removed the plan bridge"});
    QCOMPARE(ledger(QStringLiteral("plan list")).out.count(u'\n'), 2);
}

// Each row runs on one shared file that already holds a plan named ambush. Messages name either
// the ledger plan hint or, for award, the award help.
void TestPlanCommand::keptPlansRefused_data() {
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("message");

    // This local hint carries no newline; keptPlansRefused adds it, and rows without the hint end
    // right after the message.
    const QString hint = QStringLiteral(" (see brackenfold ledger plan --help)");
    // Plan names are unique without regard to case: AMBUSH clashes with the stored ambush.
    QTest::newRow("a name already a plan's, in another case")
        << "plan add AMBUSH --group 1x1"
        << "there is a plan named \"ambush\" already";
    QTest::newRow("a plan without creatures")
        << "plan add cave"
        << "plan add needs --creature NAME[:COUNT] or --group CRxCOUNT, once for each kind of "
           "creature" +
               hint;
    QTest::newRow("a plan without its name") << "plan add"
                                             << "plan add needs the plan's NAME" + hint;
    // A kept plan takes the campaign's rules, so --rules is refused for plan add.
    QTest::newRow("rules of the plan's own") << "plan add cave --group 1x1 --rules pathfinder"
                                             << "--rules: plan add does not take it" + hint;
    // An unknown name may come with a near match from the same lists.
    QTest::newRow("a creature of the other rules' lists")
        << "plan add cave --creature Goblin-Dog"
        << "--creature Goblin-Dog: no creature of the d20 lists has that name (a slip away: Blink "
           "Dog (CR 2)); brackenfold creatures --rules d20 TEXT looks names up" +
               hint;
    QTest::newRow("a word plan does not take")
        << "plan frob"
        << "frob: plan takes add NAME, list, show NAME or remove NAME, or only options, to plan "
           "for the party" +
               hint;
    // Show and remove refuse the same way for a name with no plan.
    QTest::newRow("a plan there is not") << "plan show cave"
                                         << "no plan is named \"cave\"";
    QTest::newRow("removing a plan there is not") << "plan remove cave"
                                                  << "no plan is named \"cave\"";
    // An award takes its creatures either from the plan or from --group, never both.
    QTest::newRow("an award for a plan and groups besides")
        << "award --plan ambush --group 1x1"
        << "--plan with --group: the plan gives the creatures (see brackenfold ledger award "
           "--help)";
}

// Refused with status 2 and one line; the campaign file left as it was.
void TestPlanCommand::keptPlansRefused() {
    // The file is built by whichever row runs first and kept for the rest. A row that changed it
    // would fail its own check below.
    QFETCH(QString, arguments);
    QFETCH(QString, message);
    const QString file = folder.filePath(QStringLiteral("refused.brackenfold"));
    if (!QFile::exists(file)) {
        ledger::Campaign party(file);
        party.add(QStringLiteral("Aria"), 3);
        // The stored plan named ambush, with one unnamed group, is what the duplicate-name and
        // award rows refuse against.
        party.addPlan({QStringLiteral("ambush"), {{{{1, 1}, 2}, QString()}}, {}, QString(), {}});
    }
    // A file that cannot be opened reads as empty, so the comparison below can still tell whether
    // the file changed.
    const auto contents = [&file] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    };
    const QByteArray before = contents();
    // Empty pieces are kept, which stays harmless only because no row has doubled spaces.
    const Run result =
        run(QStringList{QStringLiteral("ledger"), QStringLiteral("--campaign"), file} +
            arguments.split(u' '));
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, "brackenfold ledger: " + message + u'\n');
    QCOMPARE(result.status, 2);
    // A refused command must leave every byte of the campaign as it was.
    QCOMPARE(contents(), before);
}

// Help exits 0 and prints usage on stdout for both entry points. Only the start of the text is
// checked, so the rest can change freely.
void TestPlanCommand::help() {
    const Run result = run(plan("--help"));
    QCOMPARE(result.status, 0);
    QVERIFY(result.out.startsWith(QStringLiteral("Usage: brackenfold plan (--players N")));
    // The ledger's usage wraps onto an indented second line, and the check covers that break.
    const Run ledgerHelp = run({"ledger", "plan", "--help"});
    QCOMPARE(ledgerHelp.status, 0);
    QVERIFY(ledgerHelp.out.startsWith(QStringLiteral(
        "Usage: brackenfold ledger [--campaign FILE] plan\n       [add NAME | list")));
}

// Runs without a GUI application object, since the commands need only QtCore.
QTEST_GUILESS_MAIN(TestPlanCommand)
#include "tst_plancommand.moc"
