/*
 * Runs the plan command: it turns the arguments into a PlanInput (rules, track, party, difficulty
 * and creature groups), runs award::planner::plan on it and writes the plan as text or as one
 * compact JSON object. runPlan calls planCommand, which checks the arguments' encoding, parses
 * them with QCommandLineParser and refuses repeated options and positional words. It then fills
 * the input either from the options (rulesFrom, trackFrom, partyFrom, plannedDifficulty,
 * plannedGroups) or from a campaign read through the ReadCampaignParty callback (planFor). The
 * rules are settled first because the track, the difficulty and every creature's Challenge Rating
 * are checked against them. Every problem is thrown as a PlanProblem and caught in runPlan, which
 * prints it to err; the output is held in a buffer, so a failure leaves out untouched.
 */
#include "plancommand.h"

#include "catalogue.h"
#include "commandline.h"
#include "pathfinder.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QTextStream>

#include <algorithm>

namespace cli {

namespace {

using award::planner::Difficulty;

// Problems of the user's input: status BadInput, with the hint set so that runPlan also points to
// plan --help.
PlanProblem bad(const QString &message) {
    return {message, BadInput, true};
}

// "a", "a and b", "a, b and c"; or with "or".
QString listed(const QStringList &items, QStringView last = u"and") {
    // One item or none gives value(0), which is an empty string for an empty list; otherwise every
    // item but the last is joined by commas, e.g. {"a", "b", "c"} gives "a, b and c".
    if (items.size() < 2)
        return items.value(0);
    return items.first(items.size() - 1).join(QStringLiteral(", ")) + u' ' + last.toString() +
           u' ' + items.constLast();
}

// Every option the plan command accepts. planCommand, planOpensCampaign and planCommandOptions
// each build their own instance, so they all see the same set of options.
struct Options {
    QCommandLineOption players{
        QStringLiteral("players"),
        QStringLiteral("Players in the party, 1 to %1.").arg(award::mostPlayers),
        QStringLiteral("N")};
    QCommandLineOption level{
        QStringLiteral("level"),
        QStringLiteral("The party's average level, 1 to %1.").arg(award::levels),
        QStringLiteral("L")};
    QCommandLineOption levels{QStringLiteral("levels"),
                              QStringLiteral("Each character's own level, 1 to %1, separated by "
                                             "commas, instead of --players and --level.")
                                  .arg(award::levels),
                              QStringLiteral("L,L,...")};
    QCommandLineOption campaign{
        QStringLiteral("campaign"),
        QStringLiteral("The party of the campaign in FILE, each character by name, and its "
                       "rules and track unless given."),
        QStringLiteral("FILE")};
    // The options shared with planOptions: creature, group, difficulty, rules, track and json.
    QList<QCommandLineOption> encounter = planOptions();
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Print this help and end.")};

