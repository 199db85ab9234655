/*
 * Reads brackenfold's top-level command line and either prints the award for an encounter or hands
 * the line to the creatures, plan or campaign commands. run picks the route by the first word. For
 * award, dispatch first refuses any argument that is not valid UTF-8, then lets QCommandLineParser
 * read the rest, answers --help and --version, and calls printAward, which reads the rules, then
 * the party, then the groups, since a Challenge Rating is read under the rules. Every error is
 * thrown as a BadArgument and caught only in run, which prints one line and the --help hint;
 * output is held in a string until the whole line has been read, so a failing command prints
 * nothing to the output. decodedArgument and shownText work as a pair: a byte that is not UTF-8
 * becomes a lone surrogate from U+DC80 to U+DCFF, which isValidArgument refuses and shownText
 * writes back as \x and two hex digits.
 */
#include "commandline.h"

#include "creaturescommand.h"
#include "encounter.h"
#include "plancommand.h"
#include "rules.h"
#include "windowoptions.h"

#include <QCommandLineParser>
#include <QFileDevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace cli {

namespace {
// Enough of a value to recognise it by; a whole list of levels pasted in would fill screens.
constexpr qsizetype longestShown = 40;

// A character that would break the message's one line or hide what it says: line breaks,
// other control characters, and invisible formatting such as a change of writing direction.
bool escaped(QChar c) {
    // Tab, newline and the other C0 and C1 codes are Other_Control; a plain space is
    // Separator_Space and is not listed, so shownText tests spaces on its own and quotes them
    // without escaping them.
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

} // namespace

QString decodedArgument(QByteArrayView bytes) {
    // ConvertInitialBom keeps a leading byte order mark as U+FEFF instead of dropping it, so the
    // argument keeps every character it was given; the decoder is only ever handed whole
    // characters below, so no state is carried between calls.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    // The common case: a wholly valid argument is decoded in one pass.
    if (bytes.isValidUtf8())
        return utf8(bytes);
    // Otherwise the text is built a character at a time, so the valid stretches around a bad byte
    // survive as they are.
    QString text;
    for (qsizetype at = 0; at < bytes.size();) {
        // The shortest run from here that is valid is one whole character, of at most 4 bytes.
        qsizetype length = 1;
        // Grows the slice from one byte until it is valid, passes 4 bytes or runs past the end.
        // Example: bytes C3 28 give C3 (invalid), then C3 28 (invalid, 28 is no continuation
        // byte), then length 3 runs past the end, so C3 goes to the else branch and 28 is decoded
        // on its own next round.
        while (length <= 4 && at + length <= bytes.size() &&
               !bytes.sliced(at, length).isValidUtf8())
            ++length;
        // The bounds are tested again because the loop also stops on passing 4 bytes or the end,
        // and then no valid slice was found.
        if (length <= 4 && at + length <= bytes.size()) {
            text += utf8(bytes.sliced(at, length));
            at += length;
        } else {
            // A byte that starts no valid character becomes a lone low surrogate, 0xDC00 plus the
            // byte. Bytes below 0x80 are always valid alone, so the result lies in 0xDC80 to
            // 0xDCFF, the range shownText turns back into \x and two digits; C3 becomes U+DCC3.
            text += QChar(char16_t(0xdc00 + uchar(bytes.at(at))));
            ++at;
        }
    }
    return text;
}

bool isValidArgument(QStringView argument) {
    // A lone surrogate, such as decodedArgument makes from a byte that is not UTF-8, fails this
    // test; well-formed pairs pass.
    return argument.isValidUtf16();
}

// Walks the words as the parser would split them and names the first invalid one: by its role
// where one is given, by its option, or by its own shown text. An empty result means every word is
// valid.
QString invalidArgumentRole(const QStringList &words,
                            const std::function<bool(QStringView option)> &takesValue,
                            const QStringList &positionalRoles) {
    // Counts the positional words seen so far, as the index into positionalRoles.
    qsizetype positional = 0;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        // Only the first "--" ends the options; a later "--" takes the positional branch like any
        // other word.
        if (!optionsEnded && word == u"--") {
            optionsEnded = true;
        } else if (optionsEnded || word.size() < 2 || !word.startsWith(u'-')) {
            // A lone "-", any word not starting with '-', and everything after "--" are
            // positional. With roles {"COMMAND"}, a bad first positional word returns "COMMAND"
            // and a bad second one returns its shownText.
            if (!isValidArgument(word))
                return positionalRoles.value(positional, shownText(word));
            ++positional;
        } else {
            // With no '=', indexOf gives -1 and left(-1) keeps the whole word as the option.
            const qsizetype equals = word.indexOf(u'=');
            const QStringView option = QStringView(word).left(equals);
            // A bad byte in the option's own name is reported as the whole word, escaped by
            // shownText.
            if (!isValidArgument(option))
                return shownText(word);
            // For "--name=value" the value is tested on its own, and an error is reported against
            // the option as typed, dashes included.
            if (equals >= 0 && !isValidArgument(QStringView(word).sliced(equals + 1)))
                return option.toString();
            // The ++i runs whenever the option takes a value and a next word exists, valid or not,
            // so that value is skipped and never counted as a positional word.
            if (equals < 0 && takesValue(option) && i + 1 < words.size() &&
                !isValidArgument(words.at(++i)))
                return option.toString();
        }
    }
    return {};
}

