/*
 * Runs the built brackenfold program as a child process with chosen arguments and environment, and
 * checks its exact output, error text, exit status and exit code: award text and JSON, usage
 * errors, bytes that are not UTF-8, help and version, work without a display, which libraries
 * load, output that cannot be written, and displays that cannot open. A few tests call
 * cli::writeHeldOutput, awardTableFromLayout and app::wantsCommandLine in this process instead.
 * Each child's environment comes from environment, which strips display variables before applying
 * a row's changes; start and finish launch and reap it.
 */
#include "commandline.h"
#include "layouttable.h"
#include "startup.h"
#include "storedtable.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

namespace {

using Environment = QList<std::pair<QString, QString>>;

// Filled in by finish; the defaults, -1 and a crash, only stand until then.
struct Run {
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QString out;
    QString err;
};

// Every usage error ends with this line after its message, as badInput and notUtf8 compare.
const QString helpHint = QStringLiteral("Try 'brackenfold --help' for more information.\n");

// The caller's environment without any display, with changes: an empty value removes the
// variable.
QProcessEnvironment environment(const Environment &changes = {}) {
    // Starts from this test's own environment so paths and library settings carry over, then
    // removes every variable that could point Qt at a display or a platform, which makes the plain
    // call the no-display case.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "XDG_SESSION_TYPE", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Changes are applied after the removals, so a row can set DISPLAY or QT_QPA_PLATFORM again;
    // an empty value, as for XDG_RUNTIME_DIR in windowWithoutDisplay, removes the variable
    // instead.
    for (const auto &[name, value] : changes) {
        if (value.isEmpty())
            environment.remove(name);
        else
            environment.insert(name, value);
    }
    return environment;
}

// The command line runs with no display and with a platform that does not exist, so every
// case also shows that it needs neither.
QProcessEnvironment commandLineEnvironment() {
    return environment({{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform")}});
}

void start(QProcess &process, const QStringList &arguments, const QProcessEnvironment &env,
           const QString &shellRedirection = {}) {
    process.setProcessEnvironment(env);
    // Without a redirection the program starts directly; with one, sh runs it through exec, and
    // the arguments travel as $0 and positional parameters, not inside the script text, so they
    // need no quoting and only the redirection is parsed by the shell.
    if (shellRedirection.isEmpty()) {
        process.start(QStringLiteral(BRACKENFOLD_PROGRAM), arguments);
    } else {
        // exec keeps the process id, so that the test can read the program's descriptors.
        process.start(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"),
                                  QStringLiteral("exec \"$0\" \"$@\" ") + shellRedirection,
                                  QStringLiteral(BRACKENFOLD_PROGRAM)}
                          << arguments);
    }
}

Run finish(QProcess &process) {
    // A child still running after 60 seconds is killed and the second wait reaps it, so its status
    // reads as a crash instead of the test hanging.
    if (!process.waitForFinished(60000))
        process.kill();
    process.waitForFinished();
    // Both streams are read only after the process has ended, and are decoded as UTF-8.
    return {process.exitCode(), process.exitStatus(),
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Starts the program with the arguments and waits for it; by default the environment has no
// display and a platform that does not exist.
Run run(const QStringList &arguments, const QProcessEnvironment &env = commandLineEnvironment()) {
    QProcess process;
    start(process, arguments, env);
    return finish(process);
}

// Bash reads the line, so that $'\xff' can give the program bytes that are not UTF-8.
Run runInBash(const QString &line) {
    QProcess process;
    process.setProcessEnvironment(commandLineEnvironment());
    // Unlike start, this pastes the line into the script text, so bash parses it and its $'…'
    // quoting turns escapes into raw bytes; the program path arrives as $0.
    process.start(QStringLiteral("/bin/bash"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ") + line,
                   QStringLiteral(BRACKENFOLD_PROGRAM)});
    return finish(process);
}

QStringList awardCommand(const QString &arguments) {
    // Splits on spaces and drops empty pieces, so a row's string cannot carry a value that
    // contains a space or is empty; rows that need one append it to the returned list.
    return QStringList{QStringLiteral("award")} + arguments.split(u' ', Qt::SkipEmptyParts);
}

// Polls for up to a minute: a sanitizer build starts slowly.
bool eventually(const std::function<bool()> &condition) {
    // 600 tries 100 ms apart make up the minute; the condition is checked before each wait, so an
    // early success returns at once.
    for (int tries = 0; tries < 600; ++tries) {
        if (condition())
            return true;
        QTest::qWait(100);
    }
    return false;
}

// The window's road was taken and got as far as its platform.
bool loadedOffscreenPlatform(qint64 pid) {
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    // Linux lists every file mapped into a process under /proc/PID/maps, and the offscreen plugin
    // appearing there shows that the window path loaded it; a file that cannot be opened, as when
    // the process is gone, gives false.
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libqoffscreen");
}

QString descriptorTarget(qint64 pid, int descriptor) {
    // Each open descriptor is a symbolic link under /proc/PID/fd to the opened file; a closed
    // descriptor has no link, and symLinkTarget then returns an empty string.
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/fd/%2").arg(pid).arg(descriptor));
}

} // namespace

// Owns runtime, a temporary directory made with the test object and removed with it; all rows and
// test functions share it, which is why outputThatCannotBeWrittenFails creates its campaign only
// when it is missing.
class TestCommandLine : public QObject {
    Q_OBJECT

    QTemporaryDir runtime;

private Q_SLOTS:
    void initTestCase();
    void awardText_data();
    void awardText();
    void json_data();
    void json();
    void badInput_data();
    void badInput();
    void notUtf8_data();
    void notUtf8();
    void helpAndVersion_data();
    void helpAndVersion();
    void needsNoDisplay_data();
    void needsNoDisplay();
    void sqlOnlyToOpenACampaign_data();
    void sqlOnlyToOpenACampaign();
    void outputThatCannotBeWrittenFails_data();
    void outputThatCannotBeWrittenFails();
    void heldOutputWrittenWhole_data();
    void heldOutputWrittenWhole();
    void tableIsTheLayouts();

    void windowOrCommandLine_data();
    void windowOrCommandLine();
    void windowWithoutDisplay_data();
    void windowWithoutDisplay();
    void windowOnPlatformWithoutDisplay_data();
    void windowOnPlatformWithoutDisplay();
    void windowOnPlatformThatCannotStart_data();
    void windowOnPlatformThatCannotStart();
    void closedStandardStreams_data();
    void closedStandardStreams();
};

void TestCommandLine::initTestCase() {
    // Every process test needs the built program, and failing here stops the whole case before any
    // row runs.
    QVERIFY(QFile::exists(QStringLiteral(BRACKENFOLD_PROGRAM)));
    QVERIFY(runtime.isValid());
}

void TestCommandLine::awardText_data() {
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("lines");

    // Worked by hand from the award table; EL = round(2 log2(sum of count x 2^(CR/2))).
    QTest::newRow("the window's example: 8100 x 2, shared by 4; two of CR 12 are EL 14")
        << "--players 4 --level 9 --cr 12 --creatures 2"
        << QStringList{"4 players of level 9 vs 2 creatures of CR 12: 16200 XP total, 4050 XP each",
                       "EL 14"};
    // One of CR 20: 2^10, whose log2 is 10, doubled to 20.
    QTest::newRow("one of CR 20 is EL 20; the largest total")
        << "--players 10 --level 13 --cr 20 --creatures 1"
        << QStringList{
               "10 players of level 13 vs 1 creature of CR 20: 46800 XP total, 4680 XP each",
               "EL 20"};
    QTest::newRow("creatures left out count one: 263 shared by 3 is 87, truncated")
        << "--players 3 --level 7 --cr 1"
        << QStringList{"3 players of level 7 vs 1 creature of CR 1: 263 XP total, 87 XP each",
                       "EL 1"};
    QTest::newRow("four of CR 16 are EL 20")
        << "--players 1 --level 20 --cr 16 --creatures 4"
        << QStringList{"1 player of level 20 vs 4 creatures of CR 16: 6000 XP total, 6000 XP each",
                       "EL 20"};
    // 25 x 2^10 = 25600, whose log2 is about 14.64; doubled and rounded, that is 29.
    QTest::newRow("25 of CR 20 are EL 29")
        << "--players 10 --level 13 --group 20x25"
        << QStringList{
               "10 players of level 13 vs 25 creatures of CR 20: 1170000 XP total, 117000 XP each",
               "EL 29"};
    // The line for a group without an award comes after the EL line and gives the reason; the EL
    // is still given.
    QTest::newRow("no award: too strong, the window's line; the group and why")
        << "--players 1 --level 1 --cr 11"
        << QStringList{"1 player of level 1 vs 1 creature of CR 11: no award in the table (N/A)",
                       "EL 11",
                       "No award for 1 creature of CR 11 at level 1: too strong for the level"};

    // 2 x 2^1.5 + 2^2.5 = 8√2, whose log2 is 3.5, doubled to 7.
    QTest::newRow("mixed: 750 x 2 + 1500, shared by 4; EL of 8 sqrt 2 is 7")
        << "--players 4 --level 5 --group 3x2 --group 5x1"
        << QStringList{"4 players of level 5 vs 2 creatures of CR 3 and 1 creature of CR 5: "
                       "3000 XP total, 750 XP each",
                       "EL 7"};
    QTest::newRow("mixed, three groups: 1400 + 300 + 1200 shared by 3; EL 9")
        << "--players 3 --level 8 --group 1x7 --group 2x1 --group 4x2"
        << QStringList{"3 players of level 8 vs 7 creatures of CR 1, 1 creature of CR 2 and "
                       "2 creatures of CR 4: 2900 XP total, 966 XP each",
                       "EL 9"};
    // 2^5 + 2^4 = 48, whose log2 is about 5.58; doubled that is about 11.17, rounded to 11.
    QTest::newRow("CR 10 with CR 8 is EL 11, one above the stronger")
        << "--players 2 --level 10 --group 10x1 --group 8x1"
        << QStringList{"2 players of level 10 vs 1 creature of CR 10 and 1 creature of CR 8: "
                       "4500 XP total, 2250 XP each",
                       "EL 11"};
    // Only CR 17 gives an award here, so the total is its 36000, shared by 4 as 9000, and CR 18
    // and CR 2 each get their own reason line, in the order given.
    QTest::newRow("groups without an award among others: the rest still count")
        << "--players 4 --level 10 --group 17x1 --group 18x1 --group 2x3"
        << QStringList{"4 players of level 10 vs 1 creature of CR 17, 1 creature of CR 18 and "
                       "3 creatures of CR 2: 36000 XP total, 9000 XP each",
                       "EL 20",
                       "No award for 1 creature of CR 18 at level 10: too strong for the level",
                       "No award for 3 creatures of CR 2 at level 10: too weak for the level"};

    QTest::newRow("1/2: 263 / 2 truncated; one is EL -1, below 1")
        << "--players 1 --level 7 --cr 1/2"
        << QStringList{"1 player of level 7 vs 1 creature of CR 1/2: 131 XP total, 131 XP each",
                       "EL below 1"};
    QTest::newRow("1/2: two are EL 1")
        << "--players 1 --level 1 --cr 1/2 --creatures 2"
        << QStringList{"1 player of level 1 vs 2 creatures of CR 1/2: 300 XP total, 300 XP each",
                       "EL 1"};
    // 263 x 4 / 3 = 350.67, cut to 350, then shared by 2 as 175.
    QTest::newRow("1/3: 263 x 4 / 3 is 350; four are EL 2")
        << "--players 2 --level 7 --cr 1/3 --creatures 4"
        << QStringList{"2 players of level 7 vs 4 creatures of CR 1/3: 350 XP total, 175 XP each",
                       "EL 2"};
    QTest::newRow("1/4: four make one of CR 1")
        << "--players 1 --level 1 --cr 1/4 --creatures 4"
        << QStringList{"1 player of level 1 vs 4 creatures of CR 1/4: 300 XP total, 300 XP each",
                       "EL 1"};
    QTest::newRow("1/4: three are EL 0, below 1")
        << "--players 1 --level 1 --cr 1/4 --creatures 3"
        << QStringList{"1 player of level 1 vs 3 creatures of CR 1/4: 225 XP total, 225 XP each",
                       "EL below 1"};
    QTest::newRow("1/6: six make one of CR 1")
        << "--players 1 --level 8 --group 1/6x6"
        << QStringList{"1 player of level 8 vs 6 creatures of CR 1/6: 200 XP total, 200 XP each",
                       "EL 1"};
    QTest::newRow("1/8: 300 x 25 / 8 is 937, shared by 3 is 312; EL 4")
        << "--players 3 --level 5 --cr 1/8 --creatures 25"
        << QStringList{"3 players of level 5 vs 25 creatures of CR 1/8: 937 XP total, 312 XP each",
                       "EL 4"};
    QTest::newRow("1/10: 263 x 3 / 10 is 78; EL below 1")
        << "--players 1 --level 7 --cr 1/10 --creatures 3"
        << QStringList{"1 player of level 7 vs 3 creatures of CR 1/10: 78 XP total, 78 XP each",
                       "EL below 1"};
    // The fractions are added first and the sum cut once: 263/3 + 263/6 = 131.5 gives 131, where
    // cutting each part first would give 87 + 43 = 130.
    QTest::newRow("fractions truncated once: 263/3 + 263/6 is 131, not 87 + 43")
        << "--players 1 --level 7 --group 1/3x1 --group 1/6x1"
        << QStringList{"1 player of level 7 vs 1 creature of CR 1/3 and 1 creature of CR 1/6: "
                       "131 XP total, 131 XP each",
                       "EL below 1"};
    QTest::newRow("a fraction where CR 1 has no award gives none")
        << "--players 2 --level 9 --cr 1/2 --creatures 4"
        << QStringList{"2 players of level 9 vs 4 creatures of CR 1/2: no award in the table (N/A)",
                       "EL 3",
                       "No award for 4 creatures of CR 1/2 at level 9: too weak for the level"};

    // Each character's share comes from their own level's row: 789 / 2 = 394.5 is cut to 394, 600
    // / 2 is 300, and the total 694 is 394.5 + 300 cut once.
    QTest::newRow("levels: 789 / 2 and 600 / 2 each, the total truncated once")
        << "--levels 7,8 --cr 1 --creatures 3"
        << QStringList{"2 players of levels 7 and 8 vs 3 creatures of CR 1: 694 XP total, "
                       "394 and 300 XP each",
                       "EL 4", "Character 1, level 7: 394 XP", "Character 2, level 8: 300 XP"};
    // The three shares add up to the total, 1900 + 1600 + 216 = 3716, the same total the matching
    // JSON row splits by group as 3516 and 200.
    QTest::newRow("levels, mixed groups with a fraction: each from their own row")
        << "--levels 1,5,13 --group 6x2 --group 1/2x2"
        << QStringList{"3 players of levels 1, 5 and 13 vs 2 creatures of CR 6 and 2 creatures "
                       "of CR 1/2: 3716 XP total, 1900, 1600 and 216 XP each",
                       "EL 8",
                       "No award for 2 creatures of CR 1/2 at level 13: too weak for the level",
                       "Character 1, level 1: 1900 XP",
                       "Character 2, level 5: 1600 XP",
                       "Character 3, level 13: 216 XP"};
    // Three level-7 characters get 87 each, as --players 3 --level 7 would give, so --levels
    // agrees with the average-level form when all the levels match.
    QTest::newRow("levels all alike give the average-level award")
        << "--levels 7,7,7 --cr 1"
        << QStringList{"3 players of levels 7, 7 and 7 vs 1 creature of CR 1: 263 XP total, "
                       "87, 87 and 87 XP each",
                       "EL 1", "Character 1, level 7: 87 XP", "Character 2, level 7: 87 XP",
                       "Character 3, level 7: 87 XP"};
    // Level 9 has no award for CR 1, so that character's share shows N/A, and the level-8
    // character's 100 is the whole total.
    QTest::newRow("levels: one character without an award")
        << "--levels 8,9 --cr 1"
        << QStringList{"2 players of levels 8 and 9 vs 1 creature of CR 1: 100 XP total, "
                       "100 and N/A XP each",
                       "EL 1", "No award for 1 creature of CR 1 at level 9: too weak for the level",
                       "Character 1, level 8: 100 XP",
                       "Character 2, level 9: no award in the table (N/A)"};
    // Too strong for level 1 and too weak for level 20, one reason line per level; every character
    // then gets N/A.
    QTest::newRow("levels: too strong for one, too weak for the other")
        << "--levels 1,20 --cr 12"
        << QStringList{"2 players of levels 1 and 20 vs 1 creature of CR 12: no award in the "
                       "table (N/A)",
                       "EL 12",
                       "No award for 1 creature of CR 12 at level 1: too strong for the level",
                       "No award for 1 creature of CR 12 at level 20: too weak for the level",
                       "Character 1, level 1: no award in the table (N/A)",
                       "Character 2, level 20: no award in the table (N/A)"};
    // With a single level the first line has the window's form, and one character line follows.
    QTest::newRow("one level: the window's line and the character")
        << "--levels 12 --cr 5"
        << QStringList{"1 player of level 12 vs 1 creature of CR 5: 300 XP total, 300 XP each",
                       "EL 5", "Character 1, level 12: 300 XP"};
    // Single-dash option names are taken as well as double ones, and zero-padded numbers are read
    // as their value.
    QTest::newRow("spaces in the levels, leading zeros, single-dash words")
        << "-levels 08,9 -cr 01"
        << QStringList{"2 players of levels 8 and 9 vs 1 creature of CR 1: 100 XP total, "
                       "100 and N/A XP each",
                       "EL 1", "No award for 1 creature of CR 1 at level 9: too weak for the level",
                       "Character 1, level 8: 100 XP",
                       "Character 2, level 9: no award in the table (N/A)"};

    // Naming d20 gives the same two lines as the window's example, so d20 is what applies when
    // --rules is absent.
    QTest::newRow("d20 named outright: as without --rules")
        << "--rules d20 --players 4 --level 9 --cr 12 --creatures 2"
        << QStringList{"4 players of level 9 vs 2 creatures of CR 12: 16200 XP total, 4050 XP each",
                       "EL 14"};
    // Worked by hand from Pathfinder's Total XP by CR: the award does not depend on the level.
    QTest::newRow("pathfinder: 19200 x 2 shared by 4; 38400 is a CR 14 encounter")
        << "--rules pathfinder --players 4 --level 9 --cr 12 --creatures 2"
        << QStringList{"4 players of level 9 vs 2 creatures of CR 12: 38400 XP total, 9600 XP each",
                       "CR 14 encounter"};
    // Fractions are allowed under these rules too; the groups are summed before sharing, and 535 /
    // 4 = 133.75 is cut to 133.
    QTest::newRow("pathfinder: 135 x 3 + 65 x 2 is 535, shared by 4 is 133; CR 1 encounter")
        << "--rules pathfinder --players 4 --level 1 --group 1/3x3 --group 1/6x2"
        << QStringList{"4 players of level 1 vs 3 creatures of CR 1/3 and 2 creatures of CR 1/6: "
                       "535 XP total, 133 XP each",
                       "CR 1 encounter"};
    // Under these rules the Challenge Rating goes up to 25, which d20 refuses with the message
    // shown in badInput.
    QTest::newRow("pathfinder: CR 25, beyond the d20 table")
        << "--rules pathfinder --players 1 --level 20 --cr 25"
        << QStringList{
               "1 player of level 20 vs 1 creature of CR 25: 1638400 XP total, 1638400 XP each",
               "CR 25 encounter"};
    // Under these rules the reason line names the average party level and the party, not a single
    // level.
    QTest::newRow("pathfinder: CR 2 ten below the average level 12 gives nothing, still rated")
        << "--rules pathfinder --players 5 --level 12 --group 2x1 --group 10x1"
        << QStringList{"5 players of level 12 vs 1 creature of CR 2 and 1 creature of CR 10: "
                       "9600 XP total, 1920 XP each",
                       "CR 10 encounter",
                       "No award for 1 creature of CR 2 at average party level 12: too weak for "
                       "the party"};
    // -rules=pathfinder gives the value after an equals sign with a single dash; 1000 / 6 = 166.67
    // is cut to 166.
    QTest::newRow("pathfinder: six share 1000, 166 each; one above makes level 2 an average of 3")
        << "-rules=pathfinder --players 6 --level 2 --cr 1/2 --creatures 5"
        << QStringList{"6 players of level 2 vs 5 creatures of CR 1/2: 1000 XP total, 166 XP each",
                       "CR 3 encounter"};
    // Under these rules every character gets the same share whatever their level, unlike the d20
    // rows with --levels.
    QTest::newRow("pathfinder: levels, every character the same share")
        << "--rules pathfinder --levels 3,4,5,8 --cr 5 --creatures 2"
        << QStringList{"4 players of levels 3, 4, 5 and 8 vs 2 creatures of CR 5: 3200 XP total, "
                       "800, 800, 800 and 800 XP each",
                       "CR 7 encounter",
                       "Character 1, level 3: 800 XP",
                       "Character 2, level 4: 800 XP",
                       "Character 3, level 5: 800 XP",
                       "Character 4, level 8: 800 XP"};
    // When no group gives an award, every character's line reads N/A, and the encounter is still
    // rated.
    QTest::newRow("pathfinder: levels, no group gives: no share for anyone")
        << "--rules pathfinder --levels 15,15,15,15 --cr 1/2"
        << QStringList{"4 players of levels 15, 15, 15 and 15 vs 1 creature of CR 1/2: no award "
                       "in the table (N/A)",
                       "CR 1/2 encounter",
                       "No award for 1 creature of CR 1/2 at average party level 15: too weak for "
                       "the party",
                       "Character 1, level 15: no award in the table (N/A)",
                       "Character 2, level 15: no award in the table (N/A)",
                       "Character 3, level 15: no award in the table (N/A)",
                       "Character 4, level 15: no award in the table (N/A)"};
}

void TestCommandLine::awardText() {
    QFETCH(QString, arguments);
    QFETCH(QStringList, lines);

    // Standard error must stay empty even in rows that report groups without an award; those
    // reasons are printed on standard output.
    const Run result = run(awardCommand(arguments));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 0);
    // The output must match exactly, lines joined by newlines with one after the last, so an extra
    // or a missing line fails the row.
    QCOMPARE(result.out, lines.join(u'\n') + u'\n');
}

void TestCommandLine::json_data() {
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QByteArray>("object");

    // The expected objects are written with free spacing and line breaks; json compares them only
    // after reparsing.
    QTest::newRow("average level")
        << "--players 4 --level 9 --cr 12 --creatures 2 --json"
        << QByteArray(
               R"({"rules": "d20", "players": 4, "level": 9, "groups": [{"cr": "12", "count": 2,
                      "xp": 16200}], "total": 16200, "each": 4050, "encounter_level": 14})");
    // A group without an award keeps its place in the groups array, with xp null and a short
    // reason.
    QTest::newRow("groups without an award: xp null and why")
        << "--json --players 4 --level 10 --group 17x1 --group 18x1 --group 2x3"
        << QByteArray(R"({"rules": "d20", "players": 4, "level": 10, "groups": [
                      {"cr": "17", "count": 1, "xp": 36000},
                      {"cr": "18", "count": 1, "xp": null, "reason": "too strong"},
                      {"cr": "2", "count": 3, "xp": null, "reason": "too weak"}],
                      "total": 36000, "each": 9000, "encounter_level": 20})");
    QTest::newRow("a fraction: cr as given, truncated xp")
        << "--players 2 --level 7 --cr 1/3 --creatures 4 --json"
        << QByteArray(
               R"({"rules": "d20", "players": 2, "level": 7, "groups": [{"cr": "1/3", "count": 4,
                      "xp": 350}], "total": 350, "each": 175, "encounter_level": 2})");
    // With no award at all, total and each become null, and an encounter level below 1 is null
    // too.
    QTest::newRow("no award and EL below 1: nulls")
        << "--players 2 --level 9 --cr 1/2 --json"
        << QByteArray(
               R"({"rules": "d20", "players": 2, "level": 9, "groups": [{"cr": "1/2", "count": 1,
                      "xp": null, "reason": "too weak"}], "total": null, "each": null,
                      "encounter_level": null})");
    // With --levels, "levels" replaces "level" and "characters" replaces "each", one entry per
    // character in order; each group keeps its own part of the total, and 3516 + 200 = 3716.
    QTest::newRow("levels: each character, each group's part of the total")
        << "--levels 1,5,13 --group 6x2 --group 1/2x2 --json"
        << QByteArray(R"({"rules": "d20", "players": 3, "levels": [1, 5, 13], "groups": [
                      {"cr": "6", "count": 2, "xp": 3516}, {"cr": "1/2", "count": 2, "xp": 200}],
                      "total": 3716, "characters": [{"level": 1, "xp": 1900},
                      {"level": 5, "xp": 1600}, {"level": 13, "xp": 216}],
                      "encounter_level": 8})");
    // A group that gets no award for different reasons at different levels names both reasons.
    QTest::newRow("levels: a group without an award for different reasons")
        << "--levels 1,20 --cr 12 --json"
        << QByteArray(
               R"({"rules": "d20", "players": 2, "levels": [1, 20], "groups": [{"cr": "12", "count": 1,
                      "xp": null, "reason": "too strong or too weak"}], "total": null,
                      "characters": [{"level": 1, "xp": null}, {"level": 20, "xp": null}],
                      "encounter_level": 12})");
    // These rules report encounter_cr as a string in place of encounter_level.
    QTest::newRow("pathfinder: the rules, a group left out, the encounter's CR")
        << "--rules pathfinder --players 5 --level 12 --group 2x1 --group 10x1 --json"
        << QByteArray(R"({"rules": "pathfinder", "players": 5, "level": 12, "groups": [
                      {"cr": "2", "count": 1, "xp": null, "reason": "too weak"},
                      {"cr": "10", "count": 1, "xp": 9600}],
                      "total": 9600, "each": 1920, "encounter_cr": "10"})");
    QTest::newRow("pathfinder: levels share 200 alike; a fractional encounter CR")
        << "--json --rules pathfinder --levels 1,2,2 --group 1/4x2"
        << QByteArray(R"({"rules": "pathfinder", "players": 3, "levels": [1, 2, 2], "groups": [
                      {"cr": "1/4", "count": 2, "xp": 200}], "total": 200, "characters": [
                      {"level": 1, "xp": 66}, {"level": 2, "xp": 66}, {"level": 2, "xp": 66}],
                      "encounter_cr": "1/2"})");
}