    // Party options first, the encounter options next and help last. This order sets the lines of
    // the help text and the list in the unknown-option message.
    QList<QCommandLineOption> all() const {
        return QList<QCommandLineOption>{players, level, levels, campaign} + encounter +
               QList<QCommandLineOption>{help};
    }
};

// The fixed usage text, followed by one line for each option in all() order, with the option's
// name and value padded to 26 columns before its description.
QString helpText(const Options &options) {
    QString text = QStringLiteral(
        "Usage: brackenfold plan (--players N --level L | --levels L,L,... | --campaign FILE)\n"
        "                        [--creature NAME[:COUNT]...] [--group CRxCOUNT...]\n"
        "                        [--difficulty DIFFICULTY] [--rules d20|pathfinder]\n"
        "                        [--track slow|medium|fast] [--json]\n"
        "\n"
        "An encounter planned before it is played. Pathfinder aims at a Challenge Rating\n"
        "by the average party level (APL: the average level, +1 for six characters or\n"
        "more, -1 for three or fewer), and its Total XP is the budget for the creatures;\n"
        "d20 aims at an Encounter Level by the party's average level. The plan shows the\n"
        "target, each group of creatures with its CR and XP, the encounter's XP and CR\n"
        "(Pathfinder) or Encounter Level (d20) and how difficult it is, how much of the\n"
        "budget it uses, the highest CR one more creature may have, the treasure it should\n"
        "give and what each character would earn.\n"
        "\n"
        "A creature's name is looked up in the creature lists of the rules, ignoring case\n"
        "and accents: a name that is exactly one creature's is that creature, even where it\n"
        "begins others (Ogre beside Ogre Mage), as is a name that begins or holds one\n"
        "creature's alone; names a slip of typing away are only suggested. brackenfold\n"
        "creatures TEXT shows what a name answers.\n"
        "\n"
        "Options:\n");
    for (const QCommandLineOption &option : options.all()) {
        // The last name is the long one, so help, whose names are {"h", "help"}, is listed as
        // --help.
        QString name = QStringLiteral("--") + option.names().constLast();
        if (!option.valueName().isEmpty())
            name += u' ' + option.valueName();
        text += QStringLiteral("  %1  %2\n").arg(name.leftJustified(26), option.description());
    }
    return text;
}

// Shows an option with its value as shownText renders it, for the start of error messages, e.g.
// "--levels " followed by the rendered value.
QString shownOption(QStringView name, const QString &value) {
    return QStringLiteral("--%1 %2").arg(name, shownText(value));
}

// An option given twice is refused here; an option not given yields an empty string.
QString onlyValue(const QCommandLineParser &parser, const QString &name) {
    const QStringList values = parser.values(name);
    if (values.size() > 1)
        throw bad(QStringLiteral("--%1: given more than once; give it once").arg(name));
    return values.value(0);
}

// Accepts only whole numbers from 1 to highest. With highest 6, "5" gives 5, while "0", "7" and
// text that is not a number give nullopt.
std::optional<int> numberIn(QStringView text, int highest) {
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 1 || number > highest)
        return std::nullopt;
    return number;
}

// The party comes either from --levels, one level per character, or from --players together with
// --level, an average. Mixing the two forms, or giving only part of the second, is refused.
award::Party partyFrom(const QCommandLineParser &parser) {
    award::Party party;
    const QString levels = QStringLiteral("levels");
    const QString players = QStringLiteral("players");
    const QString level = QStringLiteral("level");
    if (parser.isSet(levels)) {
        for (const QString &other : {players, level}) {
            if (parser.isSet(other))
                throw bad(QStringLiteral("--levels with --%1: give either --levels, or --players "
                                         "and --level")
                              .arg(other));
        }
        // The value is split on commas, and every item must be a level in range. An empty value
        // splits into one empty item, so it fails; "3,,5" fails at its empty middle item; "3,4,5"
        // gives the levels {3, 4, 5}.
        const QString value = onlyValue(parser, levels);
        const QStringList items = value.split(u',');
        for (const QString &item : items) {
            const std::optional<int> given = numberIn(item, award::levels);
            // The size test sits inside the loop, so a list longer than mostPlayers is refused on
            // its first item, before any level is appended.
            if (!given || items.size() > award::mostPlayers) {
                throw bad(shownOption(levels, value) +
                          QStringLiteral(": 1 to %1 levels, one per character, each 1 to %2, "
                                         "separated by commas")
                              .arg(award::mostPlayers)
                              .arg(award::levels));
            }
            party.levels.append(*given);
        }
        return party;
    }
    // Reached only without --levels; either of --players and --level alone is not a party.
    if (!parser.isSet(players) || !parser.isSet(level)) {
        throw bad(QStringLiteral("plan needs the party: --players N and --level L, --levels "
                                 "L,L,... or --campaign FILE"));
    }
    // Players are checked before the level, so when both are bad the error names --players.
    const QString playersValue = onlyValue(parser, players);
    const std::optional<int> playerCount = numberIn(playersValue, award::mostPlayers);
    if (!playerCount) {
        throw bad(
            shownOption(players, playersValue) +
            QStringLiteral(": the number of players must be 1 to %1").arg(award::mostPlayers));
    }
    const QString levelValue = onlyValue(parser, level);
    const std::optional<int> averageLevel = numberIn(levelValue, award::levels);
    if (!averageLevel) {
        throw bad(shownOption(level, levelValue) +
                  QStringLiteral(": the party's average level must be 1 to %1").arg(award::levels));
    }
    party.players = *playerCount;
    party.level = *averageLevel;
    return party;
}

// otherwise is the fallback when --rules is absent: d20 for a party given by options, the
// campaign's rules for a campaign.
award::Rules rulesFrom(const QCommandLineParser &parser, award::Rules otherwise) {
    const QString option = QStringLiteral("rules");
    if (!parser.isSet(option))
        return otherwise;
    const QString value = onlyValue(parser, option);
    const std::optional<award::Rules> rules = award::rulesFromName(value);
    if (!rules)
        throw bad(shownOption(option, value) + QStringLiteral(": the rules are d20 or pathfinder"));
    return *rules;
}

// The name is checked before the rules, so an unknown track name is reported as such even under
// d20, and a valid track under d20 is refused. The rules must therefore be known before this is
// called.
award::Track trackFrom(const QCommandLineParser &parser, award::Rules rules,
                       award::Track otherwise) {
    const QString option = QStringLiteral("track");
    if (!parser.isSet(option))
        return otherwise;
    const QString value = onlyValue(parser, option);
    const std::optional<award::Track> track = award::trackFromName(value);
    if (!track) {
        throw bad(shownOption(option, value) +
                  QStringLiteral(": the track is slow, medium or fast"));
    }
    if (rules != award::Rules::Pathfinder)
        throw bad(QStringLiteral("--track is Pathfinder's; give --rules pathfinder with it"));
    return *track;
}

// "Goblin (CR 1/3)", with the book where two candidates share a name.
QString candidateText(const creatures::Creature &creature, bool withSource) {
    // withSource is set by the caller when another listed candidate has the same case-folded name,
    // so that the book tells the two apart.
    const QString rating = award::challengeRatingText(creature.challengeRating);
    if (withSource)
        return QStringLiteral("%1 (CR %2, %3)").arg(creature.name, rating, creature.source);
    return QStringLiteral("%1 (CR %2)").arg(creature.name, rating);
}

// The Challenge Ratings the rules rate: "1 to 20 or 1/2 to 1/10".
QString ratingsText(award::Rules rules) {
    // Uses the first and last of the rules' fraction texts as the two ends of the fractional
    // range.
    const QStringList fractions = award::fractionTexts(rules);
    return QStringLiteral("1 to %1 or %2 to %3")
        .arg(award::highestChallengeRating(rules))
        .arg(fractions.constFirst(), fractions.constLast());
}

// Turns NAME[:COUNT] into a group. The split is at the last colon, so "Goblin:4" gives Goblin and
// 4, and "Goblin" gives a count of 1. The count is checked before the name, so ":4" passes the
// count and then fails as having no name.
PlannedGroup creatureGroup(const QString &value, award::Rules rules) {
    const QString option = QStringLiteral("creature");
    const qsizetype colon = value.lastIndexOf(u':');
    const QString name = (colon < 0 ? value : value.left(colon)).trimmed();
    int count = 1;
    if (colon >= 0) {
        const std::optional<int> given =
            numberIn(QStringView(value).sliced(colon + 1), award::mostCreatures);
        if (!given) {
            throw bad(shownOption(option, value) +
                      QStringLiteral(": the number of creatures must be 1 to %1, as in "
                                     "--creature Goblin:4")
                          .arg(award::mostCreatures));
        }
        count = *given;
    }
    if (name.isEmpty()) {
        throw bad(shownOption(option, value) +
                  QStringLiteral(": give a creature's name, as in --creature Goblin:4"));
    }
    // Looks the name up only among the creatures of the chosen rules in the built-in catalogue; a
    // creature that settles the name is taken as it is.
    const creatures::Catalogue &catalogue = creatures::Catalogue::builtIn();
    creatures::Filter filter;
    filter.rules = rules;
    const creatures::Creature *creature = catalogue.lookUpName(name, filter).creature;
    if (!creature) {
        // One more than are shown, to know whether there are more. Names a slip of typing
        // away come only when nothing else answers, and are never taken for the name.
        constexpr qsizetype shown = 10;
        // The search asks for shown + 1 answers, so the list tells whether there are more than can
        // be shown.
        QList<creatures::Match> answers =
            catalogue.search(name, filter, shown + 1, creatures::Slips::WhenNothingElseAnswers);
        // typed is false only when the first answer is a typing slip, which means nothing but
        // slips answered the name.
        const bool typed =
            answers.isEmpty() || answers.constFirst().kind != creatures::MatchKind::Typo;
        // Several creatures of exactly the name, from several books, are the candidates.
        if (typed && answers.size() > 1 && answers.at(1).kind == creatures::MatchKind::Exact) {
            // Only the exact matches stay, so creatures that merely begin with or hold the name do
            // not join the list of same-named candidates.
            answers.removeIf([](const creatures::Match &match) {
                return match.kind != creatures::MatchKind::Exact;
            });
        }
        // A name that begins or holds one creature's alone is as good as its whole name.
        if (typed && answers.size() == 1) {
            creature = answers.constFirst().creature;
        } else {
            // names holds the case-folded name of every answer, the extra eleventh one included,
            // so that shared names are found even beyond the ones shown.
            QStringList names;
            for (const creatures::Match &answer : std::as_const(answers))
                names.append(answer.creature->name.toCaseFolded());
            QStringList listed;
            // At most ten candidates are listed; an eleventh answer adds an ellipsis in its place.
            for (const creatures::Match &answer : answers.first(std::min(shown, answers.size()))) {
                listed.append(candidateText(*answer.creature,
                                            names.count(answer.creature->name.toCaseFolded()) > 1));
            }
            if (answers.size() > shown)
                listed.append(QStringLiteral("…"));
            // With no answers, listed is empty and the message offers no suggestions; with slips
            // only, the slips are offered but never taken as the name.
            if (!typed || answers.isEmpty()) {
                throw bad(shownOption(option, value) +
                          QStringLiteral(": no creature of the %1 lists has that name%2; "
                                         "brackenfold creatures --rules %1 TEXT looks names up")
                              .arg(award::rulesName(rules),
                                   listed.isEmpty() ? QString()
                                                    : QStringLiteral(" (a slip away: %1)")
                                                          .arg(listed.join(QStringLiteral(", ")))));
            }
            // Creatures of one name from several books differ by their Challenge Ratings.
            const bool oneName = names.count(names.constFirst()) == names.size();
            // When every candidate has the same folded name, for example two Goblins from two
            // books, more of the name cannot tell them apart, so only --group is suggested.
            throw bad(shownOption(option, value) +
                      QStringLiteral(": the name of more than one creature: %1; %2")
                          .arg(listed.join(QStringLiteral(", ")),
                               oneName ? QStringLiteral("give --group CRxCOUNT for the one meant")
                                       : QStringLiteral("give more of the name, or --group "
                                                        "CRxCOUNT")));
        }
    }
    // The CR is turned into text and parsed back under the rules, which tests whether those rules
    // rate it at all; a catalogue creature's CR can fall outside them.
    const QString rating = award::challengeRatingText(creature->challengeRating);
    if (!award::challengeRatingFromText(rating, rules)) {
        throw bad(shownOption(option, value) +
                  QStringLiteral(": %1 is CR %2, beyond the %3 rules' Challenge Ratings (%4)")
                      .arg(creature->name, rating, award::rulesName(rules), ratingsText(rules)));
    }
    // The creature's own CR and its full name are kept; the name is used only for output.
    return {{creature->challengeRating, count}, creature->name};
}

// What a group is worth, or why it gives nothing: "540 XP", "no award: too strong".
QString groupXpText(const award::GroupAward &given) {
    // A group with XP is worth that XP. Otherwise each distinct reason from its levels without
    // award is listed once, in order, and the reasons are joined by "or".
    if (given.xp)
        return groupedNumber(*given.xp) + QStringLiteral(" XP");
    QStringList reasons;
    for (const award::LevelWithoutAward &without : given.withoutAward) {
        if (!reasons.contains(award::noAwardText(without.reason)))
            reasons.append(award::noAwardText(without.reason));
    }
    return QStringLiteral("no award: ") + reasons.join(QStringLiteral(" or "));
}

QString levelsText(const award::Party &party) {
    // For an average party, the count and the single level. For a party given by character, the
    // levels are listed, so {3, 4, 5} ends in "of levels 3, 4 and 5".
    if (!party.byCharacter()) {
        return award::counted(party.players, u"character") +
               QStringLiteral(" of level %1").arg(party.level);
    }
    QStringList levels;
    for (const int level : party.levels)
        levels.append(QString::number(level));
    return award::counted(int(levels.size()), u"character") +
           (levels.size() == 1 ? QStringLiteral(" of level ") : QStringLiteral(" of levels ")) +
           listed(levels);
}

// Under Pathfinder, the planner's party level (the APL) is set beside the plain average, and the
// difference is explained. For example, six characters averaging level 5 give an APL of 6 and the
// +1 note. Under d20 only the party level is shown.
QString partyLine(const PlanInput &input, const award::planner::Plan &planned) {
    const int average = award::averageLevel(input.party);
    QString line = QStringLiteral("Party: ") + levelsText(input.party);
    if (input.rules == award::Rules::D20)
        return line + QStringLiteral(": party level %1").arg(planned.partyLevel);
    line += QStringLiteral(": average level %1, APL %2").arg(average).arg(planned.partyLevel);
    if (planned.partyLevel > average)
        line += QStringLiteral(" (+1 for six characters or more)");
    else if (planned.partyLevel < average)
        line += QStringLiteral(" (-1 for three characters or fewer)");
    return line;
}

QString encounterLevelText(std::optional<int> level) {
    // A missing level and a level below 1 read the same: "EL below 1".
    return level && *level >= 1 ? QStringLiteral("EL %1").arg(*level)
                                : QStringLiteral("EL below 1");
}

QString difficultyWords(Difficulty difficulty) {
    return award::planner::difficultyText(difficulty).toLower();
}

QString challengeRatingOrNone(const std::optional<award::ChallengeRating> &rating) {
    return rating ? award::challengeRatingText(*rating) : QStringLiteral("none");
}

QJsonValue nullable(std::optional<qint64> value) {
    // Turns an absent value into JSON null instead of leaving the key out.
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

// What each character would earn, in the party's order: their name when the campaign gives
// it, their level and their share.
struct CharacterShare {
    QString name;
    int level = 1;
    // Absent when the award table has no entry for this character's level; zero when the plan
    // gives no award at all.
    std::optional<qint64> xp;
};

// Builds one share for each member of the party. A party given by an average repeats its level and
// the common share each; names come from the campaign by position, and are empty where none is
// given.
QList<CharacterShare> sharesOf(const PlanInput &input, const award::planner::Plan &planned) {
    QList<CharacterShare> shares;
    const int size = input.party.size();
    for (int i = 0; i < size; ++i) {
        CharacterShare share;
        share.name = input.names.value(i);
        share.level = input.party.byCharacter() ? input.party.levels.at(i) : input.party.level;
        // Set to zero before the award is looked at, so a plan without an award shows 0 XP rather
        // than an absent value.
        share.xp = 0;
        if (planned.award) {
            const award::EncounterAward &award = planned.award->shares;
            share.xp = input.party.byCharacter() ? award.characters.value(i).xp : award.each;
        }
        shares.append(share);
    }
    return shares;
}

// The encounter's XP: under Pathfinder what counts against the budget, too weak groups
// included; under d20 what the party would earn, which depends on its levels.
std::optional<qint64> encounterXp(const award::planner::Plan &planned) {
    // Prefers the plan's own XP, which Pathfinder counts against the budget; otherwise takes the
    // total of the award's shares, or 0 when there is no award.
    if (planned.xp)
        return planned.xp;
    if (!planned.award)
        return 0;
    return planned.award->shares.total;
}

void writeText(QTextStream &out, const PlanInput &input, const award::planner::Plan &planned) {
    // Writes the lines in a fixed order: party, target, then groups and the encounter when there
    // is an award, then budget used, highest CR that still fits, treasure and each character's
    // share. Under Pathfinder, budgetChallengeRating, xpBudget and xp are dereferenced without a
    // check, so the plan must carry them for those rules.
    const bool pathfinder = input.rules == award::Rules::Pathfinder;
    out << partyLine(input, planned) << '\n';
    out << "Target: " << difficultyWords(input.difficulty) << ", ";
    if (pathfinder) {
        out << "CR " << award::challengeRatingText(*planned.budgetChallengeRating)
            << ", a budget of " << groupedNumber(*planned.xpBudget) << " XP\n";
    } else {
        out << encounterLevelText(planned.targetEncounterLevel) << '\n';
    }
    const std::optional<qint64> xp = encounterXp(planned);
    // The group lines match input.groups to the award's groups by index; plannedFor sends the
    // groups to the planner in that same order.
    if (planned.award) {
        for (qsizetype i = 0; i < input.groups.size(); ++i) {
            const PlannedGroup &group = input.groups.at(i);
            const QString rating = award::challengeRatingText(group.group.challengeRating);
            out << "  " << group.group.count << " × "
                << (group.name.isEmpty() ? QStringLiteral("CR ") + rating
                                         : group.name + QStringLiteral(" (CR ") + rating + u')')
                << ": " << groupXpText(planned.award->shares.groups.at(i)) << '\n';
        }
        out << "Encounter: "
            << (xp ? groupedNumber(*xp) + QStringLiteral(" XP") : QStringLiteral("no award"))
            << ", "
            << (pathfinder ? QStringLiteral("CR ") + award::challengeRatingText(
                                                         *planned.award->encounterChallengeRating)
                           : encounterLevelText(planned.award->encounterLevel))
            << ", " << difficultyWords(*planned.rating) << '\n';
    }
    out << "Budget used: ";
    // Under d20, the budget is read as the encounter level reached out of the target level; with
    // no award, nothing of it is used.
    if (pathfinder)
        out << groupedNumber(*planned.xp) << " of " << groupedNumber(*planned.xpBudget) << " XP\n";
    else if (planned.award)
        out << encounterLevelText(planned.award->encounterLevel) << " of "
            << encounterLevelText(planned.targetEncounterLevel) << '\n';
    else
        out << "nothing of " << encounterLevelText(planned.targetEncounterLevel) << '\n';
    out << "Highest CR that still fits: " << challengeRatingOrNone(planned.largestCreature) << '\n';
    out << "Treasure: " << groupedNumber(planned.treasure) << " gp\n";
    if (!planned.award)
        return;
    // For an average party, only the first share is printed, as "Each character", and the loop
    // stops after it.
    const QList<CharacterShare> shares = sharesOf(input, planned);
    for (qsizetype i = 0; i < shares.size(); ++i) {
        const CharacterShare &share = shares.at(i);
        if (!input.party.byCharacter()) {
            out << "Each character: ";
        } else {
            // Characters without a name are numbered from 1 in the party's order.
            out << (share.name.isEmpty() ? QStringLiteral("Character %1").arg(i + 1) : share.name)
                << ", level " << share.level << ": ";
        }
        if (share.xp)
            out << groupedNumber(*share.xp) << " XP\n";
        else
            out << "no award in the table (" << award::notAvailable << ")\n";
        if (!input.party.byCharacter())
            break;
    }
}

// Builds the same plan as one JSON object, with absent values written as null. The target and
// encounter keys depend on the rules, and unlike the text, every character is listed even for an
// average party.
QJsonObject jsonOf(const PlanInput &input, const award::planner::Plan &planned) {
    const bool pathfinder = input.rules == award::Rules::Pathfinder;
    QJsonObject object{
        {QStringLiteral("rules"), award::rulesName(input.rules)},
        {QStringLiteral("apl"), planned.partyLevel},
        {QStringLiteral("difficulty"), award::planner::difficultyName(input.difficulty)},
        {QStringLiteral("budget"), nullable(planned.xpBudget)},
        {QStringLiteral("xp"), nullable(encounterXp(planned))},
        {QStringLiteral("rating"), planned.rating
                                       ? QJsonValue(award::planner::difficultyName(*planned.rating))
                                       : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("highest_cr_that_fits"),
         planned.largestCreature ? QJsonValue(award::challengeRatingText(*planned.largestCreature))
                                 : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("treasure_gp"), planned.treasure},
    };
    if (pathfinder) {
        // target_cr and encounter_cr are written only under Pathfinder; under d20 their place is
        // taken by target_encounter_level and encounter_level.
        object.insert(u"target_cr", award::challengeRatingText(*planned.budgetChallengeRating));
        object.insert(u"encounter_cr", planned.award
                                           ? QJsonValue(award::challengeRatingText(
                                                 *planned.award->encounterChallengeRating))
                                           : QJsonValue(QJsonValue::Null));
    } else {
        object.insert(u"target_encounter_level", *planned.targetEncounterLevel);
        const std::optional<int> level =
            planned.award ? planned.award->encounterLevel : std::nullopt;
        // A default QJsonValue is JSON null, so a missing encounter level appears as null like the
        // other absent values.
        object.insert(u"encounter_level", level ? QJsonValue(*level) : QJsonValue());
    }
    QJsonArray groups;
    for (qsizetype i = 0; i < input.groups.size(); ++i) {
        const PlannedGroup &group = input.groups.at(i);
        groups.append(QJsonObject{
            {QStringLiteral("name"),
             group.name.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(group.name)},
            {QStringLiteral("cr"), award::challengeRatingText(group.group.challengeRating)},
            {QStringLiteral("count"), group.group.count},
            {QStringLiteral("xp"), nullable(planned.award->shares.groups.at(i).xp)},
        });
    }
    object.insert(u"groups", groups);
    QJsonArray characters;
    for (const CharacterShare &share : sharesOf(input, planned)) {
        characters.append(QJsonObject{
            {QStringLiteral("name"),
             share.name.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(share.name)},
            {QStringLiteral("level"), share.level},
            {QStringLiteral("xp"), nullable(share.xp)},
        });
    }
    object.insert(u"characters", characters);
    return object;
}

// Refuses an empty party and any group whose CR the rules do not rate, then copies the input into
// a planner request and runs the planner.
award::planner::Plan plannedFor(const PlanInput &input) {
    // Only a campaign's party can be empty.
    if (input.party.size() == 0) {
        // The hint is off here because plan --help cannot mend a campaign's contents; the status
        // is still BadInput.
        throw PlanProblem{QStringLiteral("nobody is in the campaign's party; brackenfold ledger "
                                         "add NAME --level L adds a character"),
                          BadInput, false};
    }
    // A plan kept in a campaign may meet rules that changed since it was made.
    for (const PlannedGroup &group : input.groups) {
        // The same round-trip test through text as in creatureGroup, applied here to groups that
        // did not come from a name lookup.
        const QString rating = award::challengeRatingText(group.group.challengeRating);
        if (!award::challengeRatingFromText(rating, input.rules)) {
            throw PlanProblem{
                QStringLiteral("CR %1 is not one of the %2 rules' Challenge "
                               "Ratings (%3)")
                    .arg(rating, award::rulesName(input.rules), ratingsText(input.rules)),
                BadInput, false};
        }
    }
    award::planner::Request request;
    request.rules = input.rules;
    request.track = input.track;
    request.party = input.party;
    request.difficulty = input.difficulty;
    for (const PlannedGroup &group : input.groups)
        request.groups.append(group.group);
    return award::planner::plan(request);
}

// Checks the arguments in order: encoding, parsing, help, repeats, positional words, the party's
// source. Only after all of these does it build the input and write the plan.
void planCommand(const QStringList &arguments, QTextStream &out,
                 const ReadCampaignParty &readCampaign) {
    const Options options;
    // Strips any leading dashes, then tells whether the option of that name takes a value.
    // invalidArgumentRole is given this to know which arguments are option values.
    const auto takesValue = [&](QStringView typed) {
        while (typed.startsWith(u'-'))
            typed = typed.mid(1);
        return std::ranges::any_of(options.all(), [typed](const QCommandLineOption &option) {
            return !option.valueName().isEmpty() && option.names().contains(typed);
        });
    };
    if (const QString invalid = invalidArgumentRole(arguments, takesValue, {}); !invalid.isEmpty())
        throw bad(invalid + QStringLiteral(": not valid UTF-8"));
    QCommandLineParser parser;
    // Parsing single-dash words as long options makes -players act like --players; -h still works,
    // since h is one of help's names.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options.all());
    // The parser treats the first word as the program's name, so one is put in front of the
    // command's own arguments.
    const QStringList parsed = QStringList{QStringLiteral("brackenfold")} + arguments;
    if (!parser.parse(parsed)) {
        ParseProblem problem = parseProblem(parser, options.all(), parsed);
        // When parseProblem finds no specific problem, the option is unknown, and the message
        // lists every option the command accepts.
        if (problem.problem.isEmpty()) {
            problem.problem = QStringLiteral("unknown option; the options are %1")
                                  .arg(planCommandOptions().join(QStringLiteral(", ")));
        }
        throw bad(problem.argument + QStringLiteral(": ") + problem.problem);
    }
    // Help is honoured before the checks for repeats and stray words, so any arguments that parse
    // can come with it.
    if (parser.isSet(options.help)) {
        out << helpText(options);
        return;
    }
    // A flag or a value given twice is a slip, never a wish; creatures come in several kinds.
    const QStringList given = parser.optionNames();
    for (const QString &name : given) {
        if (given.count(name) > 1 && name != u"creature" && name != u"group")
            throw bad(QStringLiteral("--%1: given more than once; give it once").arg(name));
    }
    if (!parser.positionalArguments().isEmpty()) {
        throw bad(shownText(parser.positionalArguments().constFirst()) +
                  QStringLiteral(": unexpected argument; plan takes only options"));
    }
    PlanInput input;
    if (parser.isSet(options.campaign)) {
        // A campaign supplies the whole party, so --players, --level and --levels are all refused
        // alongside it.
        for (const QCommandLineOption &other : {options.players, options.level, options.levels}) {
            if (parser.isSet(other)) {
                throw bad(QStringLiteral("--campaign with --%1: the party comes from the "
                                         "campaign, or from --players and --level or --levels")
                              .arg(other.names().constFirst()));
            }
        }
        const QString path = onlyValue(parser, options.campaign.names().constFirst());
        if (path.isEmpty())
            throw bad(QStringLiteral("--campaign: the file name is empty"));
        // A program without a campaign reader reports a failure, not bad input, and gives no help
        // hint.
        if (!readCampaign) {
            throw PlanProblem{QStringLiteral("this program cannot read a campaign"), Failure,
                              false};
        }
        input = planFor(parser, readCampaign(path));
    } else {
        // Rules are decided first, because the track, the difficulty and the groups are each
        // checked against them. Without options, the defaults are d20 and the medium track.
        input.rules = rulesFrom(parser, award::Rules::D20);
        input.track = trackFrom(parser, input.rules, award::Track::Medium);
        input.party = partyFrom(parser);
        input.difficulty = plannedDifficulty(parser, input.rules);
        input.groups = plannedGroups(parser, input.rules);
    }
    writePlan(out, input, parser.isSet(QStringLiteral("json")));
}

} // namespace

// QLocale::c() leaves out group separators by default; setting DefaultNumberOptions turns them on,
// so 12345 prints as "12,345". The locale is built once, on the first call.
QString groupedNumber(qint64 number) {
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        return c;
    }();
    return locale.toString(number);
}

