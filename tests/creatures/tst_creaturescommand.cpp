/*
 * Drives the `creatures` command in-process through cli::run, with both output streams captured
 * into strings, and checks its exact output. Each case goes through `run`, which puts the program
 * and command names in front of the arguments and hands back the exit status with everything
 * written to each stream. The data-driven slots pair argument lists with the whole expected text,
 * error message or first JSON record. The assertions expect status 0 when something answers, 1
 * when nothing answers a text query, and 2 for any misuse, with misuse reported on the error
 * stream only.
 */
#include "commandline.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTextStream>

namespace {

// What one invocation left behind. status starts at -1 so that a run which never reached cli::run
// would not pass as success.
struct Run {
    int status = -1;
    QString out;
    QString err;
};

// The command line as the program runs it, with `brackenfold creatures` before arguments.
Run run(const QStringList &arguments) {
    // Each stream writes straight into its own QString, so a test can compare whole outputs
    // without touching the real console.
    Run result;
    QTextStream out(&result.out);
    QTextStream err(&result.err);
    result.status = cli::run(
        QStringList{QStringLiteral("brackenfold"), QStringLiteral("creatures")} + arguments, out,
        err);
    // QTextStream buffers what it is given; without these flushes the strings could still lack the
    // last lines when they are compared.
    out.flush();
    err.flush();
    return result;
}

// Every usage error ends with this pointer to the help and a line break; badInput appends it after
// the specific message, so only the message differs between rows.
const QString hint = QStringLiteral(" (see brackenfold creatures --help)\n");

} // namespace

class TestCreaturesCommand : public QObject {
    Q_OBJECT

private slots:
    void text_data();
    void text();
    void badInput_data();
    void badInput();
    void nothingAnswers();
    void json_data();
    void json();
    void license();
    void help();
};

// Each row pairs the arguments with the complete table the command must print. Column widths
// follow the longest cell in each column, so one extra or missing row can change every line of the
// expected text.
void TestCreaturesCommand::text_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");

    QTest::newRow("one name, its columns") << QStringList{"ogre", "mage", "--rules", "d20"}
                                           << "Name       CR  XP  Type   Rules  Source\n"
                                              "Ogre Mage   8      Giant  d20    SRD 3.5\n";
    // Without --rules both rule sets answer, one row each. The d20 row leaves XP blank, while the
    // Pathfinder row shows 1600.
    QTest::newRow("both rules, the XP of Pathfinder's")
        << QStringList{"troll", "--cr", "5"}
        << "Name   CR    XP  Type      Rules       Source\n"
           "Troll   5        Giant     d20         SRD 3.5\n"
           "Troll   5  1600  Humanoid  pathfinder  Bestiary\n";
    // "ogre" finds every name containing it exactly, so no spelling-slip matches are added to the
    // three d20 rows.
    QTest::newRow("no names with slips where others answer")
        << QStringList{"ogre", "--rules", "d20"}
        << "Name          CR  XP  Type    Rules  Source\n"
           "Ogre           3      Giant   d20    SRD 3.5\n"
           "Ogre Mage      8      Giant   d20    SRD 3.5\n"
           "Zombie, Ogre   3      Undead  d20    SRD 3.5\n";
    // "gobiln" contains no exact name, so the near miss Goblin is shown; with --cr 1/3 and
    // Pathfinder rules only one row is left.
    QTest::newRow("names with slips where nothing else answers")
        << QStringList{"gobiln", "--rules", "pathfinder", "--cr", "1/3"}
        << "Name     CR   XP  Type      Rules       Source\n"
           "Goblin  1/3  135  Humanoid  pathfinder  Bestiary\n";
    // With no text at all, the CR and the rules alone pick the creatures, and the rows come out in
    // name order.
    QTest::newRow("a CR without text, by name") << QStringList{"--rules=d20", "--cr", "1/10"}
                                                << "Name    CR  XP  Type    Rules  Source\n"
                                                   "Bat   1/10      Animal  d20    SRD 3.5\n"
                                                   "Toad  1/10      Animal  d20    SRD 3.5\n";
}