void TestCommandLine::json() {
    QFETCH(QString, arguments);
    QFETCH(QByteArray, object);

    const Run result = run(awardCommand(arguments));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    // The whole object must fit on one line, with the only newline as its last character.
    QVERIFY2(result.out.endsWith(u'\n') && result.out.count(u'\n') == 1, qPrintable(result.out));
    QJsonParseError error{};
    const QJsonDocument printed = QJsonDocument::fromJson(result.out.toUtf8(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QVERIFY(printed.isObject());
    // The same error variable is reused, so it is checked again after the expected text is parsed.
    const QJsonDocument expected = QJsonDocument::fromJson(object, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    // Both documents go through toJson, and QJsonObject keeps its keys sorted, so the byte
    // comparison ignores key order and the spacing of the expected text.
    QCOMPARE(printed.toJson(), expected.toJson());
}

void TestCommandLine::badInput_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // Messages shared by several rows; each is expected after the offending option, its value and
    // a colon.
    const QString crAllowed = QStringLiteral(
        "the Challenge Rating must be 1 to 20 or one of 1/2, 1/3, 1/4, 1/6, 1/8, 1/10");
    const QString levelsAllowed =
        QStringLiteral("1 to 10 levels, one per character, each 1 to 20, separated by commas");
    const QString groupForm = QStringLiteral("a group is CRxCOUNT, such as 12x2 or 1/2x4");
    // The party from the window's example, with a trailing space so that a row can add its
    // creature options.
    const QString window = QStringLiteral("--players 4 --level 9 ");

    QTest::newRow("players 0") << awardCommand("--players 0 --level 9 --cr 12")
                               << "--players 0: the number of players must be 1 to 10";
    QTest::newRow("players 11") << awardCommand("--players 11 --level 9 --cr 12")
                                << "--players 11: the number of players must be 1 to 10";
    QTest::newRow("players in words") << awardCommand("--players four --level 9 --cr 12")
                                      << "--players four: the number of players must be 1 to 10";
    // Given with =, the value is still shown after a space in the message, like any other.
    QTest::newRow("players negative") << awardCommand("--players=-1 --level 9 --cr 12")
                                      << "--players -1: the number of players must be 1 to 10";
    // An empty value is shown as a pair of quotes, so that it can be seen.
    QTest::newRow("players empty") << awardCommand("--players= --level 9 --cr 12")
                                   << "--players \"\": the number of players must be 1 to 10";
    QTest::newRow("level 0") << awardCommand("--players 4 --level 0 --cr 12")
                             << "--level 0: the party's average level must be 1 to 20";
    QTest::newRow("level 21") << awardCommand("--players 4 --level 21 --cr 12")
                              << "--level 21: the party's average level must be 1 to 20";
    QTest::newRow("levels: one out of range")
        << awardCommand("--levels 8,21 --cr 12") << "--levels 8,21: " + levelsAllowed;
    QTest::newRow("levels: an empty one")
        << awardCommand("--levels 8,,9 --cr 12") << "--levels 8,,9: " + levelsAllowed;
    QTest::newRow("levels: eleven characters")
        << awardCommand("--levels 1,1,1,1,1,1,1,1,1,1,1 --cr 1")
        << "--levels 1,1,1,1,1,1,1,1,1,1,1: " + levelsAllowed;
    // Appended as one argument because awardCommand would split "8, x" at the space; the message
    // quotes it because it holds a space.
    QTest::newRow("levels: spaces are shown quoted") << (awardCommand("--cr 12") << "--levels"
                                                                                 << "8, x")
                                                     << "--levels \"8, x\": " + levelsAllowed;
    QTest::newRow("cr 0") << awardCommand(window + "--cr 0") << "--cr 0: " + crAllowed;
    QTest::newRow("cr 21") << awardCommand(window + "--cr 21") << "--cr 21: " + crAllowed;
    QTest::newRow("cr 1/5, a fraction the rules lack")
        << awardCommand(window + "--cr 1/5") << "--cr 1/5: " + crAllowed;
    // 2/4 is refused even though its value is 1/2.
    QTest::newRow("cr 2/4, not one over")
        << awardCommand(window + "--cr 2/4") << "--cr 2/4: " + crAllowed;
    QTest::newRow("cr 0.5, a decimal")
        << awardCommand(window + "--cr 0.5") << "--cr 0.5: " + crAllowed;
    const QString pathfinderCrAllowed =
        QStringLiteral("under --rules pathfinder, the Challenge Rating must be 1 to 25 or one of "
                       "1/2, 1/3, 1/4, 1/6, 1/8");
    const QString pathfinder = QStringLiteral("--rules pathfinder ") + window;
    // 25 is accepted only with --rules pathfinder, so without it the d20 message applies.
    QTest::newRow("cr 25 without --rules, a Pathfinder rating")
        << awardCommand(window + "--cr 25") << "--cr 25: " + crAllowed;
    QTest::newRow("pathfinder cr 1/10, a d20 fraction")
        << awardCommand(pathfinder + "--cr 1/10") << "--cr 1/10: " + pathfinderCrAllowed;
    QTest::newRow("pathfinder cr 26")
        << awardCommand(pathfinder + "--cr 26") << "--cr 26: " + pathfinderCrAllowed;
    QTest::newRow("pathfinder cr 0")
        << awardCommand(pathfinder + "--cr 0") << "--cr 0: " + pathfinderCrAllowed;
    QTest::newRow("pathfinder group cr 26")
        << awardCommand(pathfinder + "--group 12x1 --group 26x2")
        << "--group 26x2: " + pathfinderCrAllowed;
    QTest::newRow("pathfinder group cr 1/10")
        << awardCommand(pathfinder + "--group 1/10x2") << "--group 1/10x2: " + pathfinderCrAllowed;
    const QString rulesAllowed = QStringLiteral("the rules must be d20 or pathfinder");
    QTest::newRow("rules unknown")
        << awardCommand(window + "--cr 12 --rules gurps") << "--rules gurps: " + rulesAllowed;
    // Rule names are matched case-sensitively.
    QTest::newRow("rules in capitals") << awardCommand(window + "--cr 12 --rules Pathfinder")
                                       << "--rules Pathfinder: " + rulesAllowed;
    QTest::newRow("rules empty") << awardCommand(window + "--cr 12 --rules=")
                                 << "--rules \"\": " + rulesAllowed;
    // Giving --rules twice is refused even when both values are valid, as for any other option.
    QTest::newRow("rules given twice")
        << awardCommand(window + "--cr 12 --rules d20 --rules pathfinder")
        << "--rules: given more than once; give it once";
    QTest::newRow("rules without a value at the end")
        << awardCommand(window + "--cr 12 --rules")
        << "--rules: needs a value, as in --rules d20|pathfinder";
    QTest::newRow("creatures 0") << awardCommand(window + "--cr 12 --creatures 0")
                                 << "--creatures 0: the number of creatures must be 1 to 25";
    QTest::newRow("creatures 26") << awardCommand(window + "--cr 12 --creatures 26")
                                  << "--creatures 26: the number of creatures must be 1 to 25";
    QTest::newRow("group without a count")
        << awardCommand(window + "--group 12") << "--group 12: " + groupForm;
    QTest::newRow("group with an empty count")
        << awardCommand(window + "--group 12x") << "--group 12x: " + groupForm;
    QTest::newRow("group without a cr")
        << awardCommand(window + "--group x2") << "--group x2: " + groupForm;
    QTest::newRow("group with two counts")
        << awardCommand(window + "--group 12x2x3") << "--group 12x2x3: " + groupForm;
    QTest::newRow("group cr 21") << awardCommand(window + "--group 12x1 --group 21x2")
                                 << "--group 21x2: " + crAllowed;
    QTest::newRow("group count 26")
        << awardCommand(window + "--group 12x26")
        << "--group 12x26: the number of creatures in a group must be 1 to 25";
    QTest::newRow("levels mixed with players")
        << awardCommand("--levels 8,9 --players 2 --cr 12")
        << "--levels with --players: give either --levels, or --players and --level";
    QTest::newRow("levels mixed with level")
        << awardCommand("--level 9 --levels 8,9 --cr 12")
        << "--levels with --level: give either --levels, or --players and --level";
    QTest::newRow("group mixed with cr")
        << awardCommand(window + "--cr 12 --group 1x2")
        << "--group with --cr: give either --group for each kind of creature, or --cr and "
           "--creatures";
    QTest::newRow("group mixed with creatures")
        << awardCommand(window + "--creatures 2 --group 1x2")
        << "--group with --creatures: give either --group for each kind of creature, or --cr "
           "and --creatures";
    QTest::newRow("players given twice")
        << awardCommand("--players 4 --players 5 --level 9 --cr 12")
        << "--players: given more than once; give it once";
    // -json counts as the same option as --json, so the pair is a repeat.
    QTest::newRow("json given twice") << awardCommand(window + "--cr 12 --json -json")
                                      << "--json: given more than once; give it once";
    QTest::newRow("level missing") << awardCommand("--players 4 --cr 12")
                                   << "--level missing: award needs --players and --level, or "
                                      "--levels";
    QTest::newRow("players missing") << awardCommand("--level 4 --cr 12")
                                     << "--players missing: award needs --players and --level, "
                                        "or --levels";
    QTest::newRow("creatures missing") << awardCommand("--players 4 --level 9")
                                       << "--cr missing: award needs --cr (and --creatures), or "
                                          "--group";
    // An option at the very end with no value names the expected form of its value.
    QTest::newRow("a value missing at the end")
        << awardCommand("--players 4 --level 9 --cr") << "--cr: needs a value, as in --cr CR";
    const QString options = QStringLiteral(
        "unknown option; the options are --players, --level, --levels, --cr, --creatures, "
        "--group, --rules, --json, --help and --version");
    QTest::newRow("unknown option")
        << awardCommand(window + "--cr 12 --colour red") << "--colour: " + options;
    QTest::newRow("unknown option with its value")
        << awardCommand(window + "--cr 12 --colour=red") << "--colour: " + options;
    // Without a command, an unknown option is still reported as unknown.
    QTest::newRow("unknown option without a command")
        << QStringList{"--verbose"} << "--verbose: " + options;
    // The ledger window accepts only --campaign with a file and Qt's own window options, so an
    // award option such as --json is refused.
    QTest::newRow("the ledger window with an option it does not take")
        << QStringList{"--ledger", "--json"}
        << "--ledger: takes only --campaign FILE and Qt's window options";
    QTest::newRow("the ledger window with --campaign but no file")
        << QStringList{"--ledger", "--campaign"}
        << "--ledger: takes only --campaign FILE and Qt's window options";
    QTest::newRow("unknown command")
        << QStringList{"awards"}
        << "awards: unknown command; the commands are award, creatures, plan and ledger";
    // Options given without award get a hint naming the command they belong to.
    QTest::newRow("options without the command")
        << QStringList{"--players", "4", "--level", "9", "--cr", "12"}
        << "no command: options such as --players come after the command award, as in "
           "brackenfold award --players 4 ...";
    QTest::newRow("an argument after the command")
        << awardCommand(window + "--cr 12 twelve")
        << "twelve: unexpected argument; award takes only options";
    // The empty string is appended after splitting, because awardCommand drops empty pieces.
    QTest::newRow("an empty argument after the command is shown quoted")
        << (awardCommand(window + "--cr 12") << "")
        << "\"\": unexpected argument; award takes only options";
    // The message names the offending argument with its value, --json=1, and not whatever came
    // last on the line.
    QTest::newRow("a value given to --json names --json, not the last argument")
        << awardCommand("--json=1 --players 4 --level 9 --cr 3")
        << "--json=1: --json takes no value";
    QTest::newRow("a value given to -h names -h")
        << QStringList{"-h=1"} << "-h=1: --help takes no value";
    QTest::newRow("a value given to --version names --version")
        << QStringList{"--version=x", "award"} << "--version=x: --version takes no value";
    // Control characters in values are written as escapes inside quotes, which keeps each message
    // on one line.
    QTest::newRow("a line break in a value stays on the message's line")
        << (awardCommand("--level 9 --cr 3") << "--players"
                                             << "4\n5")
        << "--players \"4\\n5\": the number of players must be 1 to 10";
    QTest::newRow("a tab and a change of writing direction are shown escaped")
        << (awardCommand(window) << "--cr" << QStringLiteral("\t\u202e12"))
        << "--cr \"\\t\\u202e12\": " + crAllowed;
    QTest::newRow("a quote in a value is escaped inside the quotes")
        << (awardCommand("--players 4 --cr 3") << "--level"
                                               << "x\"y")
        << "--level \"x\\\"y\": the party's average level must be 1 to 20";
    // 50,000 levels joined by commas; the message keeps the first 40 characters, twenty "1,"
    // pairs, then an ellipsis.
    QTest::newRow("a long value is cut after 40 characters")
        << (awardCommand("--cr 1") << "--levels" << QStringList(50000, "1").join(u','))
        << "--levels \"1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,…\": " + levelsAllowed;
    QTest::newRow("a long unknown command is cut too")
        << QStringList{QString(100, u'a')}
        << "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa…\": unknown command; the commands are "
           "award, creatures, plan and ledger";
    // The program knows Qt's window options and refuses them with their own message when a command
    // is given.
    QTest::newRow("Qt's -platform given with award")
        << awardCommand(window + "--cr 12 -platform bogus")
        << "-platform: a window option; award opens no window";
    // A window option before the command is refused the same way as one after it.
    QTest::newRow("Qt's -reverse given before award")
        << (QStringList{"-reverse"} + awardCommand(window + "--cr 12"))
        << "-reverse: a window option; award opens no window";
}

void TestCommandLine::badInput() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    // Asked for JSON, the errors are the same text on standard error.
    for (const QStringList &asked :
         {arguments, QStringList{QStringLiteral("--json")} + arguments}) {
        // For every usage error nothing may reach standard output and the exit code is 2, unlike
        // the 1 used when output or the display fails; the second pass puts --json before the
        // command itself.
        const Run result = run(asked);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err, "brackenfold: " + message + u'\n' + helpHint);
        QCOMPARE(result.exitStatus, QProcess::NormalExit);
        QCOMPARE(result.exitCode, 2);
    }
}