// The difficulty description lists each rules' own difficulty names, joined with "or", taken from
// the planner.
QList<QCommandLineOption> planOptions() {
    QStringList pathfinder;
    for (const Difficulty difficulty : award::planner::difficulties(award::Rules::Pathfinder))
        pathfinder.append(award::planner::difficultyName(difficulty));
    QStringList d20;
    for (const Difficulty difficulty : award::planner::difficulties(award::Rules::D20))
        d20.append(award::planner::difficultyName(difficulty));
    return {
        QCommandLineOption(QStringLiteral("creature"),
                           QStringLiteral("COUNT creatures (1 to %1, one if not given) of the "
                                          "name in the rules' creature lists, such as Goblin:4; "
                                          "give one for each kind of creature.")
                               .arg(award::mostCreatures),
                           QStringLiteral("NAME[:COUNT]")),
        QCommandLineOption(QStringLiteral("group"),
                           QStringLiteral("COUNT creatures of Challenge Rating CR, such as 12x2 "
                                          "or 1/2x4; give one for each kind of creature."),
                           QStringLiteral("CRxCOUNT")),
        QCommandLineOption(QStringLiteral("difficulty"),
                           QStringLiteral("What to aim at: under pathfinder %1 (average if not "
                                          "given); under d20 %2 (challenging if not given).")
                               .arg(listed(pathfinder, u"or"), listed(d20, u"or")),
                           QStringLiteral("DIFFICULTY")),
        QCommandLineOption(QStringLiteral("rules"),
                           QStringLiteral("The experience rules, d20 or pathfinder: the "
                                          "campaign's for a campaign's party, else d20."),
                           QStringLiteral("d20|pathfinder")),
        QCommandLineOption(QStringLiteral("track"),
                           QStringLiteral("Pathfinder's advancement, which the treasure follows: "
                                          "slow, medium or fast: the campaign's for a campaign's "
                                          "party, else medium."),
                           QStringLiteral("slow|medium|fast")),
        QCommandLineOption(QStringLiteral("json"),
                           QStringLiteral("Print one JSON object instead of text.")),
    };
}

