/*
 * Runs the creatures command: QCommandLineParser reads the arguments, filterOf turns --rules and
 * --cr into a creatures::Filter, the built-in catalogue is searched by the joined words, and the
 * matches are written as aligned columns or as one compact JSON object; --help and --license write
 * fixed text instead. Every refusal is thrown as one of three local types and caught in
 * runCreatures, which writes one line to err and returns its status. The command writes into a
 * string, and only after it has run through does writeHeldOutput pass that on, so a failing run
 * leaves out untouched.
 */
#include "creaturescommand.h"

#include "catalogue.h"
#include "commandline.h"

#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>

namespace cli {

namespace {

// Thrown for an argument the command does not take; runCreatures writes it with the help hint and
// returns BadInput.
struct BadCreaturesArgument {
    QString message;
};

// Thrown when text output would list nothing. text is the joined search words; when it is empty
// only the options narrowed the list, and the message says so instead of naming the words.
struct NothingFound {
    QString text;
};

// Thrown when the built-in catalogue reports a problem; runCreatures returns Failure for it.
struct DamagedLists {
    QString problem;
};

// The command's options. all() fixes their order, which the help and creaturesOptions both follow;
// messages name each option by its last name, so help, the one with two, is named help.
struct Options {
    QCommandLineOption rules{
        QStringLiteral("rules"),
        QStringLiteral("Only the creatures written for these rules: d20 (the 3.5 System "
                       "Reference Document) or pathfinder (the Bestiaries, the GameMastery "
                       "Guide, the NPC Codex and the Monster Codex)."),
        QStringLiteral("d20|pathfinder")};
    QCommandLineOption challengeRating{
        QStringLiteral("cr"),
        QStringLiteral("Only the creatures of this Challenge Rating, or of MIN to MAX, both "
                       "included: 5, 1/2..3, 10.. or ..1/2."),
        QStringLiteral("CR|MIN..MAX")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("Print one JSON object instead of text.")};
    QCommandLineOption license{
        QStringLiteral("license"),
        QStringLiteral("Print the Open Game License the creature lists are used under, with "
                       "its copyright notices, and end.")};
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Print this help and end.")};

