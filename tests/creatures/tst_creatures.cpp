/*
 * Qt tests for the creature catalogue. They check that the built-in list matches the committed TSV
 * file, and that the parser accepts only well-formed lines and Challenge Ratings. They also check
 * that search and name lookup rank, filter and limit matches as expected. The helpers in the
 * anonymous namespace do three jobs: turn matches into comparable strings (label, kindName), build
 * a Filter from short text (filterOf), and find one built-in creature (find). Each _data slot
 * fills rows that QTest feeds one at a time to the slot of the same name, which reads them with
 * QFETCH.
 */
#include "catalogue.h"
#include "pathfinder.h"

#include <QFile>
#include <QTest>

using creatures::Catalogue;
using creatures::Creature;
using creatures::Filter;
using creatures::MatchKind;

namespace {

// "Goblin (d20, SRD 3.5)": enough to tell apart creatures of one name.
QString label(const Creature *creature) {
    // Two creatures that share name, rules and source would print the same label, so tests
    // comparing labels could not tell them apart.
    return QStringLiteral("%1 (%2, %3)")
        .arg(creature->name, award::rulesName(creature->rules), creature->source);
}

// Gives the words the ranking expectations use, such as "Typo: Goblin (d20, SRD 3.5)".
QString kindName(MatchKind kind) {
    switch (kind) {
    case MatchKind::Exact:
        return QStringLiteral("Exact");
    case MatchKind::Prefix:
        return QStringLiteral("Prefix");
    case MatchKind::Substring:
        return QStringLiteral("Substring");
    case MatchKind::Typo:
        return QStringLiteral("Typo");
    }
    // Reached only for a value outside the four enumerators; it also keeps the function from
    // ending without a return.
    return QString();
}

// "d20", "pathfinder" or "" for both; "5", "1/2..3", "10.." or "" for any CR.
Filter filterOf(const QString &rules, const QString &challengeRatings) {
    // A default Filter is left unchanged for an empty field, so "" for rules searches both rule
    // sets.
    Filter filter;
    if (!rules.isEmpty())
        filter.rules = award::rulesFromName(rules);
    if (!challengeRatings.isEmpty()) {
        // Text without "..", such as "5", splits into one element, so first and last are both "5"
        // and lowest equals highest. "10.." gives "10" and an empty end, and "..1/8" gives an
        // empty start; the filter tests rely on these to leave one side open.
        const QStringList ends = challengeRatings.split(QStringLiteral(".."));
        filter.lowest = creatures::challengeRatingFromText(ends.first());
        filter.highest = creatures::challengeRatingFromText(ends.last());
    }
    return filter;
}

// A linear scan over the built-in list that compares the rules by name text. It returns a pointer
// into the catalogue's own list, or nullptr, and only the first creature that fits.
const Creature *find(const QString &rules, const QString &name, const QString &source) {
    for (const Creature &creature : Catalogue::builtIn().creatures()) {
        if (award::rulesName(creature.rules) == rules && creature.name == name &&
            creature.source == source)
            return &creature;
    }
    return nullptr;
}

} // namespace

// QTest runs the private slots in declaration order. Each *_data slot runs before its namesake to
// supply that slot's rows.
class TestCreatures : public QObject {
    Q_OBJECT

private slots:
    void builtInListsLoadWhole();
    void sourceValues_data();
    void sourceValues();
    void pathfinderXpIsTheRulesAward();
    void licenseIsTheOgl();
    void challengeRatingFromText_data();
    void challengeRatingFromText();
    void damagedFile_data();
    void damagedFile();
    void ranking_data();
    void ranking();
    void kindsComeBestFirst();
    void filter_data();
    void filter();
    void lookUpName_data();
    void lookUpName();
    void accentedNamesAnswerPlainText();
};