void TestCommandLine::notUtf8_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");

    // Rows are bash command text: the C++ \\x becomes \x inside bash's $'…', so the program
    // receives raw bytes.
    QTest::newRow("a Challenge Rating with a byte that is not UTF-8")
        << "award --players 4 --level 9 --cr $'1\\xff'"
        << "--cr: not valid UTF-8";
    QTest::newRow("levels after an equals sign, in Latin-1") << "award -levels=$'8,9\\xa0' --cr 1"
                                                             << "-levels: not valid UTF-8";
    // An invalid command has no option to name, so the message says COMMAND.
    QTest::newRow("the command") << "$'aw\\xe2\\x82ard'"
                                 << "COMMAND: not valid UTF-8";
    // An argument with no option before it is shown as its bytes, in escaped form.
    QTest::newRow("an argument after the command is shown with its bytes")
        << "award --players 4 --level 9 --cr 1 $'\\xc0\\xaf'"
        << "\"\\xc0\\xaf\": not valid UTF-8";
    // The values of Qt's window options are checked too.
    QTest::newRow("a value of Qt's window options") << "-style $'\\xff'"
                                                    << "-style: not valid UTF-8";
    // The ledger window's --campaign value is checked as well.
    QTest::newRow("the ledger window's campaign") << "--ledger --campaign $'/tmp/\\xff.brackenfold'"
                                                  << "--campaign: not valid UTF-8";
}