    QList<QCommandLineOption> all() const { return {rules, challengeRating, json, license, help}; }
};

// Each option line is its --name, then its value name if it takes one, padded to 24 characters so
// the descriptions line up; leftJustified does not cut a longer name, it only pushes that line's
// description further right.
QString helpText(const Options &options) {
    QString text = QStringLiteral(
        "Usage: brackenfold creatures [TEXT...] [--rules d20|pathfinder] [--cr CR|MIN..MAX] "
        "[--json]\n"
        "       brackenfold creatures --license\n"
        "\n"
        "The creatures of the open game content whose names answer TEXT, the best first,\n"
        "each with its Challenge Rating, its XP under Pathfinder, its type and the book it\n"
        "comes from. Case and accents do not matter, nor the order of the words: first come\n"
        "the names of exactly those words, then those with words that TEXT's words begin\n"
        "(\"red dra\" finds \"Dragon, Red, Adult\"), then those that hold TEXT; when none\n"
        "does, those a slip or two of typing away (\"gobiln\" finds \"Goblin\"). Without\n"
        "TEXT, every creature the options admit, by name.\n"
        "\n"
        "Options:\n");
    for (const QCommandLineOption &option : options.all()) {
        QString name = QStringLiteral("--") + option.names().constLast();
        if (!option.valueName().isEmpty())
            name += u' ' + option.valueName();
        text += QStringLiteral("  %1  %2\n").arg(name.leftJustified(24), option.description());
    }
    return text;
}

// The option as typed and its value passed through shownText, so an odd value is quoted and
// escaped in the message.
QString shown(const QCommandLineOption &option, const QString &value) {
    return QStringLiteral("--%1 %2").arg(option.names().constLast(), shownText(value));
}

// Refuses an option given more than once instead of letting one value win; an absent option gives
// an empty string.
QString onlyValue(const QCommandLineParser &parser, const QCommandLineOption &option) {
    const QStringList values = parser.values(option);
    if (values.size() > 1) {
        throw BadCreaturesArgument{QStringLiteral("--%1: given more than once; give it once")
                                       .arg(option.names().constLast())};
    }
    return values.value(0);
}

// The message for a bad --cr, listing each fraction from award::fractionDenominators as 1/N.
QString challengeRatingAllowed() {
    QStringList fractions;
    for (const int denominator : award::fractionDenominators)
        fractions.append(QStringLiteral("1/%1").arg(denominator));
    return QStringLiteral("a Challenge Rating is a whole number from 1 or one of %1, and a "
                          "range MIN..MAX, such as 1/2..3")
        .arg(fractions.join(QStringLiteral(", ")));
}

// The value is cut at its first "..": "1/2..3" gives low "1/2" and high "3", "10.." low "10" and
// an empty high, "..1/2" an empty low; without dots, as "5", both ends are the whole value. An
// empty end passes the check and stays open, but ".." alone, with both ends empty, is refused.
void addChallengeRatings(creatures::Filter &filter, const QString &value, const Options &options) {
    const qsizetype dots = value.indexOf(QStringLiteral(".."));
    const QString low = dots < 0 ? value : value.left(dots);
    const QString high = dots < 0 ? value : value.mid(dots + 2);
    const auto lowest = creatures::challengeRatingFromText(low);
    const auto highest = creatures::challengeRatingFromText(high);
    // A non-empty end that challengeRatingFromText cannot read makes the whole value bad, naming
    // --cr and the value as given.
    const bool bad = (dots >= 0 && low.isEmpty() && high.isEmpty()) ||
                     (!low.isEmpty() && !lowest) || (!high.isEmpty() && !highest);
    if (bad)
        throw BadCreaturesArgument{shown(options.challengeRating, value) + QStringLiteral(": ") +
                                   challengeRatingAllowed()};
    // Compared only when both ends were read; a result above 0 means the low end rates higher, so
    // "3..1/2" is refused.
    if (lowest && highest && creatures::compareChallengeRatings(*lowest, *highest) > 0) {
        throw BadCreaturesArgument{shown(options.challengeRating, value) +
                                   QStringLiteral(": the range goes from its lower end to its "
                                                  "higher, as in 1/2..3")};
    }
    filter.lowest = lowest;
    filter.highest = highest;
}

// A missing --rules or --cr leaves that part of the filter as the default Filter has it; a bad or
// repeated value throws before the catalogue is opened.
creatures::Filter filterOf(const QCommandLineParser &parser, const Options &options) {
    creatures::Filter filter;
    if (parser.isSet(options.rules)) {
        const QString value = onlyValue(parser, options.rules);
        filter.rules = award::rulesFromName(value);
        if (!filter.rules) {
            throw BadCreaturesArgument{shown(options.rules, value) +
                                       QStringLiteral(": the rules are d20 or pathfinder")};
        }
    }
    if (parser.isSet(options.challengeRating))
        addChallengeRatings(filter, onlyValue(parser, options.challengeRating), options);
    return filter;
}

// Empty when the creature has no XP of its own, leaving its cell blank.
QString xpText(const creatures::Creature &creature) {
    return creature.xp ? QString::number(*creature.xp) : QString();
}

// Columns as the ledger lays out its party: the texts to the left, the numbers to the right.
void writeText(QTextStream &out, const QList<creatures::Match> &matches) {
    // The headings are a row of their own, measured like the others, so each column is at least as
    // wide as its heading.
    const QStringList headings{QStringLiteral("Name"),  QStringLiteral("CR"),
                               QStringLiteral("XP"),    QStringLiteral("Type"),
                               QStringLiteral("Rules"), QStringLiteral("Source")};
    QList<QStringList> rows{headings};
    for (const creatures::Match &match : matches) {
        const creatures::Creature &creature = *match.creature;
        rows.append({creature.name, award::challengeRatingText(creature.challengeRating),
                     xpText(creature), creature.type, award::rulesName(creature.rules),
                     creature.source});
    }
    // Widths count UTF-16 code units of each cell, the widest cell of a column setting its width.
    QList<qsizetype> widths(headings.size(), 0);
    for (const QStringList &row : std::as_const(rows)) {
        for (qsizetype column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths.at(column), row.at(column).size());
    }
    for (const QStringList &row : std::as_const(rows)) {
        QString line;
        for (qsizetype column = 0; column < row.size(); ++column) {
            // Columns 1 and 2, CR and XP, are right-aligned; every other is left-aligned.
            const bool number = column == 1 || column == 2;
            if (column > 0)
                line += QStringLiteral("  ");
            line += number ? row.at(column).rightJustified(widths.at(column))
                           : row.at(column).leftJustified(widths.at(column));
        }
        // Trimming drops the padding after the last column, so no line ends in spaces.
        out << QStringView(line).trimmed() << '\n';
    }
}

// The whole list is one line: {"creatures":[…]}. No matches gives an empty list and status 0,
// where text output fails instead.
void writeJson(QTextStream &out, const QList<creatures::Match> &matches) {
    QJsonArray list;
    for (const creatures::Match &match : matches) {
        const creatures::Creature &creature = *match.creature;
        list.append(QJsonObject{
            {QStringLiteral("name"), creature.name},
            {QStringLiteral("rules"), award::rulesName(creature.rules)},
            {QStringLiteral("cr"), award::challengeRatingText(creature.challengeRating)},
            // d20 awards depend on the party's level: no XP of the creature's own.
            {QStringLiteral("xp"), creature.xp ? QJsonValue(*creature.xp) : QJsonValue()},
            {QStringLiteral("type"), creature.type},
            {QStringLiteral("source"), creature.source},
        });
    }
    out << QJsonDocument(QJsonObject{{QStringLiteral("creatures"), list}})
               .toJson(QJsonDocument::Compact)
        << '\n';
}

// Parse errors come first, then --help wins over everything else, then --license, which must stand
// alone; only then are the filter read, the catalogue checked and the search run.
void creaturesCommand(const QStringList &arguments, QTextStream &out) {
    const Options options;
    QCommandLineParser parser;
    // A single dash before a word is read as a long option, so -rules is --rules and not -r -u -l
    // -e -s.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(options.all());
    // QCommandLineParser takes the first entry as the program's name and skips it, so one is put
    // before the arguments.
    const QStringList parsed = QStringList{QStringLiteral("brackenfold")} + arguments;
    if (!parser.parse(parsed)) {
        ParseProblem problem = parseProblem(parser, options.all(), parsed);
        // parseProblem leaves the problem empty for an unknown option; the list of options is
        // added here.
        if (problem.problem.isEmpty()) {
            problem.problem = QStringLiteral("unknown option; the options are %1")
                                  .arg(creaturesOptions().join(u", "));
        }
        throw BadCreaturesArgument{problem.argument + QStringLiteral(": ") + problem.problem};
    }
    if (parser.isSet(options.help)) {
        out << helpText(options);
        return;
    }
    const QString text = parser.positionalArguments().join(u' ');
    if (parser.isSet(options.license)) {
        // optionNames lists each option as often as it was given, so --license with any other
        // option, or twice, makes more than one.
        if (!text.isEmpty() || parser.optionNames().size() > 1)
            throw BadCreaturesArgument{QStringLiteral("--license: takes nothing else")};
        out << creatures::licenseText();
        return;
    }
    const creatures::Filter filter = filterOf(parser, options);
    const creatures::Catalogue &catalogue = creatures::Catalogue::builtIn();
    // A damaged catalogue stops the command before the search, with status 1.
    if (!catalogue.problem().isEmpty())
        throw DamagedLists{catalogue.problem()};
    // Names a slip away are for when nothing else answers: "ogre" is not after a green hag.
    const QList<creatures::Match> matches =
        catalogue.search(text, filter, -1, creatures::Slips::WhenNothingElseAnswers);
    // JSON is written even when nothing matches; text output with no match turns into the
    // NothingFound failure below.
    if (parser.isSet(options.json)) {
        writeJson(out, matches);
        return;
    }
    if (matches.isEmpty())
        throw NothingFound{text};
    writeText(out, matches);
}

} // namespace

// Reads the names from a fresh Options, in all()'s order, each by its last name.
QStringList creaturesOptions() {
    QStringList names;
    for (const QCommandLineOption &option : Options().all())
        names.append(QStringLiteral("--") + option.names().constLast());
    return names;
}

// Bad arguments return BadInput with the help hint; no match and damaged lists return Failure.
// Each path flushes err before returning, and none of them writes to out.
int runCreatures(const QStringList &arguments, QTextStream &out, QTextStream &err) {
    QString output;
    QTextStream buffer(&output);
    try {
        creaturesCommand(arguments, buffer);
    } catch (const BadCreaturesArgument &bad) {
        // One line, as the ledger's, the hint at its end.
        err << "brackenfold creatures: " << bad.message << " (see brackenfold creatures --help)\n";
        err.flush();
        return BadInput;
    } catch (const NothingFound &nothing) {
        err << "brackenfold creatures: "
            << (nothing.text.isEmpty()
                    ? QStringLiteral("no creature of these rules and Challenge Ratings")
                    : QStringLiteral("no creature answers ") + shownText(nothing.text))
            << '\n';
        err.flush();
        return Failure;
    } catch (const DamagedLists &damaged) {
        err << "brackenfold creatures: the built-in creature lists are damaged: " << damaged.problem
            << '\n';
        err.flush();
        return Failure;
    }
    // The stream may still hold text not yet in output; flushing it first makes output complete
    // before it is written.
    buffer.flush();
    return writeHeldOutput(output, out, err);
}

} // namespace cli