void TestCreatures::builtInListsLoadWhole() {
    const Catalogue &catalogue = Catalogue::builtIn();
    // An empty problem means the built-in list was produced without a reported error.
    QCOMPARE(catalogue.problem(), QString());

    // The build works the catalogue out from the committed file: every line of it is a
    // creature, as a catalogue made from the file at run time has them.
    QFile committed(QStringLiteral(BRACKENFOLD_SOURCE_DIR "/creatures/creatures.tsv"));
    // BRACKENFOLD_SOURCE_DIR is a string literal joined to the path at compile time, so the test
    // reads the file from the source tree, not the build tree.
    QVERIFY(committed.open(QIODevice::ReadOnly));
    const QByteArray text = committed.readAll();
    // Each line that is neither empty nor a "#" comment adds 1, since the bool converts to 0 or 1.
    // For example, a header comment plus 3 creature lines gives 3.
    qsizetype lines = 0;
    for (const QByteArray &line : text.split('\n'))
        lines += !line.isEmpty() && !line.startsWith('#');
    QCOMPARE(catalogue.creatures().size(), lines);
    // The same text is also parsed at run time, so the built-in list can be compared with a fresh
    // parse.
    const creatures::ParsedCreatures parsed = creatures::parseCreatures(text);
    QCOMPARE(parsed.problem, QString());
    const Catalogue madeNow(parsed.creatures);
    // Comparing entry by entry, index to index, checks both the values and the order of the
    // creatures.
    for (qsizetype i = 0; i < lines; ++i) {
        const Creature &built = catalogue.creatures().at(i);
        const Creature &read = madeNow.creatures().at(i);
        QCOMPARE(label(&built), label(&read));
        QCOMPARE(built.challengeRating, read.challengeRating);
        QCOMPARE(built.xp, read.xp);
        QCOMPARE(built.type, read.type);
    }

    // And looks names up in the same tables: every kind of answer, in the same order.
    for (const QString text : {"goblin", "red dra", "dragon red adult", "gobiln", "ettin", "é",
                               "ogre mage", "skeleton wolf", "zzz", ""}) {
        // Turns every result of a search into "label kind" lines so two catalogues can be compared
        // whole. The query texts cover exact, prefix, word-reordered, typo, accented, no-match and
        // empty queries.
        const auto answers = [&text](const Catalogue &lists) {
            QStringList found;
            for (const creatures::Match &match : lists.search(text))
                found.append(label(match.creature) + u' ' + kindName(match.kind));
            return found;
        };
        QCOMPARE(answers(catalogue), answers(madeNow));
    }
}

// The xp column is 0 for d20 rows, because d20 creatures carry no XP of their own.
void TestCreatures::sourceValues_data() {
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("challengeRating");
    QTest::addColumn<qint64>("xp");
    QTest::addColumn<QString>("type");

    // The SRD's own stat block, 1st-level warrior, where PCGen says 1/2.
    QTest::newRow("d20 goblin: 1/3 from the SRD") << "d20"
                                                  << "Goblin"
                                                  << "SRD 3.5"
                                                  << "1/3" << qint64(0) << "Humanoid";
    QTest::newRow("pathfinder goblin: 1/3") << "pathfinder"
                                            << "Goblin"
                                            << "Bestiary"
                                            << "1/3" << qint64(135) << "Humanoid";
    QTest::newRow("d20 troll: 5, a giant") << "d20"
                                           << "Troll"
                                           << "SRD 3.5"
                                           << "5" << qint64(0) << "Giant";
    QTest::newRow("pathfinder troll: 5, a humanoid") << "pathfinder"
                                                     << "Troll"
                                                     << "Bestiary"
                                                     << "5" << qint64(1600) << "Humanoid";
    // PCGen gives no CR for the older ages; the SRD's table does.
    QTest::newRow("d20 dragon by age: adult red") << "d20"
                                                  << "Dragon, Red, Adult"
                                                  << "SRD 3.5"
                                                  << "15" << qint64(0) << "Dragon";
    QTest::newRow("d20 beyond the award table: gold great wyrm") << "d20"
                                                                 << "Dragon, Gold, Great Wyrm"
                                                                 << "SRD 3.5"
                                                                 << "27" << qint64(0) << "Dragon";
    QTest::newRow("pathfinder dragon by age: adult red") << "pathfinder"
                                                         << "Dragon, Chromatic, Red, Adult"
                                                         << "Bestiary"
                                                         << "14" << qint64(38400) << "Dragon";
    QTest::newRow("d20 fraction 1/10: bat") << "d20"
                                            << "Bat"
                                            << "SRD 3.5"
                                            << "1/10" << qint64(0) << "Animal";
    QTest::newRow("pathfinder NPC Codex") << "pathfinder"
                                          << "Savage Mercenary"
                                          << "NPC Codex"
                                          << "1/2" << qint64(200) << "Humanoid";
    QTest::newRow("pathfinder top of the table: tarrasque")
        << "pathfinder"
        << "Tarrasque"
        << "Bestiary"
        << "25" << qint64(1638400) << "Magical Beast";
    // The converter lost these into other columns; the stat block's type line has them.
    QTest::newRow("pathfinder type from the type line: hobgoblin bombardier")
        << "pathfinder"
        << "Hobgoblin Bombardier"
        << "Monster Codex"
        << "7" << qint64(3200) << "Humanoid";
    QTest::newRow("pathfinder name capitalised: troll fury") << "pathfinder"
                                                             << "Troll Fury"
                                                             << "Monster Codex"
                                                             << "8" << qint64(4800) << "Humanoid";
}