void TestCommandLine::notUtf8() {
    QFETCH(QString, line);
    QFETCH(QString, message);

    // Same expectations as badInput: nothing on standard output, the message followed by the hint,
    // and exit code 2.
    const Run result = runInBash(line);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, "brackenfold: " + message + u'\n' + helpHint);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 2);
}

void TestCommandLine::helpAndVersion_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("startsWith");

    const QString usage =
        QStringLiteral("Usage: brackenfold [Qt options]\n"
                       "       brackenfold award (--players N --level L | --levels L,L,...)\n"
                       "                         (--cr CR [--creatures K] | --group CRxCOUNT...)\n"
                       "                         [--rules d20|pathfinder] [--json]\n"
                       "       brackenfold creatures [TEXT...] [--rules d20|pathfinder] [--cr CR] "
                       "[--json]\n"
                       "       brackenfold plan (--players N --level L | --levels L,L,... | "
                       "--campaign FILE)\n"
                       "                        [--creature NAME[:COUNT]...] [--group "
                       "CRxCOUNT...]\n"
                       "                        [--difficulty DIFFICULTY] [--rules "
                       "d20|pathfinder]\n"
                       "                        [--track slow|medium|fast] [--json]\n"
                       "       brackenfold ledger [--campaign FILE] [COMMAND] [OPTIONS]\n"
                       "       brackenfold --ledger [--campaign FILE] [Qt options]\n\n");
    // The version line is matched whole; only the usage rows are matched by prefix.
    QTest::newRow("--version") << QStringList{"--version"} << "brackenfold 1.2\n";
    QTest::newRow("-v") << QStringList{"-v"} << "brackenfold 1.2\n";
    QTest::newRow("--help") << QStringList{"--help"} << usage;
    QTest::newRow("-h") << QStringList{"-h"} << usage;
    // --help prints the same usage wherever it appears, even after a command and its options or
    // after Qt's window options.
    QTest::newRow("help after the command and its options")
        << awardCommand("--players 4 --help") << usage;
    QTest::newRow("help after Qt's window options")
        << QStringList{"-style", "fusion", "--help"} << usage;
}