// Returns the text unchanged when it can stand in a message as one plain token; otherwise a
// quoted, escaped copy of at most longestShown UTF-16 units, with "…" when cut. A 50-letter word
// gives a quote, its first 40 letters, "…" and a quote; an empty string gives "".
QString shownText(QStringView text) {
    // Any space, quote, control or format character, or any lone surrogate forces the quoted form;
    // the length counts UTF-16 units, not characters.
    const bool plain =
        !text.isEmpty() && text.size() <= longestShown && isValidArgument(text) &&
        std::ranges::none_of(text, [](QChar c) { return c.isSpace() || c == u'"' || escaped(c); });
    if (plain)
        return text.toString();
    // Cutting at 40 units can split a pair; the check below drops its high half rather than
    // letting it be shown escaped as if it were a lone surrogate.
    QStringView kept = text.left(longestShown);
    // Half of a surrogate pair is no character at all.
    if (kept.size() < text.size() && !kept.isEmpty() && kept.back().isHighSurrogate())
        kept.chop(1);
    QString shown(u'"');
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QChar c = kept.at(i);
        // A surrogate is paired only when its partner sits right beside it in kept; pairs are
        // copied as they are, and lone halves are escaped.
        const bool paired = c.isHighSurrogate()
                                ? i + 1 < kept.size() && kept.at(i + 1).isLowSurrogate()
                                : c.isLowSurrogate() && i > 0 && kept.at(i - 1).isHighSurrogate();
        if (c.isSurrogate() && !paired) {
            // A byte that was not UTF-8, as decodedArgument keeps it.
            if (c.unicode() >= 0xdc80 && c.unicode() <= 0xdcff)
                shown += QStringLiteral("\\x%1").arg(c.unicode() - 0xdc00, 2, 16);
            else
                shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16);
        } else if (c == u'\n')
            shown += QStringLiteral("\\n");
        else if (c == u'\t')
            shown += QStringLiteral("\\t");
        else if (c == u'\r')
            shown += QStringLiteral("\\r");
        else if (c == u'"' || c == u'\\') {
            // Quote and backslash are escaped so a quote in the text cannot end the quoted form
            // early.
            shown += u'\\';
            shown += c;
        } else if (escaped(c))
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    // The ellipsis goes inside the quotes, marking that the text was cut.
    if (kept.size() < text.size())
        shown += u'…';
    return shown + u'"';
}

namespace {

// An argument the command line does not take, and what it would have taken there: the one
// line the user gets before the hint to --help.
struct BadArgument {
    // Already in its shown form: an option as --name, with any value through shownText, or plain
    // words such as "no command"; it is printed before the colon.
    QString argument;
    // Printed after the colon: what the command line would take in its place.
    QString allowed;
};

QString playersAllowed() {
    return QStringLiteral("the number of players must be 1 to %1").arg(award::mostPlayers);
}

QString levelAllowed() {
    return QStringLiteral("the party's average level must be 1 to %1").arg(award::levels);
}

// The one message for every error in --levels, whether an item is bad or there are too many.
QString levelsAllowed() {
    return QStringLiteral("1 to %1 levels, one per character, each 1 to %2, separated by commas")
        .arg(award::mostPlayers)
        .arg(award::levels);
}

QString fractionsListed(award::Rules rules) {
    return award::fractionTexts(rules).join(QStringLiteral(", "));
}

QString challengeRatingAllowed(award::Rules rules) {
    const QString allowed = QStringLiteral("the Challenge Rating must be 1 to %1 or one of %2")
                                .arg(award::highestChallengeRating(rules))
                                .arg(fractionsListed(rules));
    // Said outright, since 1/10 and 21 to 25 are right under the other rules.
    if (rules == award::Rules::Pathfinder)
        return QStringLiteral("under --rules pathfinder, ") + allowed;
    return allowed;
}

QString rulesAllowed() {
    return QStringLiteral("the rules must be %1 or %2")
        .arg(award::rulesName(award::Rules::D20), award::rulesName(award::Rules::Pathfinder));
}

QString creaturesAllowed() {
    return QStringLiteral("the number of creatures must be 1 to %1").arg(award::mostCreatures);
}

QString groupCountAllowed() {
    return QStringLiteral("the number of creatures in a group must be 1 to %1")
        .arg(award::mostCreatures);
}

// The form groupFromText reads: a Challenge Rating, an x in either case, and a count.
constexpr QStringView groupAllowed = u"a group is CRxCOUNT, such as 12x2 or 1/2x4";

// One instance is built fresh wherever the options are needed. An option with a value name (the
// third argument) takes a value; the code below finds flags by their empty value name.
struct Options {
    // The short name comes first and the long one last, because shown and awardOptions print
    // names().constLast(), so this one shows as --help.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Print this help and end.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Print the version and end.")};
    QCommandLineOption players{
        QStringLiteral("players"),
        QStringLiteral("Players in the party, 1 to %1.").arg(award::mostPlayers),
        QStringLiteral("N")};
    QCommandLineOption level{
        QStringLiteral("level"),
        QStringLiteral("The party's average level, 1 to %1.").arg(award::levels),
        QStringLiteral("L")};
    QCommandLineOption levels{
        QStringLiteral("levels"),
        QStringLiteral("Each character's own level, 1 to %1, separated by commas, instead of "
                       "--players and --level: each character's award comes from the table "
                       "at their own level (under --rules pathfinder, all share it alike).")
            .arg(award::levels),
        QStringLiteral("L,L,...")};
    QCommandLineOption challengeRating{
        QStringLiteral("cr"),
        QStringLiteral("The creatures' Challenge Rating: 1 to %1, or %2; under --rules "
                       "pathfinder, 1 to %3, or %4.")
            .arg(award::highestChallengeRating(award::Rules::D20))
            .arg(fractionsListed(award::Rules::D20))
            .arg(award::highestChallengeRating(award::Rules::Pathfinder))
            .arg(fractionsListed(award::Rules::Pathfinder)),
        QStringLiteral("CR")};
    QCommandLineOption creatures{
        QStringLiteral("creatures"),
        QStringLiteral("How many creatures, 1 to %1; one if not given.").arg(award::mostCreatures),
        QStringLiteral("K")};
    QCommandLineOption group{
        QStringLiteral("group"),
        QStringLiteral("COUNT creatures of Challenge Rating CR, such as 12x2 or 1/2x4, instead "
                       "of --cr and --creatures; give one for each kind of creature."),
        QStringLiteral("CRxCOUNT")};
    QCommandLineOption rules{
        QStringLiteral("rules"),
        QStringLiteral("The experience rules: d20, the award table by level and Challenge "
                       "Rating (the default), or pathfinder, a fixed award for each Challenge "
                       "Rating shared alike by the party."),
        QStringLiteral("d20|pathfinder")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("Print one JSON object instead of text; under --rules "
                                           "pathfinder, with encounter_cr in place of "
                                           "encounter_level.")};