void TestCreatures::sourceValues() {
    QFETCH(QString, rules);
    QFETCH(QString, name);
    QFETCH(QString, source);
    QFETCH(QString, challengeRating);
    QFETCH(qint64, xp);
    QFETCH(QString, type);

    // QVERIFY stops the row before the dereferences below if no creature fits.
    const Creature *creature = find(rules, name, source);
    QVERIFY(creature);
    QCOMPARE(award::challengeRatingText(creature->challengeRating), challengeRating);
    // value_or(0) lets d20 rows, which have no XP, compare against the 0 in their column.
    QCOMPARE(creature->xp.value_or(0), xp);
    // XP must be present for Pathfinder creatures and absent for d20 ones, not just equal to the
    // column.
    QCOMPARE(creature->xp.has_value(), rules == u"pathfinder");
    QCOMPARE(creature->type, type);
}

// Checks every Pathfinder creature whose Challenge Rating has a total in the award tables: its
// stored XP must equal that total.
void TestCreatures::pathfinderXpIsTheRulesAward() {
    qsizetype checked = 0;
    for (const Creature &creature : Catalogue::builtIn().creatures()) {
        // The award is computed for every creature before the rules check; d20 creatures and
        // ratings with no total are skipped.
        const std::optional<qint64> award = award::pathfinder::totalXp(creature.challengeRating);
        if (creature.rules != award::Rules::Pathfinder || !award)
            continue;
        QVERIFY2(creature.xp == award, qPrintable(creature.name));
        ++checked;
    }
    // Guards against the loop skipping every creature and passing without checking anything.
    QVERIFY(checked > 0);
}

// Each listed passage must appear in the license text; the failure message names the missing
// passage.
void TestCreatures::licenseIsTheOgl() {
    const QString text = creatures::licenseText();
    for (const char *part : {"OPEN GAME LICENSE Version 1.0a", "15. COPYRIGHT NOTICE",
                             "System Reference Document Copyright 2000-2003",
                             "PCGen dataset conversion", "Pathfinder Roleplaying Game Bestiary 4",
                             "Pathfinder Roleplaying Game Monster Codex", "Tome of Horrors"})
        QVERIFY2(text.contains(QLatin1String(part)), part);
}

// A rating of 0 marks text that must not parse. Whole numbers carry denominator 1, so "30" is {30,
// 1} and "1/10" is {1, 10}.
void TestCreatures::challengeRatingFromText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rating");
    QTest::addColumn<int>("denominator");

    QTest::newRow("1/10, the least") << "1/10" << 1 << 10;
    QTest::newRow("30, above award's tables") << "30" << 30 << 1;
    QTest::newRow("0 is none") << "0" << 0 << 0;
    QTest::newRow("1/5 is none") << "1/5" << 0 << 0;
    QTest::newRow("2/3 is none") << "2/3" << 0 << 0;
    QTest::newRow("a leading space is none") << " 5" << 0 << 0;
    QTest::newRow("a sign is none") << "+5" << 0 << 0;
    QTest::newRow("a leading zero is none") << "05" << 0 << 0;
    QTest::newRow("1/02 is none") << "1/02" << 0 << 0;
}

void TestCreatures::challengeRatingFromText() {
    QFETCH(QString, text);
    QFETCH(int, rating);
    QFETCH(int, denominator);

    const auto parsed = creatures::challengeRatingFromText(text);
    // has_value must be true exactly for rows with a positive rating. Rows such as "05", "+5" and
    // "1/5" must give no value at all.
    QCOMPARE(parsed.has_value(), rating > 0);
    if (parsed)
        QCOMPARE(*parsed, (award::ChallengeRating{rating, denominator}));
}