void TestCommandLine::helpAndVersion() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, startsWith);

    const Run result = run(arguments);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    QVERIFY2(result.out.startsWith(startsWith), qPrintable(result.out));
    // Usage rows must also mention every option name, Qt's -style, -platform and -reverse among
    // them, and contain the listed sections; version rows must be exactly the expected text.
    if (startsWith.startsWith(u"Usage")) {
        for (const char *option :
             {"--players", "--level", "--levels", "--cr", "--creatures", "--group", "--rules",
              "--json", "--help", "--version", "-style", "-platform", "-reverse"})
            QVERIFY2(result.out.contains(QLatin1StringView(option)), option);
        // Listed with what they do, not only named in the usage.
        for (const char *listed :
             {"\nCommands:\n  award ", "\n  ledger ", "\n  --ledger ", "\n  --campaign <FILE> "})
            QVERIFY2(result.out.contains(QLatin1StringView(listed)), listed);
    } else {
        QCOMPARE(result.out, startsWith);
    }
}

void TestCommandLine::needsNoDisplay_data() {
    QTest::addColumn<Environment>("changes");
    QTest::addColumn<QStringList>("arguments");

    // Empty changes keep only environment's removals, so nothing names a display.
    const Environment noDisplay;
    const Environment noPlatform{{"QT_QPA_PLATFORM", "no-such-platform"}};
    const Environment deadDisplay{{"DISPLAY", ":1999"}, {"QT_QPA_PLATFORM", "xcb"}};
    const Environment waylandSession{{"XDG_SESSION_TYPE", "wayland"}};
    // Each of the four environments is crossed with the same four commands, sixteen rows in all.
    for (const auto &[name, changes] :
         {std::pair{"no display", noDisplay},
          std::pair{"a platform that does not exist", noPlatform},
          std::pair{"a display with no server", deadDisplay},
          std::pair{"a Wayland session without one", waylandSession}}) {
        QTest::addRow("%s: award", name)
            << changes << awardCommand("--players 4 --level 9 --cr 12");
        QTest::addRow("%s: --json", name)
            << changes << awardCommand("--levels 4 --group 1/2x2 --json");
        QTest::addRow("%s: --version", name) << changes << QStringList{"--version"};
        QTest::addRow("%s: --help", name) << changes << QStringList{"--help"};
    }
}