    // This order is the order of the option list in the unknown-option message, with help and
    // version last; dispatch's parser is given only these options.
    QList<QCommandLineOption> all() const {
        return {
            players, level, levels, challengeRating, creatures, group, rules, json, help, version,
        };
    }
};

// The help of the whole command line: the award command's options, and the ledger's commands
// and its window's options, which the ledger's own parsing takes.
QString helpText(const Options &options) {
    // This parser only formats the help; it never parses a command line.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Experience-point awards for tabletop encounters, from the award table of the\n"
        "DM's Guide.\n"
        "\n"
        "With no command, brackenfold opens its window, where four sliders set the\n"
        "players, their average level, the creatures' Challenge Rating and how many\n"
        "there are. Qt's own options, such as -style, -platform and -reverse, apply to\n"
        "the window.\n"
        "\n"
        "brackenfold award prints the award for an encounter and needs no display. Its\n"
        "first line is the line that Ctrl+C copies in the window; then come the\n"
        "Encounter Level, the groups that give no award and why, and each character's\n"
        "award.\n"
        "\n"
        "With --rules pathfinder, each creature is worth a fixed award by its Challenge\n"
        "Rating, whatever the party's level, and the characters share the total alike;\n"
        "a group 10 or more CRs below the average party level gives nothing. The\n"
        "encounter is rated by its CR in place of the Encounter Level.\n"
        "\n"
        "brackenfold creatures looks up the creatures of the open game content by\n"
        "name, with their Challenge Ratings; brackenfold creatures --help tells how.\n"
        "\n"
        "brackenfold plan plans an encounter at a difficulty: its XP budget, the\n"
        "creatures by name or Challenge Rating, how they rate, the treasure and each\n"
        "character's share; brackenfold plan --help tells how.\n"
        "\n"
        "brackenfold ledger keeps a campaign: the characters, every award and grant,\n"
        "their totals and the next level. brackenfold ledger --help lists its commands."));
    // These two are added only to the help's parser, never to dispatch's.
    const QCommandLineOption ledger(QStringLiteral("ledger"),
                                    QStringLiteral("Open the party ledger's window alone, on the "
                                                   "campaign of --campaign or the one "
                                                   "brackenfold ledger would use."));
    const QCommandLineOption campaign(
        QStringLiteral("campaign"),
        QStringLiteral("The ledger's campaign file, for --ledger or brackenfold ledger."),
        QStringLiteral("FILE"));
    const QList<QCommandLineOption> listed{options.players,
                                           options.level,
                                           options.levels,
                                           options.challengeRating,
                                           options.creatures,
                                           options.group,
                                           options.rules,
                                           options.json,
                                           ledger,
                                           campaign,
                                           options.help,
                                           options.version};
    parser.addOptions(listed);
    parser.addPositionalArgument(QStringLiteral("award"),
                                 QStringLiteral("Print the award for an encounter."));
    parser.addPositionalArgument(QStringLiteral("plan"),
                                 QStringLiteral("Plan an encounter at a difficulty; brackenfold "
                                                "plan --help tells how."));
    parser.addPositionalArgument(QStringLiteral("ledger"),
                                 QStringLiteral("Keep a campaign's party; brackenfold ledger "
                                                "--help lists its commands."));
    // The text still carries the parser's own usage line, which the replace below swaps for the
    // one covering every mode.
    QString text = parser.helpText();
    // The parser's own usage line knows one mode; this one shows them all.
    text.replace(0, text.indexOf(u'\n'),
                 QStringLiteral("Usage: brackenfold [Qt options]\n"
                                "       brackenfold award (--players N --level L | --levels "
                                "L,L,...)\n"
                                "                         (--cr CR [--creatures K] | --group "
                                "CRxCOUNT...)\n"
                                "                         [--rules d20|pathfinder] [--json]\n"
                                "       brackenfold creatures [TEXT...] [--rules "
                                "d20|pathfinder] [--cr CR] [--json]\n"
                                "       brackenfold plan (--players N --level L | --levels "
                                "L,L,... | --campaign FILE)\n"
                                "                        [--creature NAME[:COUNT]...] "
                                "[--group CRxCOUNT...]\n"
                                "                        [--difficulty DIFFICULTY] "
                                "[--rules d20|pathfinder]\n"
                                "                        [--track slow|medium|fast] [--json]\n"
                                "       brackenfold ledger [--campaign FILE] [COMMAND] "
                                "[OPTIONS]\n"
                                "       brackenfold --ledger [--campaign FILE] [Qt options]\n"));
    // QCommandLineParser heads its positional arguments "Arguments:"; here they are commands.
    text.replace(QStringLiteral("\nArguments:\n"), QStringLiteral("\nCommands:\n"));
    return text;
}