// A successful query writes nothing to the error stream, and the status is checked last so a
// mismatch in the text shows first.
void TestCreaturesCommand::text() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);

    const Run result = run(arguments);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, out);
    QCOMPARE(result.status, 0);
}

void TestCreaturesCommand::badInput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // One message covers every malformed or unknown Challenge Rating, so a row only puts the
    // offending value in front of it.
    const QString challengeRatings =
        QStringLiteral("a Challenge Rating is a whole number from 1 or one of 1/2, 1/3, 1/4, "
                       "1/6, 1/8, 1/10, and a range MIN..MAX, such as 1/2..3");
    QTest::newRow("unknown rules")
        << QStringList{"--rules", "gurps"} << "--rules gurps: the rules are d20 or pathfinder";
    // 0 is refused because whole numbers start from 1; only the listed fractions lie below that.
    QTest::newRow("CR 0") << QStringList{"goblin", "--cr", "0"} << "--cr 0: " + challengeRatings;
    QTest::newRow("a fraction the rules lack")
        << QStringList{"--cr", "1/5"} << "--cr 1/5: " + challengeRatings;
    QTest::newRow("a range without ends")
        << QStringList{"--cr", ".."} << "--cr ..: " + challengeRatings;
    // A range is read lower end first, so 5..1/2 gets its own message instead of the general one
    // about Challenge Ratings.
    QTest::newRow("a range the wrong way round")
        << QStringList{"--cr", "5..1/2"}
        << "--cr 5..1/2: the range goes from its lower end to its higher, as in 1/2..3";
    QTest::newRow("given twice") << QStringList{"--rules", "d20", "--rules", "pathfinder"}
                                 << "--rules: given more than once; give it once";
    QTest::newRow("an option without its value")
        << QStringList{"goblin", "--cr"} << "--cr: needs a value, as in --cr CR|MIN..MAX";
    QTest::newRow("a value for a flag")
        << QStringList{"--json=yes"} << "--json=yes: --json takes no value";
    QTest::newRow("an unknown option")
        << QStringList{"--creatures", "2"}
        << "--creatures: unknown option; the options are --rules, --cr, --json, --license, --help";
    // --license must stand alone; any extra argument, even one that would be a valid query, is
    // refused.
    QTest::newRow("the licence with more")
        << QStringList{"--license", "goblin"} << "--license: takes nothing else";
}

// Every refusal leaves the output stream empty, starts its message with the program and command
// names, ends with the help hint, and exits with 2.
void TestCreaturesCommand::badInput() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const Run result = run(arguments);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, "brackenfold creatures: " + message + hint);
    QCOMPARE(result.status, 2);
}

// A query that finds nothing is not misuse, so it exits with 1, not 2, and still writes nothing to
// the output stream.
void TestCreaturesCommand::nothingAnswers() {
    const Run text = run({QStringLiteral("xyzzy")});
    QCOMPARE(text.out, QString());
    QCOMPARE(text.err, QStringLiteral("brackenfold creatures: no creature answers xyzzy\n"));
    QCOMPARE(text.status, 1);

    // "28.." is a range open at the top; no d20 creature reaches CR 28, so the message names the
    // rules and ratings instead of any text.
    const Run none = run({QStringLiteral("--rules"), QStringLiteral("d20"), QStringLiteral("--cr"),
                          QStringLiteral("28..")});
    QCOMPARE(none.err, QStringLiteral("brackenfold creatures: no creature of these rules and "
                                      "Challenge Ratings\n"));
    QCOMPARE(none.status, 1);

    // A script asking for JSON gets an empty list rather than an error.
    const Run json = run({QStringLiteral("xyzzy"), QStringLiteral("--json")});
    // In JSON mode the same miss is a success: an empty list on the output stream and status 0.
    QCOMPARE(json.err, QString());
    QCOMPARE(json.out, QStringLiteral("{\"creatures\":[]}\n"));
    QCOMPARE(json.status, 0);
}