void TestCommandLine::needsNoDisplay() {
    QFETCH(Environment, changes);
    QFETCH(QStringList, arguments);

    // Anything Qt's platforms say on trying goes to standard error, which stays empty.
    const Run result = run(arguments, environment(changes));
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 0);
    // The output must not be empty, so the command actually printed a result.
    QVERIFY(!result.out.isEmpty());
}

void TestCommandLine::sqlOnlyToOpenACampaign_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("sql");

    // The campaign file is never created; naming it is enough to tell which commands load SQL
    // support.
    const QString missing = runtime.filePath(QStringLiteral("missing.brackenfold"));
    QTest::newRow("award") << awardCommand("--players 4 --level 9 --cr 12") << false;
    QTest::newRow("creatures") << QStringList{"creatures", "goblin"} << false;
    QTest::newRow("plan for a party given")
        << QStringList{"plan", "--players", "4", "--level", "3", "--creature", "Goblin:4"} << false;
    // plan --help names a campaign yet loads no SQL library.
    QTest::newRow("plan's help, a campaign named")
        << QStringList{"plan", "--help", "--campaign", missing} << false;
    QTest::newRow("--help") << QStringList{"--help"} << false;
    QTest::newRow("--version") << QStringList{"--version"} << false;
    // The ledger, and plan with --campaign, are the only rows expected to load the Qt SQL library.
    QTest::newRow("ledger") << QStringList{"ledger", "--campaign", missing, "show"} << true;
    QTest::newRow("plan for a campaign's party")
        << QStringList{"plan", "--campaign", missing, "--group", "1x1"} << true;
}