QString shown(const QCommandLineOption &option, const QString &value) {
    // Example: the players option with the value "x y" is shown as --players "x y".
    return QStringLiteral("--%1 %2").arg(option.names().constLast(), shownText(value));
}

QString shown(const QCommandLineOption &option) {
    return QStringLiteral("--%1").arg(option.names().constLast());
}

// A count or a level, 1 to highest; none for anything else.
std::optional<int> number(QStringView text, int highest) {
    // toInt fails on empty or non-numeric text, and a number out of range gives none too, such as
    // "0", or "21" when highest is 20.
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 1 || number > highest)
        return std::nullopt;
    return number;
}

BadArgument givenTwice(const QCommandLineOption &option) {
    return {shown(option), QStringLiteral("given more than once; give it once")};
}

QString onlyValue(const QCommandLineParser &parser, const QCommandLineOption &option) {
    // values holds one entry for each time the option was given.
    const QStringList values = parser.values(option);
    if (values.size() > 1)
        throw givenTwice(option);
    // With the option never given, the list is empty and value(0) is an empty string, which
    // number() then refuses.
    return values.value(0);
}

int number(const QCommandLineParser &parser, const QCommandLineOption &option, int highest,
           QStringView allowed) {
    // Example: --players abc throws the argument --players abc with playersAllowed's text.
    const QString value = onlyValue(parser, option);
    const std::optional<int> given = number(value, highest);
    if (!given)
        throw BadArgument{shown(option, value), allowed.toString()};
    return *given;
}

award::Party partyOf(const QCommandLineParser &parser, const Options &options) {
    award::Party party;
    // --levels replaces --players and --level; giving it with either is an error naming both
    // options.
    if (parser.isSet(options.levels)) {
        for (const QCommandLineOption *other : {&options.players, &options.level}) {
            if (parser.isSet(*other)) {
                throw BadArgument{shown(options.levels) + QStringLiteral(" with ") + shown(*other),
                                  QStringLiteral("give either --levels, or --players and --level")};
            }
        }
        const QString value = onlyValue(parser, options.levels);
        // An empty value, or an empty item as in "3,,4", splits into an empty string, which
        // number() refuses.
        const QStringList items = value.split(u',');
        for (const QString &item : items) {
            const std::optional<int> level = number(item, award::levels);
            // Too many levels is tested at each item, so it is reported at the first one, with the
            // whole value shown.
            if (!level || items.size() > award::mostPlayers)
                throw BadArgument{shown(options.levels, value), levelsAllowed()};
            party.levels.append(*level);
        }
        return party;
    }
    // Players is tested before level, so with both absent the error names --players.
    for (const QCommandLineOption *needed : {&options.players, &options.level}) {
        if (!parser.isSet(*needed)) {
            throw BadArgument{shown(*needed) + QStringLiteral(" missing"),
                              QStringLiteral("award needs --players and --level, or --levels")};
        }
    }
    // A party read here has players and a level; one read from --levels has only its list of
    // levels.
    party.players = number(parser, options.players, award::mostPlayers, playersAllowed());
    party.level = number(parser, options.level, award::levels, levelAllowed());
    return party;
}

award::Rules rulesOf(const QCommandLineParser &parser, const Options &options) {
    // No --rules means the d20 rules.
    if (!parser.isSet(options.rules))
        return award::Rules::D20;
    const QString value = onlyValue(parser, options.rules);
    const std::optional<award::Rules> rules = award::rulesFromName(value);
    if (!rules)
        throw BadArgument{shown(options.rules, value), rulesAllowed()};
    return *rules;
}

