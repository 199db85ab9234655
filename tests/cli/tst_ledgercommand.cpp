/*
 * Tests the ledger subcommand end to end by starting the built program as its own process, with no
 * display and with a campaign file in a temporary folder named through BRACKENFOLD_CAMPAIGN. Each
 * test builds up a campaign by running setup commands one process at a time, then runs one command
 * and compares its stdout, stderr and exit code. The helpers split a command line into words,
 * replace timestamps in stdout with TIME, and can put the program behind /bin/sh or /bin/bash to
 * set a limit or to pass bytes that are not UTF-8. Most failure tests also read the campaign file
 * before and after the rejected command and require it to be byte for byte the same. Some tests
 * edit the file's SQLite tables directly to check how the program reacts to data it did not write.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// brackenfold ledger, run as users run it: the built program, with no display, on a campaign
// file in a temporary folder.

namespace {

using Commands = QList<QStringList>;

// Outcome of one run of the program; both helpers fill it after the process has ended or been
// killed.
struct Run {
    // Stays -1 when the process did not exit normally, for example when it crashed or was killed
    // after the timeout.
    int exitCode = -1;
    QString out;
    QString err;
};

// Splits a line the way the tests type commands: for example add "Ærin of the Vale" --level 2
// gives four words, the quoted name without its quotes. There are no escapes, so a real line break
// or tab inside quotes stays in the word.
QStringList words(const QString &line) {
    QStringList list;
    // "quoted words" stay whole, as a shell keeps them.
    static const QRegularExpression word(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
    // The first group is null only when the quoted alternative did not match, which tells which of
    // the two alternatives this match came from.
    for (const QRegularExpressionMatch &match : word.globalMatch(line))
        list.append(match.captured(1).isNull() ? match.captured(2) : match.captured(1));
    return list;
}

// Turns each setup line into its argument list, in order, so that the setup commands can be run
// one process after another.
Commands commands(const QStringList &lines) {
    Commands list;
    for (const QString &line : lines)
        list.append(words(line));
    return list;
}

// Times change from run to run; the rows read them as TIME.
QString withoutTimes(QString text) {
    // Matches a four-digit year, month, day, a T, the time to the second and a Z; only stdout goes
    // through this, so error messages keep their text as printed.
    static const QRegularExpression time(
        QStringLiteral("\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ"));
    return text.replace(time, QStringLiteral("TIME"));
}

// Runs brackenfold ledger with the given arguments and waits for it; when shell is given, that
// shell text runs first in the same process, which exec then turns into the program.
Run run(const QStringList &arguments, const QString &campaign, const QString &shell = {}) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With both display variables removed and the platform set to a name that does not exist, a
    // run that tried to open a window or load a windowing platform would fail instead of finding
    // one.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    // The campaign comes from the environment, so a test only has to add --campaign when it checks
    // that option itself.
    environment.insert(QStringLiteral("BRACKENFOLD_CAMPAIGN"), campaign);
    process.setProcessEnvironment(environment);
    // The subcommand word is always first, so arguments hold only what a user types after ledger.
    const QStringList full = QStringList{QStringLiteral("ledger")} + arguments;
    if (shell.isEmpty()) {
        process.start(QStringLiteral(BRACKENFOLD_PROGRAM), full);
    } else {
        // In sh -c the word after the script becomes $0 and the rest become $@; the script runs
        // the prefix, then exec replaces the shell with the program, so a ulimit or an ignored
        // signal set by the prefix still holds and the exit code is the program's.
        process.start(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"),
                                  shell + QStringLiteral("; exec \"$0\" \"$@\""),
                                  QStringLiteral(BRACKENFOLD_PROGRAM)}
                          << full);
    }
    // Thirty seconds is the longest any run may take; a killed process reports a crash exit, which
    // the return value turns into exit code -1.
    if (!process.waitForFinished(30000))
        process.kill();
    // Waits again after kill so that the status and the output can be read from a finished
    // process.
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            withoutTimes(QString::fromUtf8(process.readAllStandardOutput())),
            QString::fromUtf8(process.readAllStandardError())};
}

// Bash reads the line, so that $'\xff' can give the program bytes that are not UTF-8.
Run runInBash(const QString &line, const QString &campaign) {
    // Unlike run, this keeps QT_QPA_PLATFORM as the test found it and does not replace times in
    // stdout.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("BRACKENFOLD_CAMPAIGN"), campaign);
    process.setProcessEnvironment(environment);
    // The line is pasted unquoted after ledger, so bash splits and expands it itself, including
    // $'...' strings with \x escapes.
    process.start(QStringLiteral("/bin/bash"),
                  {QStringLiteral("-c"), QStringLiteral("exec \"$0\" ledger ") + line,
                   QStringLiteral(BRACKENFOLD_PROGRAM)});
    if (!process.waitForFinished(30000))
        process.kill();
    process.waitForFinished();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Three characters whose starting XP, as the show rows bear out, is 3000, 10000 and 36000; many
// command rows and every bad-input row start from this party.
const QStringList party{
    QStringLiteral("add Aria --level 3"),
    QStringLiteral("add Bram --level 5"),
    QStringLiteral("add Cyn --level 9"),
};

} // namespace

// Each private slot is a Qt Test function, and a slot ending in _data supplies the rows that the
// slot of the same name runs once each.
class TestLedgerCommand : public QObject {
    Q_OBJECT

private slots:
    void commands_data();
    void commands();
    void badInput_data();
    void badInput();
    void notUtf8_data();
    void notUtf8();
    void missingFileForReading_data();
    void missingFileForReading();
    void campaignOption();
    void help_data();
    void help();
    void awardHelpNamesBothRuleSets();
    void notACampaign();
    void editedCampaign_data();
    void editedCampaign();
    void fullDisk();
};

// Rows of setup commands that must each succeed, one command line and the exact stdout it must
// print once times read as TIME.
void TestLedgerCommand::commands_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("out");

    QTest::newRow("the first add creates the campaign")
        << QStringList{} << u"add Aria --level 3"_qs
        << u"Aria joins the party at level 3 with 3000 XP\n"_qs;
    // Level 3 starts at 3000 XP, so a level 2 character with 3500 is already past it and is shown
    // as ready for level 3.
    QTest::newRow("add with more XP than the level's")
        << QStringList{} << u"add \"Ærin of the Vale\" --level 2 --xp 3500"_qs
        << u"Ærin of the Vale joins the party at level 2 with 3500 XP, ready for level 3\n"_qs;
    // Aria's 3000 plus the grant of 3000 reaches 6000, exactly what level 4 needs, so Needed is 0;
    // Bram keeps his 10000 XP under the second heading after leaving.
    QTest::newRow("show lists the party, then those who left")
        << party + QStringList{u"leave Bram"_qs, u"grant 3000 --to Aria --note found"_qs}
        << u"show"_qs
        << u"Name  Level     XP  Next level  Needed\n"
           "Aria      3   6000        6000       0  ready for level 4\n"
           "Cyn       9  36000       45000    9000\n"
           "Left the party:\n"
           "Bram      5  10000       15000    5000\n"_qs;
    // With nobody left, the empty-party line comes first and the table header follows the Left the
    // party heading instead of leading the output.
    QTest::newRow("show with everyone gone says so before those who left")
        << QStringList{u"add Aria --level 1"_qs, u"leave Aria"_qs} << u"show"_qs
        << u"Nobody is in the party.\n"
           "Left the party:\n"
           "Name  Level  XP  Next level  Needed\n"
           "Aria      1   0        1000    1000\n"_qs;
    // A U+FFFD that arrives as valid UTF-8 is kept in the name; only bytes that are not valid
    // UTF-8 are refused, as the notUtf8 rows show.
    QTest::newRow("a replacement character typed as such is a name's own")
        << QStringList{} << u"add \"Ærin\ufffd\" --level 1"_qs
        << u"Ærin\ufffd joins the party at level 1 with 0 XP\n"_qs;
    // Padding counts display columns: 李白 takes 4 like Name and gets 6 spaces before the level, Bo
    // takes 2 and gets 8, the joined emoji takes 2, and E with a combining accent is printed as
    // the single É and takes 1, getting 9.
    QTest::newRow("show lines up wide and combined characters by the columns they take")
        << QStringList{u"add 李白 --level 1"_qs, u"add Bo --level 1"_qs,
                       u"add \U0001f469\u200d\U0001f680 --level 1"_qs, u"add E\u0301 --level 1"_qs}
        << u"show"_qs
        << u"Name  Level  XP  Next level  Needed\n"
           "李白      1   0        1000    1000\n"
           "Bo        1   0        1000    1000\n"
           "\U0001f469\u200d\U0001f680        1   0        1000    1000\n"
           "\u00c9         1   0        1000    1000\n"_qs;
    // An empty command gives no words, so only ledger is passed; at level 20 there is no next
    // level, shown as a dash in both of the last columns.
    QTest::newRow("show is the default command")
        << QStringList{u"add Aria --level 20"_qs} << QString()
        << u"Name  Level      XP  Next level  Needed\n"
           "Aria     20  190000           -       -\n"_qs;
    // A line that starts with one of show's options runs show, while --json log is refused among
    // the bad inputs because a command word follows the option.
    QTest::newRow("show left out before its options")
        << QStringList{u"add Aria --level 20"_qs} << u"--json"_qs
        << u"{\"characters\":[{\"in_party\":true,\"level\":20,\"name\":\"Aria\",\"next_level_xp\":"
           "null,\"ready\":false,\"to_next_level\":null,\"xp\":190000}]}\n"_qs;
    // Keys come out in sorted order, a character who left is still listed with in_party false, and
    // the level 20 character has null for both next-level fields.
    QTest::newRow("show --json")
        << QStringList{u"add Aria --level 20"_qs, u"add Bram --level 1"_qs, u"leave Bram"_qs}
        << u"show --json"_qs
        << u"{\"characters\":[{\"in_party\":true,\"level\":20,\"name\":\"Aria\",\"next_level_xp\":"
           "null,\"ready\":false,\"to_next_level\":null,\"xp\":190000},{\"in_party\":false,"
           "\"level\":1,\"name\":\"Bram\",\"next_level_xp\":1000,\"ready\":false,"
           "\"to_next_level\":1000,\"xp\":0}]}\n"_qs;
    // CR 5: level 3 1800, level 5 1500, level 9 675 for the party, shared by the sharers.
    QTest::newRow("an award shared by the party")
        << party << u"award --cr 5 --note \"the bridge troll\""_qs
        << u"Aria: 600 XP, total 3600\n"
           "Bram: 500 XP, total 10500\n"
           "Cyn: 225 XP, total 36225\n"
           "EL 5\n"_qs;
    // Two CR 5 creatures give level 3 twice 1800, shared by two sharers, so 1800 each; level 9
    // gets twice 675 over two, so 675. Names after --only match in any case.
    QTest::newRow("an award only for those named")
        << party << u"award --cr 5 --creatures 2 --only aria --only Cyn"_qs
        << u"Aria: 1800 XP, total 4800\n"
           "Cyn: 675 XP, total 36675\n"
           "EL 7\n"_qs;
    // 1x2 reads as 2 creatures of CR 1. Aria gets 1800/2 = 900 for the CR 5 plus 300 for the pair;
    // Cyn gets 675/2 = 337, rounded down, and nothing for the pair, which is reported on its own
    // line.
    QTest::newRow("an award without one, with the groups that give nothing")
        << party << u"award --group 1x2 --group 5x1 --without Bram"_qs
        << u"Aria: 1200 XP, total 4200\n"
           "Cyn: 337 XP, total 36337\n"
           "EL 6\n"
           "No award for 2 creatures of CR 1 at level 9: too weak for the level\n"_qs;
    // Level 1 may take at most 2999, one short of the 3000 that level 3 needs; the remaining 13201
    // of the 16200 is withheld and said so.
    QTest::newRow("one level at a time holds back what would skip a level")
        << QStringList{u"add Aria --level 1"_qs} << u"award --cr 8 --creatures 3"_qs
        << u"Aria: 2999 XP (13201 withheld: one level at a time), total 2999, ready for level 2\n"
           "EL 11\n"_qs;
    // A number after grant that starts with a minus is read as the amount, not as an option.
    QTest::newRow("grant -500 is a penalty, not an option")
        << party << u"grant -500 --to Aria --note \"slept on watch\""_qs
        << u"Aria: -500 XP, total 2500\n"_qs;
    // The amount may come after --to; Aria has only 3000, so the -5000 takes her to 0 and the line
    // says it stopped there.
    QTest::newRow("a penalty takes no total below 0, and says where it stopped")
        << party << u"grant --to Aria -5000 --note \"cursed\""_qs
        << u"Aria: -3000 XP, stopped at 0, total 0\n"_qs;
    // Taking exactly all of her 3000 prints no stopped note, so that note appears only when part
    // of the penalty was not applied.
    QTest::newRow("a penalty that ends at exactly 0 took all it asked")
        << party << u"grant -3000 --to Aria --note cursed"_qs << u"Aria: -3000 XP, total 0\n"_qs;
    // -12000 divided among three is -4000 each; Aria has only 3000 to lose, so she alone shows the
    // stop while the others take the full share.
    QTest::newRow("a divided penalty stops at 0 for one of them")
        << party << u"grant -12000 --party --split --note cursed"_qs
        << u"Aria: -3000 XP, stopped at 0, total 0\n"
           "Bram: -4000 XP, total 6000\n"
           "Cyn: -4000 XP, total 32000\n"_qs;
    // The word right after --note is its value even when it looks like a negative number.
    QTest::newRow("a note that looks like a number stays a note")
        << party << u"grant 10 --note -3 --to Cyn"_qs << u"Cyn: 10 XP, total 36010\n"_qs;
    // 1000 divided by three gives 333 each; the remaining 1 XP goes to nobody.
    QTest::newRow("a grant split among the party")
        << party << u"grant 1000 --party --split --note \"story\""_qs
        << u"Aria: 333 XP, total 3333\n"
           "Bram: 333 XP, total 10333\n"
           "Cyn: 333 XP, total 36333\n"_qs;
    // Level 2 needs 1000 XP, which the grant gives exactly, so the level-up needs no --anyway.
    QTest::newRow("level-up when ready")
        << QStringList{u"add Aria --level 1"_qs, u"grant 1000 --to Aria --note x"_qs}
        << u"level-up Aria"_qs << u"Aria is now level 2\n"_qs;
    // Aria's 3000 falls short of the 6000 that level 4 needs, so only --anyway lets her level up.
    QTest::newRow("level-up anyway")
        << party << u"level-up Aria --anyway"_qs << u"Aria is now level 4\n"_qs;
    // leave and return match the new name in any case, and the renamed character keeps her place,
    // level and XP.
    QTest::newRow("rename, leave and return")
        << party + QStringList{u"rename Aria Arya"_qs, u"leave arya"_qs, u"return ARYA"_qs}
        << u"show"_qs
        << u"Name  Level     XP  Next level  Needed\n"
           "Arya      3   3000        6000    3000\n"
           "Bram      5  10000       15000    5000\n"
           "Cyn       9  36000       45000    9000\n"_qs;
    // The output names the character with the stored spelling Ærin although ærin was typed, so
    // case-insensitive matching covers letters outside ASCII.
    QTest::newRow("rename names the character as the campaign knows them")
        << QStringList{u"add Ærin --level 1"_qs} << u"rename ærin \"Ærin the Bold\""_qs
        << u"Ærin is now Ærin the Bold\n"_qs;
    // An undo prints the entry's number, kind and note, then one indented line per share with the
    // level at that time and the XP it gave.
    QTest::newRow("undo says the entry and what it gave")
        << QStringList{u"add Aria --level 1"_qs, u"grant 5 --party --note x"_qs} << u"undo"_qs
        << u"Undone: #2 grant x\n    Aria, level 1: 5 XP\n"_qs;
    QTest::newRow("redo restores it")
        << QStringList{u"add Aria --level 1"_qs, u"grant 5 --party --note x"_qs, u"undo"_qs}
        << u"redo"_qs << u"Redone: #2 grant x\n    Aria, level 1: 5 XP\n"_qs;
    // Undo and redo leave out a share of 0 XP, while the log further down still prints it.
    QTest::newRow("an undone add at 0 XP shows no share")
        << QStringList{u"add Aria --level 1"_qs} << u"undo"_qs
        << u"Undone: #1 add Aria joins at level 1\n"_qs;
    // A character added at level 2 started with 1000 XP, so that share is shown.
    QTest::newRow("an undone add keeps the XP it started with")
        << QStringList{u"add Bram --level 2"_qs} << u"undo"_qs
        << u"Undone: #1 add Bram joins at level 2\n    Bram, level 2: 1000 XP\n"_qs;
    // A rename's entry holds both names, printed around an arrow, old name first.
    QTest::newRow("an undone rename says both names")
        << QStringList{u"add Bram --level 1"_qs, u"rename bram \"Bram the Bold\""_qs} << u"undo"_qs
        << u"Undone: #2 rename Bram → Bram the Bold\n"_qs;
    QTest::newRow("a redone rename says both names")
        << QStringList{u"add Bram --level 1"_qs, u"rename Bram \"Bram the Bold\""_qs, u"undo"_qs}
        << u"redo"_qs << u"Redone: #2 rename Bram → Bram the Bold\n"_qs;
    QTest::newRow("an undone leave shows no share")
        << QStringList{u"add Aria --level 1"_qs, u"leave Aria"_qs} << u"undo"_qs
        << u"Undone: #2 leave Aria leaves the party\n"_qs;
    QTest::newRow("a redone return shows no share")
        << QStringList{u"add Aria --level 1"_qs, u"leave Aria"_qs, u"return Aria"_qs, u"undo"_qs}
        << u"redo"_qs << u"Redone: #3 return Aria returns to the party\n"_qs;
    QTest::newRow("an undone level-up shows no share")
        << QStringList{u"add Aria --level 1"_qs, u"level-up Aria --anyway"_qs} << u"undo"_qs
        << u"Undone: #2 level-up Aria reaches level 2 (milestone)\n"_qs;
    // The undone grant stays in the log with an undone mark, and the undo itself is a new entry
    // numbered after it.
    QTest::newRow("the log, undone entries marked")
        << QStringList{u"add Aria --level 1"_qs, u"grant 5 --party --note x"_qs, u"undo"_qs}
        << u"log"_qs
        << u"#1  TIME  add  Aria joins at level 1\n"
           "    Aria, level 1: 0 XP\n"
           "#2  TIME  grant (undone)  x\n"
           "    Aria, level 1: 5 XP\n"
           "#3  TIME  undo  undid entry 2 (grant)\n"_qs;
    // The note holds a real line break and tab, which words keeps inside the quotes; the log
    // prints them as backslash escapes so each entry keeps to its lines.
    QTest::newRow("the log keeps an entry on one line, a note's line breaks escaped")
        << QStringList{u"add Aria --level 1"_qs,
                       u"grant 5 --party --note \"the ford\nthe ogre\tasleep\""_qs}
        << u"log"_qs
        << u"#1  TIME  add  Aria joins at level 1\n"
           "    Aria, level 1: 0 XP\n"
           "#2  TIME  grant  the ford\\nthe ogre\\tasleep\n"
           "    Aria, level 1: 5 XP\n"_qs;
    // An award's log entry adds a line for what was fought; Aria alone gets twice 1800, shown as
    // the 3600 XP of her share.
    QTest::newRow("the log says what an award was for")
        << QStringList{u"add Aria --level 3"_qs, u"award --cr 5 --creatures 2 --note trolls"_qs}
        << u"log"_qs
        << u"#1  TIME  add  Aria joins at level 3\n"
           "    Aria, level 3: 3000 XP\n"
           "#2  TIME  award  trolls\n"
           "    fought: 2 × CR 5, EL 7\n"
           "    Aria, level 3: 3600 XP\n"_qs;
    // The typed note holds a backslash and an n; the log doubles the backslash so it cannot be
    // read as an escaped line break.
    QTest::newRow("a typed backslash-n in a note is not a line break")
        << QStringList{u"add Aria --level 1"_qs, u"grant 5 --party --note \"a\\nb\""_qs}
        << u"log"_qs
        << u"#1  TIME  add  Aria joins at level 1\n"
           "    Aria, level 1: 0 XP\n"
           "#2  TIME  grant  a\\\\nb\n"
           "    Aria, level 1: 5 XP\n"_qs;
    // One level at a time is on by default under d20, so asking for on changes nothing and the
    // output says already on.
    QTest::newRow("a setting already so is said so, and is no entry")
        << QStringList{u"add Aria --level 1"_qs} << u"settings --one-level-at-a-time on"_qs
        << u"rules: d20\none level at a time: already on\n"_qs;
    // The JSON log carries the characters with their ids, each entry with its shares, and the
    // settings, keys in sorted order.
    QTest::newRow("log --json")
        << QStringList{u"add Aria --level 1"_qs} << u"log --json"_qs
        << u"{\"characters\":[{\"id\":1,\"in_party\":true,\"level\":1,\"name\":\"Aria\","
           "\"next_level_xp\":1000,\"ready\":false,\"to_next_level\":1000,\"xp\":0}],"
           "\"entries\":[{\"kind\":\"add\",\"note\":\"Aria joins at level 1\",\"number\":1,"
           "\"shares\":[{\"id\":1,\"level\":1,\"name\":\"Aria\",\"withheld\":0,\"xp\":0}],"
           "\"time\":\"TIME\",\"undone\":false}],"
           "\"settings\":{\"one_level_at_a_time\":true,\"rules\":\"d20\"}}\n"_qs;
    // CSV rows end in CRLF and there is one row per share, with the name at the time and the
    // current name side by side.
    QTest::newRow("export as CSV")
        << QStringList{u"add Aria --level 1"_qs} << u"export --format csv"_qs
        << u"number,time,kind,note,undone,fought,id,name,current_name,level,xp,withheld\r\n"
           "1,TIME,add,Aria joins at level 1,no,,1,Aria,Aria,1,0,0\r\n"_qs;
    QTest::newRow("settings shown") << QStringList{u"add Aria --level 1"_qs} << u"settings"_qs
                                    << u"rules: d20\none level at a time: on\n"_qs;
    QTest::newRow("settings changed")
        << QStringList{u"add Aria --level 1"_qs} << u"settings --one-level-at-a-time off"_qs
        << u"rules: d20\none level at a time: off\n"_qs;
    // Choosing Pathfinder turns one level at a time off, and a track line appears only under
    // Pathfinder.
    QTest::newRow("Pathfinder's rules bring their own default")
        << QStringList{u"add Aria --level 1"_qs} << u"settings --rules pathfinder --track fast"_qs
        << u"rules: pathfinder\ntrack: fast\none level at a time: off\n"_qs;
    // Two CR 12 creatures make a CR 14 encounter; 9600 each for four is 38400, added to the 36000
    // each started with at level 9.
    QTest::newRow("a Pathfinder award names the encounter's CR")
        << QStringList{u"add A --level 9"_qs, u"add B --level 9"_qs, u"add C --level 9"_qs,
                       u"add D --level 9"_qs, u"settings --rules pathfinder"_qs}
        << u"award --cr 12 --creatures 2"_qs
        << u"A: 9600 XP, total 45600\nB: 9600 XP, total 45600\nC: 9600 XP, total 45600\n"
           "D: 9600 XP, total 45600\nCR 14 encounter\n"_qs;
    // 19,200 for CR 12 among four; CR 1 is 11 below the average party level of 12, worth
    // nothing. Each started at d20's 66,000 for level 12.
    QTest::newRow("a Pathfinder group left out by the party's average level")
        << QStringList{u"add A --level 12"_qs, u"add B --level 12"_qs, u"add C --level 12"_qs,
                       u"add D --level 12"_qs, u"settings --rules pathfinder"_qs}
        << u"award --group 12x1 --group 1x1"_qs
        << u"A: 4800 XP, total 70800\nB: 4800 XP, total 70800\nC: 4800 XP, total 70800\n"
           "D: 4800 XP, total 70800\nCR 12 encounter\nNo award for 1 creature of CR 1 at "
           "average party level 12: too weak for the party\n"_qs;
    // A story award needs no amount; each of the four level 9 characters gets 3200.
    QTest::newRow("a Pathfinder story award")
        << QStringList{u"add A --level 9"_qs, u"add B --level 9"_qs, u"add C --level 9"_qs,
                       u"add D --level 9"_qs, u"settings --rules pathfinder"_qs}
        << u"grant --story --party --note quest"_qs
        << u"A: 3200 XP, total 39200\nB: 3200 XP, total 39200\nC: 3200 XP, total 39200\n"
           "D: 3200 XP, total 39200\n"_qs;
    // The 36000 XP stays as added under d20, but the medium track puts level 10 at 105000, so
    // 69000 is needed.
    QTest::newRow("Pathfinder's next level on the medium track")
        << QStringList{u"add A --level 9"_qs, u"settings --rules pathfinder"_qs} << u"show"_qs
        << u"Name  Level     XP  Next level  Needed\nA         9  36000      105000   69000\n"_qs;
}

// Runs the row's setup in a fresh campaign, stopping with the failing command and its stderr if
// one does not exit 0, then requires the command's exact stdout, empty stderr and exit code 0.
void TestLedgerCommand::commands() {
    QFETCH(QStringList, before);
    QFETCH(QString, command);
    QFETCH(QString, out);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"campaign.brackenfold"_qs);
    // The leading :: picks the free function commands, not this test slot of the same name.
    for (const QStringList &arguments : ::commands(before)) {
        const Run setup = run(arguments, file);
        QVERIFY2(setup.exitCode == 0, qPrintable(arguments.join(u' ') + u": "_qs + setup.err));
    }
    const Run result = run(words(command), file);
    QCOMPARE(result.err, QString());
    QCOMPARE(result.out, out);
    QCOMPARE(result.exitCode, 0);
}

// Each message is the start of stderr after the program's prefix; every row runs against the
// three-character party.
void TestLedgerCommand::badInput_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");

    QTest::newRow("an unknown command")
        << u"promote Aria"_qs
        << u"promote: unknown command; the commands are show, add, "
           "rename, leave, return, award, plan, grant, level-up, log, "
           "undo, redo, export, settings"_qs;
    QTest::newRow("an unknown option") << u"show --colour"_qs << u"--colour: unknown option"_qs;
    // An option before the command word is refused, even where leaving out show would otherwise
    // make it the command.
    QTest::newRow("an option of a command before it")
        << u"--json log"_qs
        << u"--json: unknown option; a command comes first, as in brackenfold ledger show"_qs;
    // Names match in any case, and the message quotes the spelling already stored.
    QTest::newRow("a name already there, in another case")
        << u"add ARIA --level 1"_qs << u"the campaign already has a character named \"Aria\""_qs;
    QTest::newRow("an unknown name")
        << u"leave Eve"_qs << u"no character named \"Eve\" in the campaign"_qs;
    QTest::newRow("a level out of range")
        << u"add Dov --level 21"_qs << u"21: the level must be 1 to 20"_qs;
    // Starting XP may reach neither level 5's 10000 nor fall below level 3's 3000, so 10000 is two
    // levels too many.
    QTest::newRow("starting XP of two levels more")
        << u"add Dov --level 3 --xp 10000"_qs
        << u"a character of level 3 starts with at least 3000 XP and less than 10000"_qs;
    QTest::newRow("add without a level") << u"add Dov"_qs << u"add needs --level"_qs;
    QTest::newRow("a grant without a note")
        << u"grant 100 --party"_qs << u"grant needs --note TEXT that says why"_qs;
    QTest::newRow("a grant without sharers")
        << u"grant 100 --note x"_qs << u"grant needs either --to NAME or --party"_qs;
    // An amount that is not a number gets the same range message as one that is too large.
    QTest::newRow("XP that is not a number")
        << u"grant lots --party --note x"_qs << u"lots: the XP must be -100000000 to 100000000"_qs;
    QTest::newRow("nobody left to share")
        << u"award --cr 1 --without Aria --without Bram --without Cyn"_qs
        << u"no sharers: nobody in the party would share this"_qs;
    QTest::newRow("--only with --without") << u"award --cr 1 --only Aria --without Bram"_qs
                                           << u"give either --only or --without, not both"_qs;
    QTest::newRow("a CR the table lacks")
        << u"award --cr 21"_qs
        << u"CR 21: the Challenge Rating must be 1 to 20 or one of 1/2, 1/3, 1/4, 1/6, 1/8, 1/10"_qs;
    // Aria has 3000 and level 4 needs 6000; the message points to --anyway.
    QTest::newRow("a level-up not ready")
        << u"level-up Aria"_qs
        << u"\"Aria\" is not ready: 3000 XP, and level 4 needs 6000 (--anyway levels up all the "
           "same)"_qs;
    QTest::newRow("a story award under d20")
        << u"grant --story --party --note x"_qs
        << u"story awards follow Pathfinder's rules; this campaign follows d20"_qs;
    QTest::newRow("a track without Pathfinder")
        << u"settings --track slow"_qs
        << u"--track is Pathfinder's; give --rules pathfinder with it"_qs;
    QTest::newRow("an unknown export format")
        << u"export --format xml"_qs << u"--format xml: the format is csv, json or markdown"_qs;
    QTest::newRow("nothing to redo") << u"redo"_qs << u"nothing to redo"_qs;
    QTest::newRow("a note with a terminal escape")
        << u"grant 5 --party --note \"red\x1b[31m\""_qs
        << u"a note may hold line breaks and tabs but no other control characters"_qs;
    // The help hint names the command when one was given, while the same error before any command
    // names none.
    QTest::newRow("an empty campaign file name")
        << u"show --campaign="_qs
        << u"--campaign: the file name is empty (see brackenfold ledger show --help)"_qs;
    QTest::newRow("an empty campaign file name before the command")
        << u"--campaign= add Dov --level 1"_qs << u"--campaign: the file name is empty"_qs;
    QTest::newRow("a flag given a value")
        << u"show --json=1"_qs
        << u"--json=1: --json takes no value (see brackenfold ledger show --help)"_qs;
    // An unknown option is quoted with the single dash as typed.
    QTest::newRow("an unknown option named as it was typed")
        << u"add -dash --level 1"_qs
        << u"-dash: unknown option (see brackenfold ledger add --help)"_qs;
    QTest::newRow("an option without its value")
        << u"add Dov --level"_qs
        << u"--level: needs a value, as in --level L (see brackenfold ledger add --help)"_qs;
    // --campaign counts as given twice wherever each copy stands; with no command yet, as in the
    // next row, the hint is plain ledger --help.
    QTest::newRow("--campaign given twice, before and after the command")
        << u"--campaign /nonexistent/a.brackenfold show --campaign /nonexistent/b.brackenfold"_qs
        << u"--campaign: given more than once (see brackenfold ledger show --help)"_qs;
    QTest::newRow("--campaign given twice before the command")
        << u"--campaign=/nonexistent/a.brackenfold --campaign /nonexistent/b.brackenfold show"_qs
        << u"--campaign: given more than once (see brackenfold ledger --help)"_qs;
    QTest::newRow("--json given twice")
        << u"show --json --json"_qs << u"--json: given more than once"_qs;
    QTest::newRow("--party given twice")
        << u"grant 5 --party --party --note x"_qs << u"--party: given more than once"_qs;
    QTest::newRow("--split given twice")
        << u"grant 6 --party --split --note x --split"_qs << u"--split: given more than once"_qs;
    // -anyway with one dash counts as a second --anyway.
    QTest::newRow("--anyway given twice")
        << u"level-up Aria --anyway -anyway"_qs << u"--anyway: given more than once"_qs;
    // The expected text ends in the line break, so this row also checks that nothing follows the
    // message.
    QTest::newRow("--without naming one character twice, in other cases")
        << u"award --cr 1 --without aria --without ARIA"_qs << u"\"Aria\" is named twice\n"_qs;
    // A 5000-character name is shown as its first 64 characters and an ellipsis; a setting value
    // is cut at 40 in the next row.
    QTest::newRow("a long unknown name is cut")
        << u"grant 5 --to "_qs + QString(5000, u'q') + u" --note x"_qs
        << u"no character named \""_qs + QString(64, u'q') + u"…\" in the campaign"_qs;
    QTest::newRow("a long setting is cut")
        << u"settings --one-level-at-a-time "_qs + QString(500, u'q')
        << u"--one-level-at-a-time \""_qs + QString(40, u'q') + u"…\": give on or off"_qs;
}

// Requires nothing on stdout, one line on stderr starting with the program's prefix and ending in
// a line break, exit code 2, and a campaign file unchanged byte for byte.
void TestLedgerCommand::badInput() {
    QFETCH(QString, command);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"campaign.brackenfold"_qs);
    for (const QStringList &arguments : ::commands(party))
        QCOMPARE(run(arguments, file).exitCode, 0);
    // The campaign's bytes after setup, read once so the rejected command can be compared against
    // them.
    const QByteArray before = [&] {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }();
    const Run result = run(words(command), file);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith(u"brackenfold ledger: "_qs + message), qPrintable(result.err));
    QCOMPARE(result.err.count(u'\n'), 1);
    QVERIFY(result.err.endsWith(u'\n'));
    QCOMPARE(result.exitCode, 2);
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), before);
}

// Each line is bash source in which $'...' with \x escapes passes raw bytes; the message names the
// argument by its placeholder, such as NAME or NEW, or by its option.
void TestLedgerCommand::notUtf8_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("message");

    QTest::newRow("a name with bytes that are not UTF-8")
        << u"add $'Bad\\xff\\xfeName' --level 1"_qs
        << u"NAME: not valid UTF-8 (see brackenfold ledger add --help)\n"_qs;
    QTest::newRow("a new name with an overlong NUL")
        << u"rename Aria $'Ar\\xc0\\x80ia'"_qs
        << u"NEW: not valid UTF-8 (see brackenfold ledger rename --help)\n"_qs;
    QTest::newRow("a note in Latin-1")
        << u"grant 5 --to Aria --note $'caf\\xe9'"_qs
        << u"--note: not valid UTF-8 (see brackenfold ledger grant --help)\n"_qs;
    // The -5 just before --to puts the bad name after a negative amount, and it is still reported
    // under --to.
    QTest::newRow("a sharer's name with an encoded surrogate, after a penalty")
        << u"grant -5 --to $'\\xed\\xa0\\x80' --note x"_qs
        << u"--to: not valid UTF-8 (see brackenfold ledger grant --help)\n"_qs;
    QTest::newRow("a level after an equals sign, cut short")
        << u"add Dov --level=$'1\\xe2\\x82'"_qs
        << u"--level: not valid UTF-8 (see brackenfold ledger add --help)\n"_qs;
    QTest::newRow("the campaign before the command")
        << u"--campaign $'/tmp/\\xff.brackenfold' show"_qs
        << u"--campaign: not valid UTF-8 (see brackenfold ledger --help)\n"_qs;
    QTest::newRow("the command")
        << u"$'sh\\xffow'"_qs << u"COMMAND: not valid UTF-8 (see brackenfold ledger --help)\n"_qs;
    // An option that is not UTF-8 is quoted with the bad byte written as a \x escape.
    QTest::newRow("an option that is not UTF-8 is shown with its bytes")
        << u"show --js$'\\xff'on"_qs
        << u"\"--js\\xffon\": not valid UTF-8 (see brackenfold ledger show --help)\n"_qs;
    // The ledger refuses the name, as it refuses any invisible formatting, only if it sees it.
    QTest::newRow("a byte-order mark at the start of a name is kept")
        << u"add $'\\xef\\xbb\\xbfBom' --level 1"_qs << u"\"\\ufeffBom\": "_qs;
}

// Like badInput, but the command goes through bash and the campaign holds only Aria; the run must
// exit 2, print nothing on stdout and leave the file unchanged.
void TestLedgerCommand::notUtf8() {
    QFETCH(QString, line);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"campaign.brackenfold"_qs);
    QCOMPARE(run(words(u"add Aria --level 1"_qs), file).exitCode, 0);
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    const QByteArray before = read.readAll();
    read.close();
    const Run result = runInBash(line, file);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith(u"brackenfold ledger: "_qs + message), qPrintable(result.err));
    QCOMPARE(result.err.count(u'\n'), 1);
    QCOMPARE(result.exitCode, 2);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), before);
}

// Commands that read the campaign, some of them also writing to it, each run against a file that
// does not exist.
void TestLedgerCommand::missingFileForReading_data() {
    QTest::addColumn<QString>("command");
    for (const QString &command :
         {u"show"_qs, u"log"_qs, u"export --format json"_qs, u"settings"_qs, u"undo"_qs,
          u"leave Aria"_qs, u"grant 5 --party --note x"_qs})
        QTest::newRow(qPrintable(command)) << command;
}

// Each must fail with exit code 1 and a message naming the file, and the folder must stay empty,
// so no command creates a campaign it was not asked to add to.
void TestLedgerCommand::missingFileForReading() {
    QFETCH(QString, command);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"none.brackenfold"_qs);
    const Run result = run(words(command), file);
    QCOMPARE(result.out, QString());
    QCOMPARE(result.err, u"brackenfold ledger: "_qs + file + u": no such campaign file\n"_qs);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// --campaign, before or after the command and with or without an equals sign, takes the place of
// the file named in the environment.
void TestLedgerCommand::campaignOption() {
    QTemporaryDir dir;
    const QString fromEnvironment = dir.filePath(u"environment.brackenfold"_qs);
    const QString named = dir.filePath(u"named.brackenfold"_qs);
    QCOMPARE(run({u"--campaign"_qs, named, u"add"_qs, u"Aria"_qs, u"--level"_qs, u"1"_qs},
                 fromEnvironment)
                 .exitCode,
             0);
    QCOMPARE(run({u"add"_qs, u"Bram"_qs, u"--level"_qs, u"2"_qs, u"--campaign"_qs, named},
                 fromEnvironment)
                 .exitCode,
             0);
    // Both adds went to the named file, so the environment's file was never created.
    QVERIFY(!QFile::exists(fromEnvironment));
    QCOMPARE(run({u"show"_qs, u"--campaign="_qs + named}, fromEnvironment).out,
             u"Name  Level    XP  Next level  Needed\n"
             "Aria      1     0        1000    1000\n"
             "Bram      2  1000        3000    2000\n"_qs);
}

// Help for ledger itself and for each listed command; each must print a usage line starting with
// the given text.
void TestLedgerCommand::help_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("usage");
    QTest::newRow("ledger --help")
        << u"--help"_qs << u"Usage: brackenfold ledger [--campaign FILE] [COMMAND]"_qs;
    for (const QString &command :
         {u"show"_qs, u"add"_qs, u"rename"_qs, u"leave"_qs, u"return"_qs, u"award"_qs, u"grant"_qs,
          u"level-up"_qs, u"log"_qs, u"undo"_qs, u"redo"_qs, u"export"_qs, u"settings"_qs}) {
        QTest::newRow(qPrintable(command + u" --help"_qs))
            << command + u" --help"_qs
            << u"Usage: brackenfold ledger [--campaign FILE] "_qs + command;
    }
}

// The campaign file does not exist, so help must work without one; it must print to stdout only,
// exit 0 and have no line ending in a space.
void TestLedgerCommand::help() {
    QFETCH(QString, command);
    QFETCH(QString, usage);
    QTemporaryDir dir;
    const Run result = run(words(command), dir.filePath(u"none.brackenfold"_qs));
    QCOMPARE(result.err, QString());
    QVERIFY2(result.out.startsWith(usage), qPrintable(result.out));
    QVERIFY2(!result.out.contains(u" \n"_qs), "a line of the help ends in spaces");
    QCOMPARE(result.exitCode, 0);

    // Within 80 columns; the usage's lines after the first start under its first word, and
    // a list's second column, wrapped lines included, starts at one column for all its rows.
    static const QRegularExpression row(QStringLiteral("^  \\S+(?: \\S+)*( {2,})\\S"));
    // 0 while in prose or the usage, -1 after a heading ending in a colon until the first row sets
    // it, then the column where that list's descriptions start.
    qsizetype listColumn = 0;
    for (const QString &line : result.out.split(u'\n')) {
        QVERIFY2(line.size() <= 80, qPrintable(line));
        // Trailing spaces are already refused, so the size difference is the leading indent.
        const qsizetype indent = line.size() - QStringView(line).trimmed().size();
        if (line.isEmpty()) {
            continue;
        } else if (indent == 0) {
            // A heading opens a list; any other line is prose or the usage.
            listColumn = line.endsWith(u':') ? -1 : 0;
        } else if (listColumn == 0) {
            // Continuation lines of the usage line up under the text after Usage and its space, at
            // column 7.
            QVERIFY2(indent == QStringView(u"Usage: ").size(), qPrintable(line));
        } else if (indent == 2) {
            // A row is two spaces, a term whose words are split by single spaces, then at least
            // two spaces before the description.
            const QRegularExpressionMatch match = row.match(line);
            if (!match.hasMatch())
                continue;
            // Where the description starts, for example 12 for a term of 6 characters after two
            // spaces and a gap of 4.
            const qsizetype column = match.capturedEnd(1);
            if (listColumn == -1)
                listColumn = column;
            QVERIFY2(column == listColumn, qPrintable(line));
        } else {
            // Lines indented deeper than a row are wrapped descriptions and must start at the
            // list's column.
            QVERIFY2(indent == listColumn, qPrintable(line));
        }
    }
}

// The award help must state the CR choices and the award rule for both rule sets.
void TestLedgerCommand::awardHelpNamesBothRuleSets() {
    QTemporaryDir dir;
    const Run result = run(words(u"award --help"_qs), dir.filePath(u"none.brackenfold"_qs));
    // Read across the lines it is wrapped in.
    const QString help = result.out.simplified();
    QVERIFY2(help.contains(u"under d20, 1 to 20 or one of 1/2, 1/3, 1/4, 1/6, 1/8, 1/10; "
                           "under Pathfinder, 1 to 25 or one of 1/2, 1/3, 1/4, 1/6, 1/8."_qs),
             qPrintable(result.out));
    QVERIFY2(help.contains(u"each creature is worth a fixed award by its Challenge Rating, "
                           "whatever the level, and the sharers divide the total alike; a group "
                           "10 or more CRs below their average party level gives nothing"_qs),
             qPrintable(result.out));
}

// A plain text file of 100 lines is refused as a campaign by both a reading and a writing command,
// with exit code 1, and is left exactly as written.
void TestLedgerCommand::notACampaign() {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"notes.txt"_qs);
    QFile text(file);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write(QByteArray("Aria has 3000 XP\n").repeated(100));
    text.close();
    for (const QString &command : {u"show"_qs, u"add Bram --level 1"_qs}) {
        const Run result = run(words(command), file);
        QCOMPARE(result.out, QString());
        QCOMPARE(result.err,
                 u"brackenfold ledger: "_qs + file + u": not a Brackenfold campaign file\n"_qs);
        QCOMPARE(result.exitCode, 1);
    }
    QVERIFY(text.open(QIODevice::ReadOnly));
    QCOMPARE(text.readAll(), QByteArray("Aria has 3000 XP\n").repeated(100));
}

// Each row changes the campaign's SQLite data in a way the program did not write, then runs a
// command that must notice it.
void TestLedgerCommand::editedCampaign_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("command");

    // Entry 3 grants Aria (character 1) and Bram 100 XP each.
    QTest::newRow("an award after a share of level 99")
        << u"UPDATE shares SET level = 99 WHERE entry = 3 AND character = 1"_qs
        << u"award --cr 1"_qs;
    QTest::newRow("an award after a level that is text")
        << u"UPDATE shares SET level = 'abc' WHERE entry = 3 AND character = 1"_qs
        << u"award --cr 1"_qs;
    QTest::newRow("show after a total below 0")
        << u"UPDATE shares SET xp = -9223372036854775807 WHERE entry = 3"_qs << u"show"_qs;
    QTest::newRow("show after a name with a terminal escape")
        << u"UPDATE shares SET name = char(27) || '[31mEvil' || char(10) || 'X' "
           "WHERE character = 1"_qs
        << u"show"_qs;
    QTest::newRow("a story award after a share of level 99 under Pathfinder")
        << u"UPDATE shares SET level = 99 WHERE entry = 3 AND character = 1"_qs
        << u"grant --story --party --note quest"_qs;
}

// Builds a two-character campaign with a grant, switches to Pathfinder for story rows, applies the
// row's SQL, and requires the damaged-file message, exit code 1 and no change to the file.
void TestLedgerCommand::editedCampaign() {
    QFETCH(QString, sql);
    QFETCH(QString, command);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"campaign.brackenfold"_qs);
    for (const QString &line :
         {u"add Aria --level 3"_qs, u"add Bram --level 3"_qs, u"grant 100 --party --note x"_qs}) {
        QCOMPARE(run(words(line), file).exitCode, 0);
    }
    if (command.contains(u"--story"_qs))
        QCOMPARE(run(words(u"settings --rules pathfinder"_qs), file).exitCode, 0);
    {
        // The connection is named and scoped in its own block so it is gone before removeDatabase,
        // and the program then opens the file alone.
        QSqlDatabase database =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("edit"));
        database.setDatabaseName(file);
        QVERIFY(database.open());
        QVERIFY(QSqlQuery(database).exec(sql));
        database.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("edit"));
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    const QByteArray before = read.readAll();
    read.close();
    const Run result = run(words(command), file);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith(u"brackenfold ledger: "_qs + file +
                                   u": damaged or altered by another program ("_qs),
             qPrintable(result.err));
    QCOMPARE(result.err.count(u'\n'), 1);
    // A name edited to hold an escape character must not reach stderr with that character in it.
    QVERIFY(!result.err.contains(QChar(27)));
    QCOMPARE(result.exitCode, 1);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), before);
}

void TestLedgerCommand::fullDisk() {
    // A file that may not grow past its size behaves as a full disk does: the write that
    // would grow it fails. (The shell's limit is in blocks of 1024 bytes; the signal it
    // would send is ignored, so that the write fails instead of killing the program.)
    QTemporaryDir dir;
    const QString file = dir.filePath(u"campaign.brackenfold"_qs);
    QCOMPARE(run(words(u"add Aria --level 1"_qs), file).exitCode, 0);
    // Rounds down, so the limit is at or below the file's present size; a file of 12288 bytes
    // would give 12 blocks.
    const qint64 blocks = QFileInfo(file).size() / 1024;
    const QString limit = QStringLiteral("trap '' XFSZ; ulimit -f %1").arg(blocks);
    // A 20000-character note makes the grant need more room than the limit allows.
    const QString longNote = QString(20000, u'n');
    const Run result =
        run({u"grant"_qs, u"100"_qs, u"--party"_qs, u"--note"_qs, longNote}, file, limit);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith(u"brackenfold ledger: "_qs + file + u": "_qs),
             qPrintable(result.err));
    QCOMPARE(result.err.count(u'\n'), 1);
    QCOMPARE(result.exitCode, 1);
    // After the failed write, show still reads the campaign as before the grant.
    QCOMPARE(run(words(u"show"_qs), file).out,
             u"Name  Level  XP  Next level  Needed\nAria      1   0        1000    1000\n"_qs);
    // Only the campaign file may remain in the folder, with nothing else left behind by the failed
    // write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{u"campaign.brackenfold"_qs});
    // Without the limit the same change goes in.
    QCOMPARE(run({u"grant"_qs, u"100"_qs, u"--party"_qs, u"--note"_qs, longNote}, file).exitCode,
             0);
}

// Runs the tests with a core application only, since none of them needs a window.
QTEST_GUILESS_MAIN(TestLedgerCommand)
#include "tst_ledgercommand.moc"
