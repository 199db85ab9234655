#pragma once

#include "advancement.h"
#include "encounter.h"
#include "planner.h"
#include "rules.h"

#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QCommandLineParser;
class QJsonObject;
class QTextStream;

// `brackenfold plan`: an encounter planned before it is played (award/planner.h), for a party
// given on the command line or by a campaign, with creatures chosen by name from the creature
// lists or by Challenge Rating. The ledger's `plan` command shares what is here; only reading
// a campaign is the ledger's.
namespace cli {

// A group of creatures in a plan: the creature's name when it was chosen by name, empty for a
// bare Challenge Rating (--group).
struct PlannedGroup {
    award::Group group;
    QString name;

    friend bool operator==(const PlannedGroup &left, const PlannedGroup &right) {
        return left.group.challengeRating == right.group.challengeRating &&
               left.group.count == right.group.count && left.name == right.name;
    }
};

// Everything a plan is worked out from.
struct PlanInput {
    award::Rules rules = award::Rules::D20;
    // Pathfinder's treasure follows it.
    award::Track track = award::Track::Medium;
    award::planner::Difficulty difficulty = award::planner::Difficulty::Challenging;
    award::Party party;
    // The characters' names, in the party's order, when a campaign gives the party; empty
    // otherwise.
    QStringList names;
    // May be empty: the plan then says what the difficulty allows.
    QList<PlannedGroup> groups;
};

// What a campaign gives a plan: the characters in the party, in its order, and its rules.
struct CampaignParty {
    QStringList names;
    QList<int> levels;
    award::Rules rules = award::Rules::D20;
    award::Track track = award::Track::Medium;
};

// Why a plan cannot be made: one line, and the exit status, BadInput for the command line's
// arguments (with a hint to the command's help) or what the campaign file's problem calls for.
struct PlanProblem {
    QString message;
    int status = 2;
    bool hint = true;
};

// Reads the party of the campaign file at path; throws PlanProblem.
using ReadCampaignParty = std::function<CampaignParty(const QString &path)>;

// `brackenfold plan [OPTIONS]`: arguments are those after the word plan. The party comes from
// --players and --level, --levels, or --campaign FILE through readCampaign. Returns 0, or 1
// or 2 as cli::Status says, having written nothing to out.
int runPlan(const QStringList &arguments, QTextStream &out, QTextStream &err,
            const ReadCampaignParty &readCampaign = {});

// Whether the plan's arguments take the party from a campaign: the one case in which the plan
// command needs the ledger.
bool planOpensCampaign(const QStringList &arguments);

// The command's options, as --name, in the order its help lists them.
QStringList planCommandOptions();

// The options of a plan whose party is given elsewhere (the ledger's plan command): the
// creatures, the groups, the difficulty, the rules, the track and --json.
QList<QCommandLineOption> planOptions();

// The plan those options give for a campaign's party, the campaign's rules and track unless
// the options name others. Throws PlanProblem.
PlanInput planFor(const QCommandLineParser &parser, const CampaignParty &campaign);

// The creatures of --creature NAME[:COUNT] and --group CRxCOUNT, in the order given, and the
// difficulty of --difficulty, when not given the one that aims at the party's own level
// (Pathfinder's average, d20's challenging). Throws PlanProblem.
QList<PlannedGroup> plannedGroups(const QCommandLineParser &parser, award::Rules rules);
award::planner::Difficulty plannedDifficulty(const QCommandLineParser &parser, award::Rules rules);

// The plan as text or as one JSON object, or that object alone. Throw PlanProblem for a
// Challenge Rating the rules do not know.
void writePlan(QTextStream &out, const PlanInput &input, bool json);
QJsonObject planJson(const PlanInput &input);

// 2,400: numbers in a plan, grouped by thousands whatever the user's locale.
QString groupedNumber(qint64 number);

} // namespace cli