award::Group groupOf(const QCommandLineOption &option, const QString &value, award::Rules rules) {
    const GroupFromText given = groupFromText(value, rules);
    if (!given.group)
        throw BadArgument{shown(option, value), given.problem};
    return *given.group;
}

QList<award::Group> groupsOf(const QCommandLineParser &parser, const Options &options,
                             award::Rules rules) {
    QList<award::Group> groups;
    if (parser.isSet(options.group)) {
        for (const QCommandLineOption *other : {&options.challengeRating, &options.creatures}) {
            if (parser.isSet(*other)) {
                throw BadArgument{
                    shown(options.group) + QStringLiteral(" with ") + shown(*other),
                    QStringLiteral("give either --group for each kind of creature, or --cr "
                                   "and --creatures")};
            }
        }
        // Each --group value, in the order given, becomes one group; refuseRepeatedOptions lets
        // only --group repeat.
        for (const QString &value : parser.values(options.group))
            groups.append(groupOf(options.group, value, rules));
        return groups;
    }
    if (!parser.isSet(options.challengeRating)) {
        throw BadArgument{shown(options.challengeRating) + QStringLiteral(" missing"),
                          QStringLiteral("award needs --cr (and --creatures), or --group")};
    }
    const QString value = onlyValue(parser, options.challengeRating);
    const std::optional<award::ChallengeRating> challengeRating =
        award::challengeRatingFromText(value, rules);
    if (!challengeRating)
        throw BadArgument{shown(options.challengeRating, value), challengeRatingAllowed(rules)};
    // Without --creatures the group has one creature.
    int count = 1;
    if (parser.isSet(options.creatures))
        count = number(parser, options.creatures, award::mostCreatures, creaturesAllowed());
    groups.append({*challengeRating, count});
    return groups;
}

} // namespace

// Explains why parser.parse failed, as the shown argument and the problem; arguments begins with
// the program's name. An empty problem tells parseError to list the options.
ParseProblem parseProblem(const QCommandLineParser &parser,
                          const QList<QCommandLineOption> &options, const QStringList &arguments) {
    if (!parser.unknownOptionNames().isEmpty()) {
        // The parser gives the name without dashes; the loop finds the word as typed, so
        // "-plyers=4" is shown as -plyers, and only when no word matches is "--" put before the
        // name.
        const QString name = parser.unknownOptionNames().constFirst();
        QString typed = QStringLiteral("--") + name;
        for (const QString &argument : arguments) {
            const QString option = argument.section(u'=', 0, 0);
            QStringView bare = option;
            while (bare.startsWith(u'-'))
                bare = bare.mid(1);
            if (option.startsWith(u'-') && bare == name) {
                typed = option;
                break;
            }
        }
        return {shownText(typed), QString()};
    }
    // An option that takes no value given one with "=", wherever it stands.
    for (const QString &argument : arguments.sliced(1)) {
        // Example: "--json=1" gives the argument --json=1 and "--json takes no value"; sliced(1)
        // skips the program's name.
        if (!argument.startsWith(u'-') || !argument.contains(u'='))
            continue;
        QStringView name = QStringView(argument).left(argument.indexOf(u'='));
        while (name.startsWith(u'-'))
            name = name.mid(1);
        for (const QCommandLineOption &option : options) {
            // A flag is an option with an empty value name.
            if (option.valueName().isEmpty() && option.names().contains(name)) {
                return {shownText(argument),
                        QStringLiteral("%1 takes no value").arg(shown(option))};
            }
        }
    }
    // The one other failure: an option that takes a value came last, without one.
    for (const QCommandLineOption &option : options) {
        if (option.valueName().isEmpty())
            continue;
        // Example: a line ending in "--cr" gives "--cr: needs a value, as in --cr CR". Only the
        // last word is tested, since anywhere else the parser takes the next word as the value.
        QStringView last = arguments.constLast();
        while (last.startsWith(u'-'))
            last = last.mid(1);
        if (arguments.constLast().startsWith(u'-') && option.names().contains(last)) {
            return {shown(option), QStringLiteral("needs a value, as in %1 %2")
                                       .arg(shown(option), option.valueName())};
        }
    }
    // Any other failure: the last word, with Qt's own error text.
    return {shownText(arguments.constLast()), parser.errorText()};
}

GroupFromText groupFromText(QStringView text, award::Rules rules) {
    // "12x2" splits into "12" and "2", and "1/2X4" into "1/2" and "4" since the split ignores
    // case; "12x" leaves an empty count and "12x2x3" gives three parts, both answered with
    // groupAllowed.
    const QList<QStringView> parts = text.split(u'x', Qt::KeepEmptyParts, Qt::CaseInsensitive);
    if (parts.size() != 2 || parts.at(0).trimmed().isEmpty() || parts.at(1).trimmed().isEmpty())
        return {std::nullopt, groupAllowed.toString()};
    const std::optional<award::ChallengeRating> challengeRating =
        award::challengeRatingFromText(parts.at(0), rules);
    if (!challengeRating)
        return {std::nullopt, challengeRatingAllowed(rules)};
    const std::optional<int> count = number(parts.at(1), award::mostCreatures);
    if (!count)
        return {std::nullopt, groupCountAllowed()};
    return {award::Group{*challengeRating, *count}, QString()};
}