// The long name of every option in Options::all() order, each prefixed with "--", for the
// unknown-option message.
QStringList planCommandOptions() {
    QStringList names;
    for (const QCommandLineOption &option : Options().all())
        names.append(QStringLiteral("--") + option.names().constLast());
    return names;
}

// True only when the arguments parse, help is not asked for and --campaign is given. None of
// planCommand's other checks run here.
bool planOpensCampaign(const QStringList &arguments) {
    const Options options;
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options.all());
    // Arguments the parser refuses are the plan command's own to explain.
    return parser.parse(QStringList{QStringLiteral("brackenfold")} + arguments) &&
           !parser.isSet(options.help) && parser.isSet(options.campaign);
}

// All --creature groups come before all --group groups, whatever their order on the command line.
// This is the order in which the plan's output shows them. Groups given by CR carry no name.
QList<PlannedGroup> plannedGroups(const QCommandLineParser &parser, award::Rules rules) {
    QList<PlannedGroup> groups;
    for (const QString &value : parser.values(QStringLiteral("creature")))
        groups.append(creatureGroup(value, rules));
    for (const QString &value : parser.values(QStringLiteral("group"))) {
        const GroupFromText given = groupFromText(value, rules);
        if (!given.group)
            throw bad(shownOption(u"group", value) + QStringLiteral(": ") + given.problem);
        groups.append({*given.group, QString()});
    }
    return groups;
}