void TestCreatures::damagedFile_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("problem");

    // A valid line with six tab-separated fields, the fourth (XP) empty as a d20 creature needs.
    const QByteArray goblin = "d20\tGoblin\t1/3\t\tHumanoid\tSRD 3.5\n";
    // Each problem names the 1-based line and what is wrong with it.
    QTest::newRow("a field missing")
        << QByteArray("d20\tGoblin\t1/3\tHumanoid\tSRD 3.5\n") << "line 1: 5 fields, not 6";
    QTest::newRow("unknown rules") << QByteArray("gurps\tGoblin\t1/3\t\tHumanoid\tSRD 3.5\n")
                                   << "line 1: no rules named \"gurps\"";
    QTest::newRow("CR 0") << QByteArray("d20\tGoblin\t0\t\tHumanoid\tSRD 3.5\n")
                          << "line 1: \"0\" is not a Challenge Rating";
    QTest::newRow("d20 with XP") << QByteArray("d20\tGoblin\t1/3\t135\tHumanoid\tSRD 3.5\n")
                                 << "line 1: XP for a d20 creature, whose award depends on the "
                                    "level";
    QTest::newRow("pathfinder without XP")
        << QByteArray("pathfinder\tGoblin\t1/3\t\tHumanoid\tBestiary\n")
        << "line 1: a Pathfinder creature without its XP";
    QTest::newRow("no source") << QByteArray("d20\tGoblin\t1/3\t\tHumanoid\t\n")
                               << "line 1: an empty name, type or source";
    QTest::newRow("a blank line among creatures, comments counted")
        << "# made by hand\n" + goblin + "\n" + goblin << "line 3: 1 fields, not 6";
}

void TestCreatures::damagedFile() {
    QFETCH(QByteArray, text);
    QFETCH(QString, problem);

    // Only the problem string is checked here; the creatures parsed before the faulty line are not
    // examined.
    QCOMPARE(creatures::parseCreatures(text).problem, problem);
}

// The first column lists only the leading matches, in order; an empty list means the search must
// find nothing at all.
void TestCreatures::ranking_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QStringList>("first");

    QTest::newRow("whole-word prefixes: red dra")
        << "red dra"
        << "d20"
        << QStringList{"Prefix: Dragon, Red, Adult (d20, SRD 3.5)",
                       "Prefix: Dragon, Red, Ancient (d20, SRD 3.5)"};
    QTest::newRow("kind-first name read aloud: adult red dragon")
        << "adult red dragon"
        << "d20"
        << QStringList{"Exact: Dragon, Red, Adult (d20, SRD 3.5)",
                       "Prefix: Dragon, Red, Mature Adult (d20, SRD 3.5)",
                       "Prefix: Dragon, Red, Young Adult (d20, SRD 3.5)",
                       "Prefix: Skeleton, Young Adult Red Dragon (d20, SRD 3.5)"};
    QTest::newRow("kind-first name in its own order: dragon red adult")
        << "dragon red adult"
        << "d20" << QStringList{"Exact: Dragon, Red, Adult (d20, SRD 3.5)"};
    QTest::newRow("a slip: gobiln") << "gobiln"
                                    << "d20" << QStringList{"Typo: Goblin (d20, SRD 3.5)"};
    QTest::newRow("two slips in a long word: dargon")
        << "dargon red adult"
        << "d20" << QStringList{"Typo: Dragon, Red, Adult (d20, SRD 3.5)"};
    QTest::newRow("accents ignored: Gôblin")
        << "Gôblin"
        << "pathfinder" << QStringList{"Exact: Goblin (pathfinder, Bestiary)"};
    QTest::newRow("case ignored, then names it begins: TROLL")
        << "TROLL"
        << "pathfinder"
        << QStringList{"Exact: Troll (pathfinder, Bestiary)",
                       "Prefix: Troll Acolyte (pathfinder, Monster Codex)",
                       "Prefix: Troll Berserker (pathfinder, Monster Codex)"};
    QTest::newRow("a word begun at its start before one within a name: ogre")
        << "ogre"
        << "d20"
        << QStringList{"Exact: Ogre (d20, SRD 3.5)", "Prefix: Ogre Mage (d20, SRD 3.5)",
                       "Prefix: Zombie, Ogre (d20, SRD 3.5)"};
    QTest::newRow("within a name, earliest first: oblin")
        << "oblin"
        << "d20"
        << QStringList{"Substring: Goblin (d20, SRD 3.5)", "Substring: Hobgoblin (d20, SRD 3.5)"};
    QTest::newRow("punctuation ignored: will o wisp")
        << "will o wisp"
        << ""
        << QStringList{"Exact: Will-o'-Wisp (d20, SRD 3.5)",
                       "Exact: Will-o'-Wisp (pathfinder, Bestiary)"};
    QTest::newRow("too short for a slip: qz") << "qz"
                                              << "" << QStringList();
}