namespace {

// Why parsing failed, in the command line's own words.
BadArgument parseError(const QCommandLineParser &parser, const Options &options,
                       const QStringList &arguments) {
    // Only an unknown option leaves the problem empty; the options are then listed in all()'s
    // order.
    ParseProblem problem = parseProblem(parser, options.all(), arguments);
    if (problem.problem.isEmpty()) {
        QStringList names;
        for (const QCommandLineOption &option : options.all())
            names.append(shown(option));
        // first(size - 1) is every name but the last, which follows " and ": "--players, --level,
        // … --help and --version".
        problem.problem = QStringLiteral("unknown option; the options are %1 and %2")
                              .arg(names.first(names.size() - 1).join(u", "), names.constLast());
    }
    return {problem.argument, problem.problem};
}

// No award is written as JSON null, never as zero.
QJsonValue xpValue(std::optional<qint64> xp) {
    return xp ? QJsonValue(*xp) : QJsonValue(QJsonValue::Null);
}

void writeText(QTextStream &out, const award::Party &party, const QList<award::Group> &groups,
               const award::EncounterResult &rated) {
    const award::EncounterAward &result = rated.shares;
    out << award::awardLine(party, groups, result) << '\n';
    // value_or gives a Challenge Rating only so the call has one; writeRatingAndWithout reads it
    // only under Pathfinder and prints the Encounter Level otherwise.
    writeRatingAndWithout(out, rated.rules, result.encounterLevel,
                          rated.encounterChallengeRating.value_or(award::ChallengeRating{}), groups,
                          result.groups);
    for (qsizetype i = 0; i < result.characters.size(); ++i) {
        const award::CharacterAward &character = result.characters.at(i);
        // Characters are numbered from 1, as in "Character 2, level 5: 300 XP".
        out << "Character " << i + 1 << ", level " << character.level << ": ";
        if (character.xp)
            out << *character.xp << " XP\n";
        else
            out << "no award in the table (" << award::notAvailable << ")\n";
    }
}

void writeJson(QTextStream &out, const award::Party &party, const QList<award::Group> &groups,
               const award::EncounterResult &rated) {
    const award::EncounterAward &result = rated.shares;
    QJsonObject object;
    object.insert(u"rules", award::rulesName(rated.rules));
    // players is the party's size, whether it was given as a count or as a list of levels.
    object.insert(u"players", party.size());
    if (party.byCharacter()) {
        QJsonArray levels;
        for (const int level : party.levels)
            levels.append(level);
        object.insert(u"levels", levels);
    } else {
        object.insert(u"level", party.level);
    }
    QJsonArray groupList;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // Expects result.groups to hold one entry for each group given, in the same order.
        const award::GroupAward &given = result.groups.at(i);
        QJsonObject group{
            {QStringLiteral("cr"), award::challengeRatingText(groups.at(i).challengeRating)},
            {QStringLiteral("count"), groups.at(i).count},
            {QStringLiteral("xp"), xpValue(given.xp)},
        };
        if (!given.xp) {
            // Per character, a group can be too strong for one and too weak for another.
            QStringList reasons;
            // Each reason is written once: two levels without an award for one reason give it
            // once, and different reasons join with " or ".
            for (const award::LevelWithoutAward &without : given.withoutAward) {
                if (!reasons.contains(award::noAwardText(without.reason)))
                    reasons.append(award::noAwardText(without.reason));
            }
            group.insert(u"reason", reasons.join(QStringLiteral(" or ")));
        }
        groupList.append(group);
    }
    object.insert(u"groups", groupList);
    object.insert(u"total", xpValue(result.total));
    // A party given by levels gets each character's level and XP; otherwise one "each" value.
    if (party.byCharacter()) {
        QJsonArray characters;
        for (const award::CharacterAward &character : result.characters)
            characters.append(QJsonObject{{QStringLiteral("level"), character.level},
                                          {QStringLiteral("xp"), xpValue(character.xp)}});
        object.insert(u"characters", characters);
    } else {
        object.insert(u"each", xpValue(result.each));
    }
    if (rated.rules == award::Rules::Pathfinder) {
        // Under Pathfinder the encounter is rated by a CR, and the dereference expects one; under
        // d20 by the Encounter Level, null when there is none.
        object.insert(u"encounter_cr", award::challengeRatingText(*rated.encounterChallengeRating));
    } else {
        object.insert(u"encounter_level", result.encounterLevel ? QJsonValue(*result.encounterLevel)
                                                                : QJsonValue(QJsonValue::Null));
    }
    // Compact keeps the whole object on one line, followed by a newline.
    out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
}

// A flag or a value given twice is a slip, never a wish; --group alone adds one each time.
void refuseRepeatedOptions(const QCommandLineParser &parser, const Options &options) {
    // optionNames holds a name once for each time it was given, as typed.
    const QStringList found = parser.optionNames();
    for (const QCommandLineOption &option : options.all()) {
        // --group is matched by its names and skipped, since it alone may repeat.
        if (option.names() == options.group.names())
            continue;
        qsizetype times = 0;
        // All names of an option count together, so -h with --help counts as two and is refused.
        for (const QString &name : option.names())
            times += found.count(name);
        if (times > 1)
            throw givenTwice(option);
    }
}