// Without --difficulty, Pathfinder aims at average and d20 at challenging. A name that belongs
// only to the other rules gets its own message, and the error lists the names that are valid here.
Difficulty plannedDifficulty(const QCommandLineParser &parser, award::Rules rules) {
    const QString option = QStringLiteral("difficulty");
    if (!parser.isSet(option))
        return rules == award::Rules::Pathfinder ? Difficulty::Average : Difficulty::Challenging;
    const QString value = onlyValue(parser, option);
    if (const std::optional<Difficulty> difficulty =
            award::planner::difficultyFromName(value, rules))
        return *difficulty;
    QStringList names;
    for (const Difficulty difficulty : award::planner::difficulties(rules))
        names.append(award::planner::difficultyName(difficulty));
    // Taken as the other of the two rules only to recognise a difficulty name that belongs to
    // them.
    const award::Rules other =
        rules == award::Rules::D20 ? award::Rules::Pathfinder : award::Rules::D20;
    if (award::planner::difficultyFromName(value, other)) {
        throw bad(shownOption(option, value) +
                  QStringLiteral(": a difficulty of the %1 rules; under %2 the difficulty is %3")
                      .arg(award::rulesName(other), award::rulesName(rules), listed(names, u"or")));
    }
    throw bad(shownOption(option, value) + QStringLiteral(": under %1 the difficulty is %2")
                                               .arg(award::rulesName(rules), listed(names, u"or")));
}