void TestCommandLine::sqlOnlyToOpenACampaign() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, sql);

    // The dynamic linker names each library as it initialises it.
    const Run result =
        run(arguments, environment({{QStringLiteral("LD_DEBUG"), QStringLiteral("libs")}}));
    // This check proves the log was produced at all, so a missing libQt6Sql line below means the
    // library was not loaded, and not that logging was off.
    QVERIFY2(result.err.contains(QStringLiteral("calling init: ")), qPrintable(result.err));
    QCOMPARE(result.err.contains(QStringLiteral("libQt6Sql")), sql);
}

void TestCommandLine::outputThatCannotBeWrittenFails_data() {
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("an award") << awardCommand("--players 4 --level 9 --cr 12");
    // The ledger's log is held as UTF-8 before it is written, which covers the path that
    // heldOutputWrittenWhole tests in this process.
    QTest::newRow("the ledger's log, held as UTF-8") << QStringList{u"ledger"_qs, u"log"_qs};
}

void TestCommandLine::outputThatCannotBeWrittenFails() {
    QFETCH(QStringList, arguments);
    const QString campaign = runtime.filePath(u"full.brackenfold"_qs);
    // The cache directory and the campaign both point into runtime.
    const QProcessEnvironment env = environment({{u"QT_QPA_PLATFORM"_qs, u"no-such-platform"_qs},
                                                 {u"XDG_CACHE_HOME"_qs, runtime.path()},
                                                 {u"BRACKENFOLD_CAMPAIGN"_qs, campaign}});
    // The campaign is created once by a ledger add; later rows find the file in the shared runtime
    // and skip this step.
    if (!QFile::exists(campaign))
        QCOMPARE(run({u"ledger"_qs, u"add"_qs, u"Aria"_qs, u"--level"_qs, u"3"_qs}, env).exitCode,
                 0);
    QProcess process;
    // Every write to /dev/full fails because no space is left, so any output the program tries to
    // write fails.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    start(process, arguments, env);
    const Run result = finish(process);
    // The failure is reported on standard error, with exit code 1.
    QCOMPARE(result.err, QStringLiteral("brackenfold: the output could not be written\n"));
    QCOMPARE(result.exitCode, 1);
}

void TestCommandLine::heldOutputWrittenWhole_data() {
    QTest::addColumn<QString>("text");

    // The held UTF-8 is handed on 16,384 bytes at a time.
    QTest::newRow("nothing") << QString();
    // 16383 one-byte letters leave one byte of the first piece, so the two-byte U+00E6 has its
    // first byte at the end of one piece and its second at the start of the next.
    QTest::newRow("a letter of two bytes across the end of a piece")
        << QString(16383, u'a') + u"\u00e6b"_qs;
    // 16382 one-byte letters leave two bytes, so the four-byte emoji is split two and two.
    QTest::newRow("an emoji of four bytes across the end of a piece")
        << QString(16382, u'a') + u"\U0001f600b"_qs;
    // Each three-byte character starts on the last byte of a piece: first at the end of the first
    // piece, then 16384 bytes later at the end of the second.
    QTest::newRow("a CJK character of three bytes on each side of a piece's end")
        << QString(16383, u'a') + u"\u6625"_qs + QString(16381, u'b') + u"\u6625\n"_qs;
}

// A log or an export held back as UTF-8 comes out as it went in, whatever falls on the end
// of a piece.
void TestCommandLine::heldOutputWrittenWhole() {
    QFETCH(QString, text);
    QString written;
    QTextStream out(&written);
    QString errors;
    QTextStream err(&errors);
    QCOMPARE(cli::writeHeldOutput(text.toUtf8(), out, err), int(cli::Success));
    // Both streams are in-memory strings, so the comparison sees exactly what was handed on, and
    // nothing may be written as an error.
    QCOMPARE(written, text);
    QCOMPARE(errors, QString());
}

void TestCommandLine::tableIsTheLayouts() {
    // The table rebuilt from the layout must match award::storedTable line for line, with the same
    // count and the same text.
    const QStringList layout = awardTableFromLayout();
    QCOMPARE(layout.size(), award::tableLines);
    for (int line = 0; line < award::tableLines; ++line)
        QCOMPARE(award::storedTable.at(line), layout.at(line));
}

void TestCommandLine::windowOrCommandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    // True when the arguments must go to the command line, false when they open a window.
    QTest::addColumn<bool>("commandLine");

    QTest::newRow("nothing: the window") << QStringList{} << false;
    // Qt's own window options and their values, in each spelling, leave the decision to the
    // window.
    QTest::newRow("-style fusion") << QStringList{"-style", "fusion"} << false;
    QTest::newRow("-style=fusion") << QStringList{"-style=fusion"} << false;
    QTest::newRow("--style fusion") << QStringList{"--style", "fusion"} << false;
    QTest::newRow("-platform xcb -reverse") << QStringList{"-platform", "xcb", "-reverse"} << false;
    QTest::newRow("a session manager's restart")
        << QStringList{"-session", "10d2e3f4_1700000000"} << false;
    QTest::newRow("window geometry, title and icon")
        << QStringList{"-qwindowgeometry", "240x322+10+10", "-qwindowtitle", "GM",
                       "-qwindowicon",     "dice"}
        << false;
    QTest::newRow("X11's own: -display, -name, -geometry, -title")
        << QStringList{"-display", ":0", "-name", "bf", "-geometry", "+0+0", "-title", "x"}
        << false;
    // A window option's value that happens to read "award" is still a value, not the command.
    QTest::newRow("a value that reads as the command") << QStringList{"-title", "award"} << false;
    QTest::newRow("style sheet, plugin, theme, widget count")
        << QStringList{"-stylesheet",    "a.qss", "-plugin",     "evdevtablet",
                       "-platformtheme", "qt6ct", "-widgetcount"}
        << false;
    QTest::newRow("--ledger: the ledger window") << QStringList{"--ledger"} << false;
    QTest::newRow("--ledger --campaign FILE, with a window option")
        << QStringList{"-reverse", "--ledger", "--campaign", "a.brackenfold"} << false;
    QTest::newRow("--campaign=FILE before --ledger")
        << QStringList{"--campaign=a.brackenfold", "--ledger"} << false;
    // A --campaign without its file, a lone --campaign or --ledger twice goes to the command line
    // and not to the ledger window.
    QTest::newRow("--ledger with --campaign but no file")
        << QStringList{"--ledger", "--campaign"} << true;
    QTest::newRow("--campaign alone: not the ledger window")
        << QStringList{"--campaign", "a"} << true;
    QTest::newRow("--ledger twice") << QStringList{"--ledger", "--ledger"} << true;
    QTest::newRow("award") << QStringList{"award"} << true;
    QTest::newRow("award after a window option") << QStringList{"-reverse", "award"} << true;
    QTest::newRow("--help") << QStringList{"--help"} << true;
    QTest::newRow("-v") << QStringList{"-v"} << true;
    // Anything else, a misspelt command or a lone command option included, goes to the command
    // line.
    QTest::newRow("a misspelt command") << QStringList{"awrad"} << true;
    QTest::newRow("an option of the command alone") << QStringList{"--players", "4"} << true;
}

void TestCommandLine::windowOrCommandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, commandLine);

    // The program name comes first, as in argv.
    QCOMPARE(app::wantsCommandLine(QStringList{QStringLiteral("brackenfold")} + arguments),
             commandLine);
}