void TestCreatures::ranking() {
    QFETCH(QString, text);
    QFETCH(QString, rules);
    QFETCH(QStringList, first);

    const QList<creatures::Match> matches =
        Catalogue::builtIn().search(text, filterOf(rules, QString()));
    QStringList got;
    // Only as many matches as are expected are taken, so later matches do not fail a row. If there
    // are too few matches, got is shorter than first and the comparison fails.
    for (const creatures::Match &match : matches.first(std::min(matches.size(), first.size())))
        got.append(kindName(match.kind) + QStringLiteral(": ") + label(match.creature));
    QCOMPARE(got, first);
    // With no expected matches, the slice above is empty, so this check is what proves the search
    // returned nothing.
    if (first.isEmpty())
        QCOMPARE(matches.size(), 0);
}

void TestCreatures::kindsComeBestFirst() {
    // "gob" begins Goblin, is within Hobgoblin, and is a slip from the start of Gorgon.
    const QList<creatures::Match> matches =
        Catalogue::builtIn().search(u"gob", filterOf(QStringLiteral("d20"), QString()));
    // More than three matches means at least two typo matches follow Goblin and Hobgoblin, so the
    // checks below cover more than one typo.
    QVERIFY(matches.size() > 3);
    QCOMPARE(label(matches.at(0).creature), QStringLiteral("Goblin (d20, SRD 3.5)"));
    QCOMPARE(matches.at(0).kind, MatchKind::Prefix);
    QCOMPARE(label(matches.at(1).creature), QStringLiteral("Hobgoblin (d20, SRD 3.5)"));
    QCOMPARE(matches.at(1).kind, MatchKind::Substring);
    // A creature must not appear twice even if it fits the query in more than one way.
    QSet<const Creature *> seen;
    for (qsizetype i = 0; i < matches.size(); ++i) {
        QVERIFY(!seen.contains(matches.at(i).creature));
        seen.insert(matches.at(i).creature);
        // From the third match on, every match must be a typo, so no prefix or substring match may
        // come after them.
        if (i > 1)
            QCOMPARE(matches.at(i).kind, MatchKind::Typo);
    }
    // A limit keeps the best.
    const QList<creatures::Match> two =
        Catalogue::builtIn().search(u"gob", filterOf(QStringLiteral("d20"), QString()), 2);
    // With a limit of 2, the two matches must be the same first two as in the unlimited search.
    QCOMPARE(two.size(), 2);
    QCOMPARE(two.at(1).creature, matches.at(1).creature);
}

// The expected column is the whole result in order. An empty text with a filter lists every
// creature the filter lets through.
void TestCreatures::filter_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("challengeRatings");
    QTest::addColumn<QStringList>("expected");

    // "1/10..1/10" makes lowest and highest the same rating, so only that rating passes.
    QTest::newRow("every d20 creature of CR 1/10, by name")
        << ""
        << "d20"
        << "1/10..1/10" << QStringList{"Bat (d20, SRD 3.5)", "Toad (d20, SRD 3.5)"};
    QTest::newRow("every Pathfinder creature of CR 1/8")
        << ""
        << "pathfinder"
        << "1/8..1/8"
        << QStringList{"Familiar, Bat (pathfinder, Bestiary)",
                       "Familiar, Toad (pathfinder, Bestiary)"};
    QTest::newRow("a range, both ends included")
        << "dragon red"
        << "d20"
        << "20..21"
        << QStringList{"Dragon, Red, Old (d20, SRD 3.5)", "Dragon, Red, Very Old (d20, SRD 3.5)"};
    QTest::newRow("open above, both rules")
        << "tarrasque"
        << ""
        << "21.." << QStringList{"Tarrasque (pathfinder, Bestiary)"};
    // "..1/8" splits into an empty start and "1/8", leaving the lower end open.
    QTest::newRow("open below") << "familiar bat"
                                << ""
                                << "..1/8" << QStringList{"Familiar, Bat (pathfinder, Bestiary)"};
}