// Takes the campaign's track only while the rules stay the campaign's. For example, a Pathfinder
// campaign on the slow track planned with --rules d20 falls back to medium, and a --track given
// with d20 is refused. The party is the campaign's levels, one player per level, with their names.
PlanInput planFor(const QCommandLineParser &parser, const CampaignParty &campaign) {
    PlanInput input;
    input.rules = rulesFrom(parser, campaign.rules);
    input.track = trackFrom(parser, input.rules,
                            input.rules == campaign.rules ? campaign.track : award::Track::Medium);
    input.difficulty = plannedDifficulty(parser, input.rules);
    input.groups = plannedGroups(parser, input.rules);
    input.party.players = int(campaign.levels.size());
    input.party.levels = campaign.levels;
    input.names = campaign.names;
    return input;
}

void writePlan(QTextStream &out, const PlanInput &input, bool json) {
    // The plan is made before anything is written, so a problem thrown by plannedFor leaves out as
    // it was.
    const award::planner::Plan planned = plannedFor(input);
    if (json)
        out << QJsonDocument(jsonOf(input, planned)).toJson(QJsonDocument::Compact) << '\n';
    else
        writeText(out, input, planned);
}

QJsonObject planJson(const PlanInput &input) {
    // The same object as the JSON output, returned rather than written.
    return jsonOf(input, plannedFor(input));
}

// Runs the command against a buffer. On a PlanProblem, only err is written, with the message, the
// help hint when set and a newline, and the problem's status is returned. On success, the held
// text goes to writeHeldOutput, whose result is the status.
int runPlan(const QStringList &arguments, QTextStream &out, QTextStream &err,
            const ReadCampaignParty &readCampaign) {
    QString output;
    QTextStream buffer(&output);
    try {
        planCommand(arguments, buffer, readCampaign);
    } catch (const PlanProblem &problem) {
        err << "brackenfold plan: " << problem.message;
        if (problem.hint)
            err << " (see brackenfold plan --help)";
        err << '\n';
        err.flush();
        return problem.status;
    }
    buffer.flush();
    return writeHeldOutput(output, out, err);
}

} // namespace cli