void TestCommandLine::windowWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Environment>("changes");
    QTest::addColumn<QString>("tried");

    // wayland-0 inside runtime, where no compositor listens, is the default socket the messages
    // name.
    const QString wayland0 = runtime.filePath(QStringLiteral("wayland-0"));
    // Pointing XDG_RUNTIME_DIR at the empty runtime directory means no Wayland socket can be found
    // there.
    const Environment base{{"XDG_RUNTIME_DIR", runtime.path()}};
    // The rows rely on :1999 having no X server; if its socket exists on this machine they would
    // not hold, so they are skipped.
    if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X1999")))
        QSKIP("display :1999 has a server here");

    QTest::newRow("over SSH: nothing set") << QStringList{} << base << "DISPLAY is not set";
    QTest::newRow("DISPLAY names no server")
        << QStringList{} << base + Environment{{"DISPLAY", ":1999"}}
        << "no X server answers at :1999";
    QTest::newRow("-display names no server")
        << QStringList{"-display", ":1999"} << base << "no X server answers at :1999";
    QTest::newRow("QT_QPA_PLATFORM=xcb")
        << QStringList{} << base + Environment{{"QT_QPA_PLATFORM", "xcb"}, {"DISPLAY", ":1999"}}
        << "no X server answers at :1999";
    // In a Wayland session both are tried, Wayland first, and the message lists each attempt,
    // separated by a semicolon.
    QTest::newRow("a Wayland session: Wayland, then X11")
        << QStringList{} << base + Environment{{"XDG_SESSION_TYPE", "wayland"}}
        << "no Wayland compositor answers at " + wayland0 + "; DISPLAY is not set";
    QTest::newRow("WAYLAND_DISPLAY names no compositor")
        << QStringList{} << base + Environment{{"WAYLAND_DISPLAY", "gone"}}
        << "no Wayland compositor answers at " + runtime.filePath("gone") + "; DISPLAY is not set";
    // -platform given as an argument takes precedence over QT_QPA_PLATFORM, so only Wayland is
    // tried despite offscreen in the environment.
    QTest::newRow("-platform wayland over QT_QPA_PLATFORM")
        << QStringList{"-platform", "wayland"}
        << base + Environment{{"QT_QPA_PLATFORM", "offscreen"}}
        << "no Wayland compositor answers at " + wayland0;
    // No base here: the empty value removes XDG_RUNTIME_DIR altogether.
    QTest::newRow("Wayland without a runtime directory")
        << QStringList{} << Environment{{"QT_QPA_PLATFORM", "wayland"}, {"XDG_RUNTIME_DIR", ""}}
        << "XDG_RUNTIME_DIR, where Wayland displays are, is not set";
}

void TestCommandLine::windowWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(Environment, changes);
    QFETCH(QString, tried);

    // Only Qt's window options, if any, are given, so the program takes the window path and must
    // fail before showing anything.
    const Run result = run(arguments, environment(changes));
    QCOMPARE(result.out, QString());
    // Each row's tried text sits inside the same fixed message; the exit code is 1 and nothing
    // reaches standard output.
    QCOMPARE(result.err, "brackenfold: no display could be opened (" + tried +
                             "); name one with DISPLAY=host:number for X11 or "
                             "WAYLAND_DISPLAY=name for Wayland\n");
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 1);
}

void TestCommandLine::windowOnPlatformWithoutDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Environment>("changes");

    // The offscreen platform needs no display, so the window path must start and keep running.
    QTest::newRow("QT_QPA_PLATFORM=offscreen")
        << QStringList{} << Environment{{"QT_QPA_PLATFORM", "offscreen"}};
    QTest::newRow("-platform offscreen over QT_QPA_PLATFORM=xcb")
        << QStringList{"-platform", "offscreen"} << Environment{{"QT_QPA_PLATFORM", "xcb"}};
    // --platform with two dashes is accepted as well as -platform.
    QTest::newRow("with Qt's own options")
        << QStringList{"--platform", "offscreen",     "-style", "fusion",
                       "-reverse",   "-qwindowtitle", "GM"}
        << Environment{};
}

void TestCommandLine::windowOnPlatformWithoutDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(Environment, changes);

    QProcess process;
    start(process, arguments, environment(changes));
    QVERIFY(process.waitForStarted());
    // Waiting stops as soon as the process exits, so a window that dies at once is not waited on
    // for the full minute; running is then false, and the row fails with the error output.
    const bool loaded = eventually([&] {
        return process.state() != QProcess::Running || loadedOffscreenPlatform(process.processId());
    });
    const bool running = process.state() == QProcess::Running;
    // The window would otherwise keep running, so it is killed as soon as its state has been read.
    process.kill();
    const Run result = finish(process);
    QVERIFY2(loaded && running, qPrintable(result.err));
}

void TestCommandLine::windowOnPlatformThatCannotStart_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Environment>("changes");
    QTest::addColumn<QString>("platform");

    QTest::newRow("-platform that Qt has no plugin for, with no display")
        << QStringList{"-platform", "bogus"} << Environment{} << "bogus";
    QTest::newRow("QT_QPA_PLATFORM that Qt has no plugin for")
        << QStringList{} << Environment{{"QT_QPA_PLATFORM", "bogus"}} << "bogus";
    // QT_QPA_PLATFORM may list several platforms separated by semicolons; the message joins the
    // ones tried with "or".
    QTest::newRow("two platforms, neither of which starts")
        << QStringList{} << Environment{{"QT_QPA_PLATFORM", "bogus;other"}} << "bogus or other";
    // A device that does not exist stands for a machine without a graphics card, also on one
    // that has a card.
    QFile kmsConfig(runtime.filePath(QStringLiteral("kms.json")));
    QVERIFY(kmsConfig.open(QIODevice::WriteOnly));
    // The configuration names a device path that cannot exist, and the file is written into
    // runtime so it goes away with it.
    kmsConfig.write(R"({"device": "/nonexistent/dri/card0"})");
    kmsConfig.close();
    QTest::newRow("eglfs with no DRM device")
        << QStringList{}
        << Environment{{"QT_QPA_PLATFORM", "eglfs"},
                       {"QT_QPA_EGLFS_INTEGRATION", "eglfs_kms"},
                       {"QT_QPA_EGLFS_KMS_CONFIG", kmsConfig.fileName()}}
        << "eglfs";
}

void TestCommandLine::windowOnPlatformThatCannotStart() {
    QFETCH(QStringList, arguments);
    QFETCH(Environment, changes);
    QFETCH(QString, platform);

    const Run result = run(arguments, environment(changes));
    QCOMPARE(result.out, QString());
    // A platform that cannot start gets the same form of message as a missing display, with the
    // platform named.
    QCOMPARE(result.err, "brackenfold: no display could be opened (the platform " + platform +
                             " could not be started); name one with DISPLAY=host:number for "
                             "X11 or WAYLAND_DISPLAY=name for Wayland\n");
    // An abort would be a crash here, and would leave a core file behind.
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 1);
}

void TestCommandLine::closedStandardStreams_data() {
    QTest::addColumn<QString>("redirection");
    QTest::addColumn<QList<int>>("closed");

    // sh applies the redirection just before exec, so the program starts with those descriptors
    // closed.
    QTest::newRow("standard error") << "2>&-" << QList<int>{2};
    QTest::newRow("standard input") << "0<&-" << QList<int>{0};
    QTest::newRow("all three") << "0<&- 1>&- 2>&-" << QList<int>{0, 1, 2};
}

void TestCommandLine::closedStandardStreams() {
    QFETCH(QString, redirection);
    QFETCH(QList<int>, closed);

    QProcess window;
    // The window is started on the offscreen platform with the chosen streams closed.
    start(window, {}, environment({{"QT_QPA_PLATFORM", "offscreen"}}), redirection);
    QVERIFY(window.waitForStarted());
    const qint64 pid = window.processId();
    // Passes once every closed descriptor points at /dev/null again and the offscreen platform is
    // loaded, which shows that the program reopened them and went on to start the window.
    const bool reopened = eventually([&] {
        return std::ranges::all_of(closed,
                                   [pid](int descriptor) {
                                       return descriptorTarget(pid, descriptor) == u"/dev/null";
                                   }) &&
               loadedOffscreenPlatform(pid);
    });
    const bool running = window.state() == QProcess::Running;
    window.kill();
    // Reaped before the checks, so no window is left running if a QVERIFY fails.
    finish(window);
    QVERIFY(reopened);
    QVERIFY(running);

    // Left closed, standard output would be a write error or another file.
    QProcess command;
    // The same redirection is applied to the command line, and an award must still succeed with
    // exit code 0.
    start(command, awardCommand("--players 4 --level 9 --cr 12"), commandLineEnvironment(),
          redirection);
    const Run result = finish(command);
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, QString());
}

// The test needs no GUI application object of its own; every window it checks runs in a child
// process.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