int printAward(const QCommandLineParser &parser, const Options &options, QTextStream &out) {
    // The order decides which error is reported first: a repeat, then the rules, then the party,
    // then the groups, which need the rules to read a Challenge Rating.
    refuseRepeatedOptions(parser, options);
    const award::Rules rules = rulesOf(parser, options);
    const award::Party party = partyOf(parser, options);
    const QList<award::Group> groups = groupsOf(parser, options, rules);
    const award::EncounterResult result = award::awardFor(rules, party, groups);
    if (parser.isSet(options.json))
        writeJson(out, party, groups, result);
    else
        writeText(out, party, groups, result);
    // Errors leave by exceptions, so reaching here means success.
    return Success;
}

// Any option that takes a value at the top of the command line: the award command's, the
// window's, and the ledger window's --campaign.
bool takesValueHere(QStringView typed, const Options &options) {
    // Dashes are stripped to compare with the option names, while takesWindowValue is given the
    // word as typed.
    QStringView name = typed;
    while (name.startsWith(u'-'))
        name = name.mid(1);
    return name == u"campaign" || takesWindowValue(typed.toString()) ||
           std::ranges::any_of(options.all(), [name](const QCommandLineOption &option) {
               return !option.valueName().isEmpty() && option.names().contains(name);
           });
}

int dispatch(const QStringList &arguments, QTextStream &out) {
    const Options options;
    // Tested before parsing, so a bad byte is reported as not valid UTF-8, as "COMMAND" when it
    // stands first, rather than as whatever the parser would make of it.
    if (const QString role = invalidArgumentRole(
            arguments.mid(1), [&](QStringView typed) { return takesValueHere(typed, options); },
            {QStringLiteral("COMMAND")});
        !role.isEmpty())
        throw BadArgument{role, QStringLiteral("not valid UTF-8")};
    // The entry opens the ledger's window for --ledger alone; anything else with it is here.
    if (arguments.contains(u"--ledger")) {
        throw BadArgument{QStringLiteral("--ledger"),
                          QStringLiteral("takes only --campaign FILE and Qt's window options")};
    }
    QCommandLineParser parser;
    // Single-dash words are Qt's style of option; -players reads as --players.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // The parser knows only the award options; any other option is unknown to it.
    parser.addOptions(options.all());

    // The parser wants the program's name first; Qt's window options mean nothing here.
    const QStringList commandLine = QStringList{QStringLiteral("brackenfold")}
                                    << withoutWindowOptions(arguments);
    // parse fails on an unknown option, a value given to a flag, or a value-taking option at the
    // end; parseError turns each into one line.
    if (!parser.parse(commandLine))
        throw parseError(parser, options, commandLine);
    // Help and version are answered before any command is required, so brackenfold --help works
    // alone and the rest of the line goes unchecked.
    if (parser.isSet(options.help)) {
        out << helpText(options);
        return Success;
    }
    if (parser.isSet(options.version)) {
        out << "brackenfold " << BRACKENFOLD_VERSION << '\n';
        return Success;
    }
    const QStringList command = parser.positionalArguments();
    // Example: brackenfold --players 4 lands here.
    if (command.isEmpty()) {
        throw BadArgument{QStringLiteral("no command"),
                          QStringLiteral("options such as --players come after the command "
                                         "award, as in brackenfold award --players 4 ...")};
    }
    // run passes creatures, plan and ledger on only when they come first, so brackenfold --json
    // creatures reaches here and is refused as an unknown command.
    if (command.first() != u"award") {
        throw BadArgument{shownText(command.first()),
                          QStringLiteral("unknown command; the commands are award, creatures, "
                                         "plan and ledger")};
    }
    if (command.size() > 1) {
        throw BadArgument{shownText(command.at(1)),
                          QStringLiteral("unexpected argument; award takes only options")};
    }
    // Left to pass, a typing slip of -platform for --players would go unseen.
    if (const QString option = firstWindowOption(arguments); !option.isEmpty()) {
        throw BadArgument{shownText(option),
                          QStringLiteral("a window option; award opens no window")};
    }
    return printAward(parser, options, out);
}

} // namespace

// The long name, with dashes, of every award option but --version, in all()'s order; --help stays
// in.
QStringList awardOptions() {
    const Options options;
    QStringList names;
    for (const QCommandLineOption &option : options.all()) {
        if (option.names() != options.version.names())
            names.append(QStringLiteral("--") + option.names().constLast());
    }
    return names;
}