void TestCreaturesCommand::json_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("first");

    QTest::newRow("pathfinder: XP a number")
        << QStringList{"troll", "--rules", "pathfinder", "--cr", "5", "--json"}
        << R"({"cr":"5","name":"Troll","rules":"pathfinder","source":"Bestiary","type":"Humanoid","xp":1600})";
    QTest::newRow("d20: XP null, the award being the party's level's")
        << QStringList{"--json", "troll", "--rules", "d20", "--cr", "5"}
        << R"({"cr":"5","name":"Troll","rules":"d20","source":"SRD 3.5","type":"Giant","xp":null})";
    QTest::newRow("a fraction as text")
        << QStringList{"goblin", "--rules", "d20", "--json"}
        << R"({"cr":"1/3","name":"Goblin","rules":"d20","source":"SRD 3.5","type":"Humanoid","xp":null})";
}

// Checks the shape of a JSON answer before its contents: a single line, one top-level key, and a
// non-empty list whose first record is compared as compact JSON. QJsonObject keeps its keys
// sorted, which is why the expected records list them alphabetically.
void TestCreaturesCommand::json() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, first);

    const Run result = run(arguments);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    QVERIFY(result.out.endsWith(u'\n'));
    // Exactly one line break, the trailing one checked just above, so the whole document sits on a
    // single line.
    QCOMPARE(result.out.count(u'\n'), 1);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(document.object().keys(), QStringList{QStringLiteral("creatures")});
    const QJsonArray list = document.object().value(u"creatures").toArray();
    QVERIFY(!list.isEmpty());
    QCOMPARE(
        QString::fromUtf8(QJsonDocument(list.first().toObject()).toJson(QJsonDocument::Compact)),
        first);
}

// Only the opening words and two section headings of the licence text are checked, not the whole
// of it.
void TestCreaturesCommand::license() {
    const Run result = run({QStringLiteral("--license")});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.status, 0);
    QVERIFY(result.out.startsWith(QStringLiteral("Brackenfold's creature lists")));
    QVERIFY(result.out.contains(QStringLiteral("\nOPEN GAME LICENSE Version 1.0a\n")));
    QVERIFY(result.out.contains(QStringLiteral("\n15. COPYRIGHT NOTICE\n")));
}

// The command's own help must start with its usage line and mention every option that the
// unknown-option message lists.
void TestCreaturesCommand::help() {
    const Run result = run({QStringLiteral("--help")});
    QCOMPARE(result.status, 0);
    QVERIFY(result.out.startsWith(QStringLiteral("Usage: brackenfold creatures [TEXT...]")));
    for (const char *option : {"--rules", "--cr", "--json", "--license", "--help"})
        QVERIFY2(result.out.contains(QLatin1String(option)), option);

    // The program's own help names the command, as does its word for an unknown one.
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // The same two streams serve both runs below: the output stream is flushed after the first and
    // the error stream after the second, before each string is read.
    QCOMPARE(
        cli::run({QStringLiteral("brackenfold"), QStringLiteral("--help")}, outStream, errStream),
        0);
    outStream.flush();
    QVERIFY(out.contains(QStringLiteral("\n       brackenfold creatures [TEXT...]")));
    // "creature" is not a command, so the top level refuses it with status 2 and lists the
    // commands in full.
    QCOMPARE(
        cli::run({QStringLiteral("brackenfold"), QStringLiteral("creature")}, outStream, errStream),
        2);
    errStream.flush();
    QVERIFY(err.startsWith(QStringLiteral("brackenfold: creature: unknown command; the commands "
                                          "are award, creatures, plan and ledger\n")));
}

QTEST_GUILESS_MAIN(TestCreaturesCommand)
#include "tst_creaturescommand.moc"