void TestCreatures::filter() {
    QFETCH(QString, text);
    QFETCH(QString, rules);
    QFETCH(QString, challengeRatings);
    QFETCH(QStringList, expected);

    QStringList got;
    for (const creatures::Match &match :
         Catalogue::builtIn().search(text, filterOf(rules, challengeRatings)))
        got.append(label(match.creature));
    // The whole list is compared, so any extra match a filter lets through fails the row.
    QCOMPARE(got, expected);
}

// The creature column holds the single answer, or "" when the name is ambiguous or unknown. The
// candidates column lists the leading offers in order.
void TestCreatures::lookUpName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rules");
    QTest::addColumn<QString>("creature");
    QTest::addColumn<QStringList>("candidates");

    QTest::newRow("a name that begins another: ogre") << "ogre"
                                                      << "d20"
                                                      << "Ogre (d20, SRD 3.5)" << QStringList();
    QTest::newRow("the longer name: ogre mage") << "Ogre Mage"
                                                << "d20"
                                                << "Ogre Mage (d20, SRD 3.5)" << QStringList();
    QTest::newRow("one name under both rules")
        << "goblin"
        << ""
        << "" << QStringList{"Goblin (d20, SRD 3.5)", "Goblin (pathfinder, Bestiary)"};
    // The two Princess entries differ only in source; the expected order puts the lower Challenge
    // Rating first.
    QTest::newRow("one name in two books, the lower CR first")
        << "princess"
        << "pathfinder"
        << ""
        << QStringList{"Princess (pathfinder, NPC Codex)",
                       "Princess (pathfinder, Game Mastery Guide)"};
    QTest::newRow("a kind-first name read aloud")
        << "adult red dragon"
        << "d20"
        << "Dragon, Red, Adult (d20, SRD 3.5)" << QStringList();
    QTest::newRow("a slip offers what it may mean") << "gobiln"
                                                    << "d20"
                                                    << "" << QStringList{"Goblin (d20, SRD 3.5)"};
    QTest::newRow("nothing near") << "xyzzy"
                                  << ""
                                  << "" << QStringList();
}

void TestCreatures::lookUpName() {
    QFETCH(QString, name);
    QFETCH(QString, rules);
    QFETCH(QString, creature);
    QFETCH(QStringList, candidates);

    const creatures::NameLookup lookup =
        Catalogue::builtIn().lookUpName(name, filterOf(rules, QString()));
    // A null creature is compared as an empty string, matching the "" rows.
    QCOMPARE(lookup.creature ? label(lookup.creature) : QString(), creature);
    QStringList got;
    for (const Creature *candidate : lookup.candidates)
        got.append(label(candidate));
    // Only the leading candidates are compared; an empty candidates column then demands that none
    // are offered at all.
    QCOMPARE(got.mid(0, candidates.size()), candidates);
    if (candidates.isEmpty())
        QCOMPARE(got, QStringList());
}

// Builds a small catalogue from two hand-written accented lines. Upper-case plain letters must
// find "Jötunn" as exact and "Jötunn, Frost" as prefix.
void TestCreatures::accentedNamesAnswerPlainText() {
    const creatures::ParsedCreatures parsed =
        creatures::parseCreatures("pathfinder\tJötunn, Frost\t5\t1600\tHumanoid\tHandmade\n"
                                  "pathfinder\tJötunn\t7\t3200\tHumanoid\tHandmade\n");
    QCOMPARE(parsed.problem, QString());
    const Catalogue catalogue(parsed.creatures);

    const QList<creatures::Match> matches = catalogue.search(u"JOTUNN");
    QCOMPARE(matches.size(), 2);
    QCOMPARE(matches.at(0).creature->name, QStringLiteral("Jötunn"));
    QCOMPARE(matches.at(0).kind, MatchKind::Exact);
    QCOMPARE(matches.at(1).kind, MatchKind::Prefix);
    // The words come in reverse order and without the comma or accent, yet the lookup must still
    // settle on the kind-first name.
    const creatures::NameLookup lookup = catalogue.lookUpName(u"frost jotunn");
    QVERIFY(lookup.creature);
    QCOMPARE(lookup.creature->name, QStringLiteral("Jötunn, Frost"));
}

// Builds a main() that runs the suite without a GUI application. The .moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCreatures)
#include "tst_creatures.moc"