int run(const QStringList &arguments, QTextStream &out, QTextStream &err,
        const FindCampaignCommands &campaignCommands) {
    const QString command = arguments.value(1);
    // The campaign commands are loaded only for ledger, or for a plan that planOpensCampaign says
    // opens a campaign; an empty loader leaves the problem "this program has none".
    if (command == u"ledger" || (command == u"plan" && planOpensCampaign(arguments.mid(2)))) {
        QString problem = QStringLiteral("this program has none");
        // The loader is handed the problem text to fill in when it fails, and its result is tested
        // as a bool before it is called.
        const CampaignCommands commands =
            campaignCommands ? campaignCommands(&problem) : CampaignCommands{};
        if (!commands) {
            err << "brackenfold: the commands that open a campaign could not be loaded: " << problem
                << '\n';
            err.flush();
            return Failure;
        }
        // The campaign commands get the whole line, program name and command included, while
        // creatures and plan below get only what follows the command.
        return commands(arguments, out, err);
    }
    if (command == u"creatures")
        return runCreatures(arguments.mid(2), out, err);
    if (command == u"plan")
        return runPlan(arguments.mid(2), out, err);
    int status = Success;
    // Nothing goes to the output before the whole command line has been read.
    QString output;
    QTextStream buffer(&output);
    // Only BadArgument is caught here; any other exception passes through.
    try {
        status = dispatch(arguments, buffer);
    } catch (const BadArgument &bad) {
        err << "brackenfold: " << bad.argument << ": " << bad.allowed << '\n'
            << "Try 'brackenfold --help' for more information.\n";
        err.flush();
        // BadInput keeps errors on the command line apart from Failure, which means the output
        // could not be written or the campaign commands could not be loaded.
        return BadInput;
    }
    // The buffer's stream must be flushed into output before it is written out, or its tail would
    // be lost.
    buffer.flush();
    if (writeHeldOutput(output, out, err) != Success)
        return Failure;
    return status;
}

// Writes the rating line, "EL 7", "EL below 1" when there is no Encounter Level, or "CR 3
// encounter" under Pathfinder, then one line for each level at which a group gives no award.
void writeRatingAndWithout(QTextStream &out, award::Rules rules, std::optional<int> encounterLevel,
                           const award::ChallengeRating &encounterChallengeRating,
                           const QList<award::Group> &groups,
                           const QList<award::GroupAward> &results) {
    const bool pathfinder = rules == award::Rules::Pathfinder;
    if (pathfinder)
        out << "CR " << award::challengeRatingText(encounterChallengeRating) << " encounter\n";
    else if (encounterLevel)
        out << "EL " << *encounterLevel << '\n';
    else
        out << "EL below 1\n";
    // Bounded by both lists, so a shorter result list leaves later groups unwritten rather than
    // reading past its end.
    for (qsizetype i = 0; i < groups.size() && i < results.size(); ++i) {
        for (const award::LevelWithoutAward &without : results.at(i).withoutAward) {
            const QString reason = award::noAwardText(without.reason);
            out << "No award for " << award::creaturesText(groups.at(i));
            // Pathfinder leaves a group out by the party's average level, not a character's.
            if (pathfinder)
                out << " at average party level " << without.level << ": " << reason
                    << " for the party\n";
            else
                out << " at level " << without.level << ": " << reason << " for the level\n";
        }
    }
}

namespace {

int endHeldOutput(QTextStream &out, QTextStream &err) {
    // Flushed first so that a failed write still held in the stream shows in its status.
    out.flush();
    if (out.status() != QTextStream::Ok) {
        err << "brackenfold: the output could not be written\n";
        err.flush();
        return Failure;
    }
    return Success;
}

} // namespace

// Writes the held text and reports, through endHeldOutput, whether it could be written.
int writeHeldOutput(const QString &output, QTextStream &out, QTextStream &err) {
    out << output;
    return endHeldOutput(out, err);
}

int writeHeldOutput(const QByteArray &output, QTextStream &out, QTextStream &err) {
    // Held as the UTF-8 the stream writes: handed to its device as it is, after what the
    // stream itself holds, and checked as the stream checks its own writes. Converted back
    // and forth, a long log was copied three times more through memory touched only once.
    out.flush();
    // The bytes go straight to the device only when they are what the stream itself would write:
    // UTF-8, with no byte order mark and no earlier failure.
    QIODevice *device = out.device();
    if (device && out.encoding() == QStringConverter::Utf8 && !out.generateByteOrderMark() &&
        out.status() == QTextStream::Ok) {
        // A short write counts as a failure; for a file, flush is called even after a failed
        // write, and its failure also marks the stream, so endHeldOutput reports it.
        bool written = device->write(output) == output.size();
        if (auto *file = qobject_cast<QFileDevice *>(device))
            written = file->flush() && written;
        if (!written)
            out.setStatus(QTextStream::WriteFailed);
        return endHeldOutput(out, err);
    }
    // Any other stream a piece at a time; the decoder carries a character cut between pieces
    // over to the next.
    constexpr qsizetype piece = 16384;
    // Example: a three-byte character at bytes 16383 to 16385 is cut by the boundary between
    // pieces; the decoder holds its first byte and emits the whole character with the next piece.
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The loop stops at the first failed write, which endHeldOutput then reports.
    for (qsizetype at = 0; at < output.size() && out.status() == QTextStream::Ok; at += piece)
        out << decoder(QByteArrayView(output).sliced(at, std::min(piece, output.size() - at)));
    return endHeldOutput(out, err);
}

int run(const QStringList &arguments, const FindCampaignCommands &campaignCommands) {
    // Each call makes fresh streams on standard output and standard error.
    QTextStream out(stdout);
    QTextStream err(stderr);
    return run(arguments, out, err, campaignCommands);
}

} // namespace cli
