#pragma once

#include "encounter.h"
#include "rules.h"

#include <QCommandLineOption>
#include <QStringList>

#include <functional>
#include <optional>

class QCommandLineParser;

class QTextStream;

// The program's command line: the award for an encounter printed as text or JSON, its
// help and its version. It needs the award engine and no window.
namespace cli {

// Exit statuses.
enum Status {
    Success = 0,
    // No display for the window, or the output could not be written.
    Failure = 1,
    // An argument the command line does not take.
    BadInput = 2,
};

// The commands that open a campaign, `ledger …` and `plan --campaign FILE …`, run on the
// program's arguments as run() takes them (ledgercommand.h's runWithCampaign). They are the
// only ones that need the ledger and Qt SQL, and live in a library of their own: the program
// loads it for them alone, and a test may link them.
using CampaignCommands = int (*)(const QStringList &arguments, QTextStream &out, QTextStream &err);
// Finds them; none, and why in problem, when they cannot be had.
using FindCampaignCommands = std::function<CampaignCommands(QString *problem)>;

// Runs the command line on the program's arguments, the program's own name first, and
// returns the exit status. Writes to standard output and error, or to out and err. A command
// that opens a campaign fails with status 1 when campaignCommands does not find them.
int run(const QStringList &arguments, const FindCampaignCommands &campaignCommands);
int run(const QStringList &arguments, QTextStream &out, QTextStream &err,
        const FindCampaignCommands &campaignCommands = {});

// Writes what a command held back until it had read its whole command line, and returns
// Failure, having said so, when the output does not take it; Success otherwise.
int writeHeldOutput(const QString &output, QTextStream &out, QTextStream &err);
// The same, for output held as UTF-8.
int writeHeldOutput(const QByteArray &output, QTextStream &out, QTextStream &err);

// An argument as the program was given it, read as UTF-8. A byte-order mark at its start is
// kept as the character it is, for whatever takes the argument to refuse, not dropped unseen.
// Each byte that is not part of valid UTF-8 becomes a lone surrogate, U+DC80 to U+DCFF, which
// no valid UTF-8 gives, so that the command line can refuse the argument by the option it was
// given to (and show the byte as \xHH).
QString decodedArgument(QByteArrayView bytes);

// Whether the argument came as valid UTF-8: it holds no lone surrogate.
bool isValidArgument(QStringView argument);

// The first of the words (the arguments after the program's name or its command) that did
// not come as valid UTF-8, named as a message names it: by the option it was given to, as
// typed, or by its role among the positional words, or, beyond those, shown itself. Empty
// when every word is valid. takesValue says whether an option, as typed and without any
// "=value", takes the word after it as its value.
QString invalidArgumentRole(const QStringList &words,
                            const std::function<bool(QStringView option)> &takesValue,
                            const QStringList &positionalRoles);

// Text from outside as a message shows it: as it is when it is short, plain and visible;
// otherwise quoted, its control characters escaped, and cut with "…".
QString shownText(QStringView text);

// Why QCommandLineParser refused the arguments (the program's name first), in the command
// line's own words: the argument as the user typed it, and what is wrong with it. The
// problem is empty for an unknown option, for the caller to say which options there are.
struct ParseProblem {
    QString argument;
    QString problem;
};
ParseProblem parseProblem(const QCommandLineParser &parser,
                          const QList<QCommandLineOption> &options, const QStringList &arguments);

// How the rules rate an encounter ("EL 7", "CR 5 encounter"), a line, then a line for each
// group that gives no award at a level, under d20 a character's, under Pathfinder the
// party's average: for both the award command and the ledger's.
void writeRatingAndWithout(QTextStream &out, award::Rules rules, std::optional<int> encounterLevel,
                           const award::ChallengeRating &encounterChallengeRating,
                           const QList<award::Group> &groups,
                           const QList<award::GroupAward> &results);

// The award command's options, as --name, in the order its help lists them.
QStringList awardOptions();

// A group of creatures as --group gives it, CRxCOUNT, under the rules; or none and why, in
// the words of the award command's messages.
struct GroupFromText {
    std::optional<award::Group> group;
    QString problem;
};
GroupFromText groupFromText(QStringView text, award::Rules rules);

} // namespace cli
