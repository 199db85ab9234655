/*
 * Runs `ledger …`, and `plan --campaign FILE` with the campaign's party. ledgerCommand reads the
 * options before the command, picks the command's row from the table commandTable builds, sets
 * aside signed numbers meant as XP, parses the rest with QCommandLineParser, checks the options
 * and the count of positional words, then calls the row's function with the campaign's path. Those
 * functions open a ledger::Campaign, act on it and write what happened. Refusals are thrown as
 * BadLedgerArgument or ledger::Error; runLedger catches both, writes one line to err and returns 2
 * or 1, and writes the held output only when the command ran through.
 */
#include "ledgercommand.h"

#include "campaign.h"
#include "commandline.h"
#include "encounter.h"
#include "names.h"
#include "plancommand.h"
#include "rules.h"
#include "texts.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QTextStream>

#include <algorithm>
#include <limits>

namespace cli {

using namespace Qt::StringLiterals;

namespace {

// An argument the command does not take: exit 2 with the one line, the hint at its end.
struct BadLedgerArgument {
    // The text after "brackenfold ledger: "; runLedger adds the hint that names the command's
    // help.
    QString message;
};

// An option with a value name: the help shows that name after it, and takesValue counts it as
// taking the next word.
QCommandLineOption valueOption(const QString &name, const QString &description,
                               const QString &valueName) {
    return QCommandLineOption(name, description, valueName);
}

// An option without a value name, so the parser takes no word after it as its value.
QCommandLineOption flag(const QString &name, const QString &description) {
    return QCommandLineOption(name, description);
}

// What a command runs on: its parsed options, its positional words (as many as it names) and
// the campaign file.
using CommandFunction = void (*)(const QCommandLineParser &parser, const QStringList &words,
                                 const QString &path, QTextStream &out);

// One row of the command table, as git's command line has: the name and the function, with
// what the help says of it.
struct Command {
    // The word typed after ledger; ledgerCommand finds the row by it.
    QString name;
    QString summary;
    // After "brackenfold ledger [--campaign FILE] NAME".
    QString usage;
    // The options this command takes besides --campaign and --help, which ledgerCommand adds to
    // every parse and commandHelp to every help.
    QList<QCommandLineOption> options;
    // A positional word the command takes, if any, and how many.
    QStringList positionals;
    // Called only after the words are counted against positionals, so it may index words up to
    // that count; grant and plan alone may be given fewer.
    CommandFunction run;
};

QString shownOption(const QString &name) {
    return QStringLiteral("--") + name;
}

// Empty when the option is absent; refused when it was given more than once.
QString onlyValue(const QCommandLineParser &parser, const QString &name) {
    const QStringList values = parser.values(name);
    if (values.size() > 1)
        throw BadLedgerArgument{shownOption(name) + QStringLiteral(": given more than once")};
    return values.value(0);
}

// Options given once for each name or group they add; any other is given once at most.
bool repeatable(QStringView name) {
    // Compared with the names QCommandLineParser reports, without their dashes.
    return name == u"group" || name == u"creature" || name == u"only" || name == u"without" ||
           name == u"to";
}

// A flag or a value given twice is a slip (which --campaign was meant?), never a wish.
void refuseRepeatedOptions(const QCommandLineParser &parser, bool campaignGiven) {
    // A name listed more than once by optionNames was given more than once. --campaign also counts
    // as repeated when it came before the command, since that one is not in this parser. Help, in
    // either spelling, may repeat.
    const QStringList found = parser.optionNames();
    for (const QString &name : found) {
        const bool twice = found.count(name) > 1 || (name == u"campaign" && campaignGiven);
        if (twice && name != u"help" && name != u"h" && !repeatable(name))
            throw BadLedgerArgument{shownOption(name) + QStringLiteral(": given more than once")};
    }
}

// toLongLong fails on anything but a whole number, including one too big for qint64; then the same
// message as for one out of range. For "25", "the level", 1 and 20 the message is "25: the level
// must be 1 to 20".
qint64 integer(const QString &text, const QString &what, qint64 lowest, qint64 highest) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < lowest || value > highest) {
        throw BadLedgerArgument{QStringLiteral("%1: %2 must be %3 to %4")
                                    .arg(shownText(text), what)
                                    .arg(lowest)
                                    .arg(highest)};
    }
    return value;
}

// Only the exact lowercase words are taken; "On" or "yes" is refused with the option named.
bool onOff(const QString &text, const QString &option) {
    if (text == u"on")
        return true;
    if (text == u"off")
        return false;
    throw BadLedgerArgument{
        QStringLiteral("%1 %2: give on or off").arg(shownOption(option), shownText(text))};
}

// "1 to 20 or one of 1/2, …": the Challenge Ratings the rules know.
QString ratingsText(award::Rules rules) {
    // The highest Challenge Rating and the fraction texts both come from the engine for these
    // rules, so the message follows them.
    return QStringLiteral("1 to %1 or one of %2")
        .arg(award::highestChallengeRating(rules))
        .arg(award::fractionTexts(rules).join(QStringLiteral(", ")));
}

// The campaign's rules decide which Challenge Ratings there are.
award::ChallengeRating challengeRating(const QString &text, award::Rules rules) {
    // The rules passed in are the campaign's, so the same text may be taken under one rules and
    // refused under the other; the message then names Pathfinder.
    const std::optional<award::ChallengeRating> rating =
        award::challengeRatingFromText(text, rules);
    if (!rating) {
        throw BadLedgerArgument{QStringLiteral("CR %1: the Challenge Rating must be %2%3")
                                    .arg(shownText(text), ratingsText(rules),
                                         rules == award::Rules::Pathfinder
                                             ? QStringLiteral(" under Pathfinder's rules")
                                             : QString())};
    }
    return *rating;
}

// --group excludes --cr and --creatures. Each --group value gives one group: "1/2x4" is CR 1/2 and
// 4 creatures. Without --group, --cr is needed, and --creatures defaults to one creature; both are
// given once at most.
QList<award::Group> groupsOf(const QCommandLineParser &parser, award::Rules rules) {
    QList<award::Group> groups;
    if (parser.isSet(QStringLiteral("group"))) {
        if (parser.isSet(QStringLiteral("cr")) || parser.isSet(QStringLiteral("creatures"))) {
            throw BadLedgerArgument{QStringLiteral("give either --group for each kind of "
                                                   "creature, or --cr and --creatures")};
        }
        for (const QString &value : parser.values(QStringLiteral("group"))) {
            // The split ignores case, so "12X2" works too. Empty parts are kept, so "x4" or "12x"
            // still has two parts and is refused by its empty CR or count, while "12x2x3" has
            // three and is refused here.
            const QStringList parts = value.split(u'x', Qt::KeepEmptyParts, Qt::CaseInsensitive);
            if (parts.size() != 2)
                throw BadLedgerArgument{
                    QStringLiteral("--group %1: a group is CRxCOUNT, such as 12x2 or 1/2x4")
                        .arg(shownText(value))};
            // The count must be 1 to award::mostCreatures; the CR is read under the campaign's
            // rules.
            groups.append({challengeRating(parts.at(0), rules),
                           int(integer(parts.at(1), QStringLiteral("the number of creatures"), 1,
                                       award::mostCreatures))});
        }
        return groups;
    }
    if (!parser.isSet(QStringLiteral("cr")))
        throw BadLedgerArgument{QStringLiteral("award needs --cr (and --creatures), or --group")};
    int count = 1;
    if (parser.isSet(QStringLiteral("creatures"))) {
        count = int(integer(onlyValue(parser, QStringLiteral("creatures")),
                            QStringLiteral("the number of creatures"), 1, award::mostCreatures));
    }
    groups.append({challengeRating(onlyValue(parser, QStringLiteral("cr")), rules), count});
    return groups;
}

// --only and --without exclude each other; with neither the result is a default Sharers, left for
// the ledger to read.
ledger::Sharers sharersOf(const QCommandLineParser &parser) {
    const QStringList only = parser.values(QStringLiteral("only"));
    const QStringList without = parser.values(QStringLiteral("without"));
    if (!only.isEmpty() && !without.isEmpty())
        throw BadLedgerArgument{QStringLiteral("give either --only or --without, not both")};
    if (!only.isEmpty())
        return {ledger::Sharers::Mode::Only, only};
    if (!without.isEmpty())
        return {ledger::Sharers::Mode::Without, without};
    return {};
}

// The ledger refuses a character named twice among those who share; among those left out it
// takes one as many times as given, so they are checked here, in the ledger's words: matched
// as it matches names (whatever their case and Unicode form) and named as the campaign knows
// them. Unknown names are the ledger's to refuse.
void refuseNamedTwice(const ledger::Campaign &campaign, const QStringList &names) {
    // Trimmed, put in Normalization Form C, case-folded, then normalized again, since case folding
    // can give text that is not in that form; "é" written as one character or as e plus an accent
    // gives the same key.
    const auto key = [](const QString &name) {
        return name.trimmed()
            .normalized(QString::NormalizationForm_C)
            .toCaseFolded()
            .normalized(QString::NormalizationForm_C);
    };
    // For each character, how many given names match it; names that match no character are not
    // counted here, as the ledger refuses them itself.
    for (const ledger::Character &character : campaign.characters()) {
        const qsizetype times = std::ranges::count_if(
            names, [&](const QString &name) { return key(name) == key(character.name); });
        if (times > 1)
            throw ledger::Error(ledger::Error::Kind::BadInput,
                                QStringLiteral("\"%1\" is named twice").arg(character.name));
    }
}

// ", ready for level 6" after a line of the character's, or nothing.
QString readyText(std::optional<int> level) {
    // Nothing when the character is not ready; otherwise the ledger's own wording after a comma.
    return level ? QStringLiteral(", ") + ledger::readyText(level) : QString();
}

// Each sharer's XP and new total, in plain digits for scripts.
void writeShares(QTextStream &out, const ledger::Outcome &outcome) {
    // QLocale::c() writes numbers without group separators, so a script reads 12000, not 12,000.
    for (const ledger::ShareOutcome &share : outcome.shares)
        out << ledger::shareLineText(share, QLocale::c()) << '\n';
}

// East Asian wide and fullwidth characters, and emoji, take two columns of a terminal.
bool isWide(char32_t c) {
    // Each pair is an inclusive range of code points; a character is wide when it falls in any of
    // them, checked one range after another.
    static constexpr std::pair<char32_t, char32_t> wide[] = {
        {0x1100, 0x115f},   {0x231a, 0x231b},   {0x2329, 0x232a},   {0x23e9, 0x23ec},
        {0x23f0, 0x23f0},   {0x23f3, 0x23f3},   {0x25fd, 0x25fe},   {0x2614, 0x2615},
        {0x2648, 0x2653},   {0x267f, 0x267f},   {0x2693, 0x2693},   {0x26a1, 0x26a1},
        {0x26aa, 0x26ab},   {0x26bd, 0x26be},   {0x26c4, 0x26c5},   {0x26ce, 0x26ce},
        {0x26d4, 0x26d4},   {0x26ea, 0x26ea},   {0x26f2, 0x26f5},   {0x26fa, 0x26fd},
        {0x2705, 0x2705},   {0x270a, 0x270b},   {0x2728, 0x2728},   {0x274c, 0x274c},
        {0x274e, 0x274e},   {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
        {0x27b0, 0x27b0},   {0x27bf, 0x27bf},   {0x2b1b, 0x2b1c},   {0x2b50, 0x2b50},
        {0x2b55, 0x2b55},   {0x2e80, 0x303e},   {0x3041, 0x33ff},   {0x3400, 0x4dbf},
        {0x4e00, 0x9fff},   {0xa000, 0xa4cf},   {0xa960, 0xa97f},   {0xac00, 0xd7a3},
        {0xf900, 0xfaff},   {0xfe10, 0xfe19},   {0xfe30, 0xfe6f},   {0xff00, 0xff60},
        {0xffe0, 0xffe6},   {0x16fe0, 0x18cff}, {0x1b000, 0x1b2ff}, {0x1f004, 0x1f004},
        {0x1f0cf, 0x1f0cf}, {0x1f18e, 0x1f18e}, {0x1f191, 0x1f19a}, {0x1f200, 0x1f2ff},
        {0x1f300, 0x1f64f}, {0x1f680, 0x1f6ff}, {0x1f7e0, 0x1f7eb}, {0x1f90c, 0x1f9ff},
        {0x1fa70, 0x1faff}, {0x20000, 0x2fffd}, {0x30000, 0x3fffd},
    };
    return std::ranges::any_of(
        wide, [c](const auto &range) { return c >= range.first && c <= range.second; });
}

// How many columns of a terminal the text takes: each character as the reader sees it (an
// accented letter, an emoji sequence) one column, or two when it is wide.
qsizetype displayWidth(const QString &text) {
    // Walks grapheme clusters: a cluster counts two when any of its code points is wide, one
    // otherwise, so a letter with a combining accent counts one and an emoji sequence two.
    qsizetype width = 0;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    // toNextBoundary returns -1 once the text is used up, which ends the loop; start keeps where
    // the current cluster began.
    for (qsizetype end = characters.toNextBoundary(); end != -1;
         end = characters.toNextBoundary()) {
        const QList<uint> codePoints = QStringView(text).sliced(start, end - start).toUcs4();
        width += std::ranges::any_of(codePoints, [](uint c) { return isWide(c); }) ? 2 : 1;
        start = end;
    }
    return width;
}

QString padded(const QString &text, qsizetype width, bool right) {
    // Padding is measured by display width, not by code units; text already as wide as width, or
    // wider, gets none.
    const QString padding(std::max<qsizetype>(0, width - displayWidth(text)), u' ');
    return right ? padding + text : text + padding;
}

// Columns as wide as their widest cell, numbers to the right; a row of one cell is a
// heading, written as it is.
void writeTable(QTextStream &out, const QList<QStringList> &rows, const QList<bool> &right) {
    // Rows of one cell are headings and are not measured, so a long heading does not widen the
    // first column; a cell past the end of right is not measured and gets no padding (widths.value
    // gives 0).
    QList<qsizetype> widths(right.size(), 0);
    for (const QStringList &row : rows) {
        for (qsizetype i = 0; row.size() > 1 && i < row.size() && i < widths.size(); ++i)
            widths[i] = std::max(widths[i], displayWidth(row.at(i)));
    }
    for (const QStringList &row : rows) {
        if (row.size() == 1) {
            out << row.first() << '\n';
            continue;
        }
        QStringList cells;
        for (qsizetype i = 0; i < row.size(); ++i)
            cells.append(padded(row.at(i), widths.value(i), right.value(i)));
        // The trimmed line drops the padding after its last cell, such as the empty readiness cell
        // of a character who is not ready.
        out << cells.join(QStringLiteral("  ")).trimmed() << '\n';
    }
}

// "-" where the ledger gives no value, as for a character's next level when there is none.
QString optionalNumber(std::optional<qint64> value) {
    return value ? QString::number(*value) : QStringLiteral("-");
}

// JSON lists every character, in the party or not, with in_party. Text shows the party, then a
// "Left the party:" heading and those who left. The heading goes in once, before the first
// character not in the party, so the code expects characters() to list those in the party before
// those who left.
void show(const ledger::Campaign &campaign, bool json, QTextStream &out) {
    const QList<ledger::Character> characters = campaign.characters();
    if (json) {
        QJsonArray list;
        for (const ledger::Character &character : characters) {
            // An absent value becomes JSON null rather than 0, so a script can tell "none" from
            // zero.
            const auto nullable = [](std::optional<qint64> value) {
                return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
            };
            list.append(
                QJsonObject{{QStringLiteral("name"), character.name},
                            {QStringLiteral("level"), character.level},
                            {QStringLiteral("xp"), character.xp},
                            {QStringLiteral("next_level_xp"), nullable(character.nextLevelXp)},
                            {QStringLiteral("to_next_level"), nullable(character.toNextLevel)},
                            {QStringLiteral("ready"), character.readyFor.has_value()},
                            {QStringLiteral("in_party"), character.inParty}});
        }
        out << QJsonDocument(QJsonObject{{QStringLiteral("characters"), list}})
                   .toJson(QJsonDocument::Compact)
            << '\n';
        return;
    }
    if (characters.isEmpty()) {
        out << "No characters yet: brackenfold ledger add NAME --level L adds one.\n";
        return;
    }
    const QStringList header{QStringLiteral("Name"),   QStringLiteral("Level"),
                             QStringLiteral("XP"),     QStringLiteral("Next level"),
                             QStringLiteral("Needed"), QString()};
    QList<QStringList> rows{header};
    bool leftHeading = false;
    // With everyone gone, the table of those who left is the only one.
    if (!characters.constFirst().inParty) {
        rows = {{QStringLiteral("Nobody is in the party.")},
                {QStringLiteral("Left the party:")},
                header};
        leftHeading = true;
    }
    for (const ledger::Character &character : characters) {
        if (!character.inParty && !leftHeading) {
            rows.append({QStringLiteral("Left the party:")});
            leftHeading = true;
        }
        rows.append(
            {character.name, QString::number(character.level), QString::number(character.xp),
             optionalNumber(character.nextLevelXp), optionalNumber(character.toNextLevel),
             character.readyFor ? QStringLiteral("ready for level %1").arg(*character.readyFor)
                                : QString()});
    }
    // Level, XP, Next level and Needed are right-aligned; the name and the readiness text are not.
    writeTable(out, rows, {false, true, true, true, true, false});
}

// One line per entry: a note's own line breaks and tabs are shown escaped. The words are
// Latin-1 views: a C string is made into a QString each time it is written, and a long log
// has a hundred thousand of these lines.
void writeShareLine(QTextStream &out, const ledger::Share &share) {
    // withheld is written only when it is not zero.
    out << "    "_L1 << share.name << ", level "_L1 << share.level << ": "_L1 << share.xp
        << " XP"_L1;
    if (share.withheld)
        out << ", "_L1 << share.withheld << " withheld"_L1;
    out << '\n';
}

void writeEntry(QTextStream &out, const ledger::Entry &entry) {
    // The number, UTC time and kind, marked when undone, then the note made into one line; a line
    // of what was fought follows when foughtText gives one, then a line for each share.
    out << '#' << entry.number << "  "_L1 << ledger::utcTimeText(entry.time) << "  "_L1
        << ledger::entryKindName(entry.kind);
    if (entry.undone)
        out << " (undone)"_L1;
    if (!entry.note.isEmpty())
        out << "  "_L1 << ledger::oneLineNote(entry.note);
    out << '\n';
    if (const QString fought = ledger::foughtText(entry); !fought.isEmpty())
        out << "    fought: "_L1 << fought << '\n';
    for (const ledger::Share &share : entry.shares)
        writeShareLine(out, share);
}

// Changes to the roster rather than awards: add, rename, leave, return and level-up.
bool isRosterChange(ledger::EntryKind kind) {
    using enum ledger::EntryKind;
    return kind == Add || kind == Rename || kind == Leave || kind == Return || kind == LevelUp;
}

// The name a rename took a character from: the one name that undoing or redoing it changed,
// as the party is without the rename. Empty when that cannot be told, as when another
// program changed the party meanwhile.
QString renamedFrom(const QList<ledger::Character> &withRename,
                    const QList<ledger::Character> &withoutRename, const QString &newName) {
    // Compares the two lists position by position. With the party [A, B] and a rename of B to C,
    // withRename is [A, C] and withoutRename [A, B], so the result is B. A different count, two
    // names changed, or a changed name that is not newName gives empty.
    if (withRename.size() != withoutRename.size())
        return {};
    QString from;
    for (qsizetype i = 0; i < withRename.size(); ++i) {
        if (withRename.at(i).name == withoutRename.at(i).name)
            continue;
        if (!from.isEmpty() || withRename.at(i).name != newName)
            return {};
        from = withoutRename.at(i).name;
    }
    return from;
}

// An entry just undone or redone, without the time the log gives it, a rename by both names;
// then the XP it moved. A change to a character that moved none (a rename, leave, return or
// level-up, an add at 0 XP) has no share to show.
void writeUndoneOrRedone(QTextStream &out, QStringView done, const ledger::Entry &entry,
                         const QString &renamedFromName) {
    // The rename's arrow needs both names and a share to take the new name from; otherwise the
    // note, when there is one, follows the kind.
    out << done << ": #" << entry.number << ' ' << ledger::entryKindName(entry.kind);
    if (entry.kind == ledger::EntryKind::Rename && !renamedFromName.isEmpty() &&
        !entry.shares.isEmpty())
        out << ' ' << renamedFromName << " → " << entry.shares.constFirst().name;
    else if (!entry.note.isEmpty())
        out << ' ' << ledger::oneLineNote(entry.note);
    out << '\n';
    for (const ledger::Share &share : entry.shares) {
        // For a roster change only shares that moved XP are shown, so an add with XP shows its
        // share and a rename shows none; every share of an award or grant is shown.
        if (!isRosterChange(entry.kind) || share.xp != 0)
            writeShareLine(out, share);
    }
}

// JSON is the export's JSON. Text reads the log in pages of 1000 entries, each after the number of
// the last one written, all within one readAtOnce call; a page shorter than pageSize is the last.
void log(const ledger::Campaign &campaign, bool json, QTextStream &out) {
    if (json) {
        campaign.exportTo(ledger::ExportFormat::Json, out);
        return;
    }
    constexpr qint64 pageSize = 1000;
    campaign.readAtOnce([&] {
        // after starts at the lowest qint64, below every entry number, so the first page starts at
        // the first entry.
        for (qint64 after = std::numeric_limits<qint64>::min();;) {
            const QList<ledger::Entry> page = campaign.entriesAfter(after, pageSize);
            for (const ledger::Entry &entry : page)
                writeEntry(out, entry);
            if (page.size() < pageSize)
                return;
            after = page.constLast().number;
        }
    });
}

// With `unchanged`, the settings that change asked for and found already so say "already".
void writeSettings(QTextStream &out, const ledger::Settings &settings,
                   const ledger::SettingsChange *unchanged = nullptr) {
    // already is asked only with unchanged, which runSettings passes when the change wrote no
    // entry; each setting that was asked for is then written as "already …".
    const auto already = [](bool asked) {
        return asked ? "already " : "";
    };
    out << "rules: " << already(unchanged && unchanged->rules) << award::rulesName(settings.rules)
        << '\n';
    // The track is written only under Pathfinder; under d20 it is not shown at all.
    if (settings.rules == award::Rules::Pathfinder)
        out << "track: " << already(unchanged && unchanged->track)
            << award::trackName(settings.track) << '\n';
    out << "one level at a time: " << already(unchanged && unchanged->oneLevelAtATime)
        << (settings.oneLevelAtATime ? "on" : "off") << '\n';
}

QCommandLineOption jsonOption() {
    return flag(QStringLiteral("json"), QStringLiteral("Print one JSON object instead of text."));
}

QCommandLineOption noteOption() {
    return valueOption(QStringLiteral("note"),
                       QStringLiteral("Why: kept with the entry in the log."),
                       QStringLiteral("TEXT"));
}

// Opened with Missing::Refuse, so showing never creates a campaign; add and settings are the
// commands that open one that may not exist.
void runShow(const QCommandLineParser &parser, const QStringList &, const QString &path,
             QTextStream &out) {
    const ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    show(campaign, parser.isSet(QStringLiteral("json")), out);
}

void runAdd(const QCommandLineParser &parser, const QStringList &words, const QString &path,
            QTextStream &out) {
    // --level is required, 1 to award::highestLevel; --xp, when given, is 0 to the largest qint32
    // here, and the ledger checks it against the level.
    if (!parser.isSet(QStringLiteral("level")))
        throw BadLedgerArgument{QStringLiteral("add needs --level")};
    const int level = int(integer(onlyValue(parser, QStringLiteral("level")),
                                  QStringLiteral("the level"), 1, award::highestLevel));
    std::optional<qint64> xp;
    if (parser.isSet(QStringLiteral("xp"))) {
        xp = integer(onlyValue(parser, QStringLiteral("xp")), QStringLiteral("the XP"), 0,
                     std::numeric_limits<qint32>::max());
    }
    // Opened without Missing::Refuse, so the first add creates the campaign file.
    ledger::Campaign campaign(path);
    const ledger::Outcome outcome = campaign.add(words.at(0), level, xp);
    // The line uses the name and totals the ledger returns, so they read as the campaign keeps
    // them, not as typed.
    const ledger::ShareOutcome &added = outcome.shares.constFirst();
    out << added.name << " joins the party at level " << added.level << " with " << added.total
        << " XP" << readyText(added.readyFor) << '\n';
}

void runRename(const QCommandLineParser &, const QStringList &words, const QString &path,
               QTextStream &out) {
    ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    const ledger::Outcome outcome = campaign.rename(words.at(0), words.at(1));
    // The note names the character as the campaign knows them, not as typed.
    out << outcome.note << '\n';
}

void runLeave(const QCommandLineParser &, const QStringList &words, const QString &path,
              QTextStream &out) {
    ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    // The name written is the one the ledger returns, in the campaign's own spelling.
    out << campaign.leave(words.at(0)).shares.constFirst().name << " has left the party\n";
}

void runReturn(const QCommandLineParser &, const QStringList &words, const QString &path,
               QTextStream &out) {
    ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    out << campaign.comeBack(words.at(0)).shares.constFirst().name << " is back in the party\n";
}

// The plan an award was made for, fought while that award stands.
QString planFoughtIn(const QList<ledger::Plan> &plans, qint64 entry) {
    // Empty when no plan's foughtIn is that entry.
    for (const ledger::Plan &plan : plans) {
        if (plan.foughtIn == entry)
            return plan.name;
    }
    return {};
}

void runAward(const QCommandLineParser &parser, const QStringList &, const QString &path,
              QTextStream &out) {
    ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    ledger::AwardRequest request;
    // --plan excludes --cr, --creatures and --group, since the plan supplies the groups; otherwise
    // groupsOf reads them under the campaign's rules.
    if (parser.isSet(QStringLiteral("plan"))) {
        for (const char *other : {"cr", "creatures", "group"}) {
            if (parser.isSet(QString::fromLatin1(other))) {
                throw BadLedgerArgument{QStringLiteral("--plan with --%1: the plan gives the "
                                                       "creatures")
                                            .arg(QString::fromLatin1(other))};
            }
        }
        request.plan = onlyValue(parser, QStringLiteral("plan"));
    } else {
        request.groups = groupsOf(parser, campaign.settings().rules);
    }
    request.sharers = sharersOf(parser);
    // Only --without names are checked for repeats here; --only repeats are left to the ledger.
    if (request.sharers.mode == ledger::Sharers::Mode::Without)
        refuseNamedTwice(campaign, request.sharers.names);
    // An absent --note gives an empty note.
    request.note = onlyValue(parser, QStringLiteral("note"));
    const ledger::Outcome outcome = campaign.award(request);
    QList<award::Group> groups = request.groups;
    // A plan's groups are the entry's: read back from the log, as it keeps them.
    if (!request.plan.isEmpty()) {
        // With --plan, request.groups is empty, so the groups the rating line needs come from the
        // log, one entry read back for the award just made.
        for (const ledger::FoughtGroup &fought :
             campaign.entries(outcome.number - 1, 1).value(0).groups)
            groups.append(fought.group);
    }
    writeShares(out, outcome);
    // When the outcome has no encounter CR, a default ChallengeRating is passed in its place.
    writeRatingAndWithout(out, outcome.rules, outcome.encounterLevel,
                          outcome.encounterChallengeRating.value_or(award::ChallengeRating{}),
                          groups, outcome.groups);
    if (!request.plan.isEmpty()) {
        // The entry number comes from the outcome, and planFoughtIn finds the plan whose foughtIn
        // is that entry.
        out << "The plan " << planFoughtIn(campaign.plans(), outcome.number) << " is fought (entry "
            << outcome.number << "); undo reopens it\n";
    }
}

void runGrant(const QCommandLineParser &parser, const QStringList &words, const QString &path,
              QTextStream &out) {
    const QStringList to = parser.values(QStringLiteral("to"));
    const bool party = parser.isSet(QStringLiteral("party"));
    // True when both --to and --party are given or neither is: exactly one is needed.
    if (to.isEmpty() == !party)
        throw BadLedgerArgument{QStringLiteral("grant needs either --to NAME or --party")};
    if (!parser.isSet(QStringLiteral("note")))
        throw BadLedgerArgument{QStringLiteral("grant needs --note TEXT that says why")};
    ledger::GrantRequest request;
    request.story = parser.isSet(QStringLiteral("story"));
    // XP and --story exclude each other, and --split goes only with XP; one of XP or --story is
    // needed.
    if (request.story && !words.isEmpty())
        throw BadLedgerArgument{QStringLiteral("give either XP or --story, not both")};
    if (!request.story && words.isEmpty())
        throw BadLedgerArgument{QStringLiteral("grant needs XP, or --story")};
    if (request.story && parser.isSet(QStringLiteral("split")))
        throw BadLedgerArgument{
            QStringLiteral("a story award is always divided; --split goes with XP")};
    // XP, which may be negative, is taken in -ledger::largestGrant to ledger::largestGrant; "-500"
    // reaches here as a word because ledgerCommand set it aside before parsing.
    if (!request.story)
        request.xp = integer(words.at(0), QStringLiteral("the XP"), -ledger::largestGrant,
                             ledger::largestGrant);
    request.split = parser.isSet(QStringLiteral("split"));
    request.note = onlyValue(parser, QStringLiteral("note"));
    // With --party the sharers stay the default; with --to they are exactly the named characters.
    if (!party)
        request.sharers = {ledger::Sharers::Mode::Only, to};
    // Every check above runs before the campaign opens, so a refused grant does not open the file.
    ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    writeShares(out, campaign.grant(request));
}

void runLevelUp(const QCommandLineParser &parser, const QStringList &words, const QString &path,
                QTextStream &out) {
    ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    // --anyway is passed on; whether the character is ready is decided by the ledger.
    const ledger::ShareOutcome character =
        campaign.levelUp(words.at(0), parser.isSet(QStringLiteral("anyway"))).shares.constFirst();
    out << character.name << " is now level " << character.level << readyText(character.readyFor)
        << '\n';
}

void runLog(const QCommandLineParser &parser, const QStringList &, const QString &path,
            QTextStream &out) {
    const ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    log(campaign, parser.isSet(QStringLiteral("json")), out);
}

void runUndo(const QCommandLineParser &, const QStringList &, const QString &path,
             QTextStream &out) {
    ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    // The party and the plans are read before undo: renamedFrom needs the party as it stood with
    // the rename, and undo may reopen the plan the undone entry fought, after which plans() would
    // no longer name it.
    const QList<ledger::Character> before = campaign.characters();
    const QList<ledger::Plan> plans = campaign.plans();
    const ledger::Entry entry = campaign.undo();
    QString from;
    if (entry.kind == ledger::EntryKind::Rename && !entry.shares.isEmpty())
        from = renamedFrom(before, campaign.characters(), entry.shares.constFirst().name);
    writeUndoneOrRedone(out, u"Undone", entry, from);
    if (const QString plan = planFoughtIn(plans, entry.number); !plan.isEmpty())
        out << "The plan " << plan << " is to be fought again\n";
}

void runRedo(const QCommandLineParser &, const QStringList &, const QString &path,
             QTextStream &out) {
    ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    // Here the party before redo is the one without the rename, so the arguments come the other
    // way around from undo's.
    const QList<ledger::Character> before = campaign.characters();
    const ledger::Entry entry = campaign.redo();
    QString from;
    if (entry.kind == ledger::EntryKind::Rename && !entry.shares.isEmpty())
        from = renamedFrom(campaign.characters(), before, entry.shares.constFirst().name);
    writeUndoneOrRedone(out, u"Redone", entry, from);
    // Plans are read after redo, once the redone award has marked its plan fought again.
    if (const QString plan = planFoughtIn(campaign.plans(), entry.number); !plan.isEmpty())
        out << "The plan " << plan << " is fought again\n";
}

void runExport(const QCommandLineParser &parser, const QStringList &, const QString &path,
               QTextStream &out) {
    // chosen starts as Csv and keeps it only when the value is exactly csv; an absent --format
    // gives an empty value, refused as "missing".
    const QString format = onlyValue(parser, QStringLiteral("format"));
    ledger::ExportFormat chosen = ledger::ExportFormat::Csv;
    if (format == u"json")
        chosen = ledger::ExportFormat::Json;
    else if (format == u"markdown")
        chosen = ledger::ExportFormat::Markdown;
    else if (format != u"csv")
        throw BadLedgerArgument{
            QStringLiteral("--format %1: the format is csv, json or markdown")
                .arg(format.isEmpty() ? QStringLiteral("missing") : shownText(format))};
    const ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    campaign.exportTo(chosen, out);
}

// The party a plan is for: those in the campaign's party, in its order, and its rules.
CampaignParty campaignParty(const ledger::Campaign &campaign) {
    // Only characters in the party are taken, names and levels appended in step so position i of
    // each is the same character.
    CampaignParty party;
    const ledger::Settings settings = campaign.settings();
    party.rules = settings.rules;
    party.track = settings.track;
    for (const ledger::Character &character : campaign.characters()) {
        if (!character.inParty)
            continue;
        party.names.append(character.name);
        party.levels.append(character.level);
    }
    return party;
}

// A plan's problem as the ledger's commands report theirs.
[[noreturn]] void rethrown(const PlanProblem &problem) {
    // A problem with a hint becomes a BadLedgerArgument, so the help hint follows it; any other
    // becomes a ledger::Error, of kind BadInput when its status is BadInput and FileProblem
    // otherwise.
    if (problem.hint)
        throw BadLedgerArgument{problem.message};
    throw ledger::Error(problem.status == BadInput ? ledger::Error::Kind::BadInput
                                                   : ledger::Error::Kind::FileProblem,
                        problem.message);
}

// The options the action takes; any other given is a slip.
void refuseOtherOptions(const QCommandLineParser &parser, const QString &action,
                        const QStringList &taken) {
    // --campaign and --help are taken by every action; the message names plan with its action, or
    // plan alone when there is none.
    for (const QString &name : parser.optionNames()) {
        if (name != u"campaign" && name != u"help" && name != u"h" && !taken.contains(name)) {
            throw BadLedgerArgument{
                QStringLiteral("--%1: %2 does not take it")
                    .arg(name, action.isEmpty() ? QStringLiteral("plan") : u"plan "_qs + action)};
        }
    }
}

QString planState(const ledger::Plan &plan) {
    return plan.foughtIn ? QStringLiteral("fought in entry %1").arg(*plan.foughtIn)
                         : QStringLiteral("to be fought");
}

QString difficultyWords(award::planner::Difficulty difficulty) {
    return award::planner::difficultyText(difficulty).toLower();
}

// The name key is added only when the group has a name.
QJsonArray plannedGroupsJson(const QList<ledger::FoughtGroup> &groups) {
    QJsonArray list;
    for (const ledger::FoughtGroup &planned : groups) {
        QJsonObject group{
            {QStringLiteral("cr"), award::challengeRatingText(planned.group.challengeRating)},
            {QStringLiteral("count"), planned.group.count},
        };
        if (!planned.name.isEmpty())
            group.insert(QStringLiteral("name"), planned.name);
        list.append(group);
    }
    return list;
}

void addPlan(const QCommandLineParser &parser, const QString &name, const QString &path,
             QTextStream &out) {
    // Other options are refused before the campaign opens.
    refuseOtherOptions(parser, QStringLiteral("add"),
                       {QStringLiteral("creature"), QStringLiteral("group"),
                        QStringLiteral("difficulty"), QStringLiteral("note")});
    ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    const award::Rules rules = campaign.settings().rules;
    ledger::PlanRequest request;
    request.name = name;
    try {
        // plannedGroups and plannedDifficulty throw PlanProblem, turned here into the ledger's own
        // refusals; the difficulty is set only when --difficulty was given.
        for (const PlannedGroup &planned : plannedGroups(parser, rules))
            request.groups.append({planned.group, planned.name});
        if (parser.isSet(QStringLiteral("difficulty")))
            request.difficulty = plannedDifficulty(parser, rules);
    } catch (const PlanProblem &problem) {
        rethrown(problem);
    }
    // A plan must have at least one group, from --creature or --group.
    if (request.groups.isEmpty()) {
        throw BadLedgerArgument{QStringLiteral("plan add needs --creature NAME[:COUNT] or --group "
                                               "CRxCOUNT, once for each kind of creature")};
    }
    request.note = onlyValue(parser, QStringLiteral("note"));
    const ledger::Plan plan = campaign.addPlan(request);
    out << "Planned " << plan.name << " (" << difficultyWords(plan.difficulty)
        << "): " << ledger::groupsText(plan.groups) << '\n';
}

void listPlans(const QCommandLineParser &parser, const QString &path, QTextStream &out) {
    // Only --json is taken.
    refuseOtherOptions(parser, QStringLiteral("list"), {QStringLiteral("json")});
    const ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    const QList<ledger::Plan> plans = campaign.plans();
    if (parser.isSet(QStringLiteral("json"))) {
        QJsonArray list;
        for (const ledger::Plan &plan : plans) {
            list.append(QJsonObject{
                {QStringLiteral("name"), plan.name},
                {QStringLiteral("rules"), award::rulesName(plan.rules)},
                {QStringLiteral("difficulty"), award::planner::difficultyName(plan.difficulty)},
                {QStringLiteral("groups"), plannedGroupsJson(plan.groups)},
                {QStringLiteral("note"), plan.note},
                {QStringLiteral("fought_entry"),
                 plan.foughtIn ? QJsonValue(*plan.foughtIn) : QJsonValue(QJsonValue::Null)},
            });
        }
        out << QJsonDocument(QJsonObject{{QStringLiteral("plans"), list}})
                   .toJson(QJsonDocument::Compact)
            << '\n';
        return;
    }
    if (plans.isEmpty()) {
        // Text output of no plans says how to keep one; JSON gives an empty list.
        out << "No plans yet: brackenfold ledger plan add NAME --creature NAME[:COUNT] keeps "
               "one.\n";
        return;
    }
    QList<QStringList> rows{{QStringLiteral("Name"), QStringLiteral("Difficulty"),
                             QStringLiteral("Creatures"), QStringLiteral("State"),
                             QStringLiteral("Note")}};
    for (const ledger::Plan &plan : plans) {
        rows.append({plan.name, difficultyWords(plan.difficulty), ledger::groupsText(plan.groups),
                     planState(plan), ledger::oneLineNote(plan.note)});
    }
    // Every column is left-aligned: none holds a plain number.
    writeTable(out, rows, {false, false, false, false, false});
}

// What the plan gives the party as it is now: under the rules it was planned under, the
// campaign's track where the rules are the campaign's.
void showPlan(const QCommandLineParser &parser, const QString &name, const QString &path,
              QTextStream &out) {
    // The last plan whose name sameName matches the trimmed name is taken; none is a BadInput
    // ledger::Error.
    refuseOtherOptions(parser, QStringLiteral("show"), {QStringLiteral("json")});
    const ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    std::optional<ledger::Plan> found;
    for (const ledger::Plan &plan : campaign.plans()) {
        if (ledger::sameName(plan.name, name.trimmed()))
            found = plan;
    }
    if (!found) {
        throw ledger::Error(
            ledger::Error::Kind::BadInput,
            QStringLiteral("no plan is named %1").arg(ledger::quotedName(name.trimmed())));
    }
    const CampaignParty party = campaignParty(campaign);
    PlanInput input;
    input.rules = found->rules;
    // The campaign's track goes with its own rules; a plan made under other rules is worked out on
    // the Medium track.
    input.track = found->rules == party.rules ? party.track : award::Track::Medium;
    input.difficulty = found->difficulty;
    // Players is the number of characters now in the party, levels their levels in order.
    input.party.players = int(party.levels.size());
    input.party.levels = party.levels;
    input.names = party.names;
    for (const ledger::FoughtGroup &group : found->groups)
        input.groups.append({group.group, group.name});
    try {
        if (parser.isSet(QStringLiteral("json"))) {
            // The planner's object gets the plan's name, note and fought entry added.
            QJsonObject object = planJson(input);
            object.insert(u"plan", found->name);
            object.insert(u"note", found->note);
            object.insert(u"fought_entry", found->foughtIn ? QJsonValue(*found->foughtIn)
                                                           : QJsonValue(QJsonValue::Null));
            out << QJsonDocument(object).toJson(QJsonDocument::Compact) << '\n';
            return;
        }
        out << "Plan " << found->name << ", " << planState(*found);
        // The rules are named only when the plan's differ from the campaign's.
        if (found->rules != party.rules)
            out << ", planned under the " << award::rulesName(found->rules) << " rules";
        out << '\n';
        if (!found->note.isEmpty())
            out << "Note: " << ledger::oneLineNote(found->note) << '\n';
        writePlan(out, input, false);
    } catch (const PlanProblem &problem) {
        rethrown(problem);
    }
}

void removePlan(const QCommandLineParser &parser, const QString &name, const QString &path,
                QTextStream &out) {
    refuseOtherOptions(parser, QStringLiteral("remove"), {});
    ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    out << "Removed the plan " << campaign.removePlan(name).name << '\n';
}

// ledger plan: with a word, the campaign's plans; without one, a plan for the party now.
void runLedgerPlan(const QCommandLineParser &parser, const QStringList &words, const QString &path,
                   QTextStream &out) {
    // words holds up to ACTION and NAME: "plan add X" gives [add, X], a bare "plan" gives none and
    // plans for the party now. An unknown action, a missing NAME, or a second word without a named
    // action is refused.
    const QString action = words.value(0);
    const bool named = action == u"add" || action == u"show" || action == u"remove";
    if (!named && action != u"list" && !action.isEmpty()) {
        throw BadLedgerArgument{shownText(action) +
                                QStringLiteral(": plan takes add NAME, list, show NAME or remove "
                                               "NAME, or only options, to plan for the party")};
    }
    if (named && words.size() < 2)
        throw BadLedgerArgument{QStringLiteral("plan %1 needs the plan's NAME").arg(action)};
    if (!named && words.size() > 1)
        throw BadLedgerArgument{shownText(words.at(1)) + QStringLiteral(": unexpected argument")};
    // Each action returns here, so only the bare plan reaches the code below.
    if (action == u"add")
        return addPlan(parser, words.at(1), path, out);
    if (action == u"list")
        return listPlans(parser, path, out);
    if (action == u"show")
        return showPlan(parser, words.at(1), path, out);
    if (action == u"remove")
        return removePlan(parser, words.at(1), path, out);
    // Planning for the party takes the planner's options but not --note, which only plan add
    // keeps.
    refuseOtherOptions(parser, QString(),
                       {QStringLiteral("creature"), QStringLiteral("group"),
                        QStringLiteral("difficulty"), QStringLiteral("rules"),
                        QStringLiteral("track"), QStringLiteral("json")});
    const ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
    try {
        // planFor reads the options against the campaign's party, and writePlan writes text or
        // JSON; either may throw PlanProblem.
        writePlan(out, planFor(parser, campaignParty(campaign)),
                  parser.isSet(QStringLiteral("json")));
    } catch (const PlanProblem &problem) {
        rethrown(problem);
    }
}

void runSettings(const QCommandLineParser &parser, const QStringList &, const QString &path,
                 QTextStream &out) {
    const QString oneLevelOption = QStringLiteral("one-level-at-a-time");
    const QString rulesOption = QStringLiteral("rules");
    const QString trackOption = QStringLiteral("track");
    // With none of the three options, the settings are only shown, the campaign opened with
    // Missing::Refuse.
    if (!parser.isSet(oneLevelOption) && !parser.isSet(rulesOption) && !parser.isSet(trackOption)) {
        const ledger::Campaign campaign(path, ledger::Campaign::Missing::Refuse);
        writeSettings(out, campaign.settings());
        return;
    }
    std::optional<award::Rules> rules;
    // Each given option is read and checked before the campaign opens; one not given stays unset
    // in the change.
    if (parser.isSet(rulesOption)) {
        const QString name = onlyValue(parser, rulesOption);
        rules = award::rulesFromName(name);
        if (!rules)
            throw BadLedgerArgument{
                QStringLiteral("--rules %1: the rules are d20 or pathfinder").arg(shownText(name))};
    }
    std::optional<award::Track> track;
    if (parser.isSet(trackOption)) {
        const QString name = onlyValue(parser, trackOption);
        track = award::trackFromName(name);
        if (!track)
            throw BadLedgerArgument{QStringLiteral("--track %1: the track is slow, medium or fast")
                                        .arg(shownText(name))};
    }
    std::optional<bool> oneLevel;
    if (parser.isSet(oneLevelOption))
        oneLevel = onOff(onlyValue(parser, oneLevelOption), oneLevelOption);
    // Opened without Missing::Refuse, so the first settings change creates the campaign.
    ledger::Campaign campaign(path);
    // The check of --track against the rules reads the settings once more in the change's own
    // transaction; this one only makes the message come before anything is written.
    if (track && rules.value_or(campaign.settings().rules) != award::Rules::Pathfinder)
        throw BadLedgerArgument{
            QStringLiteral("--track is Pathfinder's; give --rules pathfinder with it")};
    // The change holds only what was given; unset parts are left to the ledger.
    const ledger::SettingsChange change{rules, track, oneLevel};
    const ledger::Outcome outcome = campaign.changeSettings(change);
    // A change that leaves everything as it was writes no entry, and says so of what was asked.
    writeSettings(out, outcome.settings, outcome.number == 0 ? &change : nullptr);
}

// Every command in the order the help lists them, each with what it takes and the function
// that runs it.
QList<Command> commandTable() {
    // --only and --without are built here, as award is the command that takes them.
    const QCommandLineOption only =
        valueOption(QStringLiteral("only"),
                    QStringLiteral("Exactly this character shares it; repeat for each of them."),
                    QStringLiteral("NAME"));
    const QCommandLineOption without = valueOption(
        QStringLiteral("without"),
        QStringLiteral("The party shares it less this character; repeat for each of them."),
        QStringLiteral("NAME"));
    // The rows' order is the help's. ledgerCommand falls back to show by its name when no command
    // is given. positionals counts the words a run may index; grant's XP and plan's ACTION and
    // NAME may be fewer.
    return {
        {QStringLiteral("show"),
         QStringLiteral("The party, then those who left: level, XP, the XP of the next level, "
                        "what is still needed, and who is ready for the next level. The "
                        "default command."),
         QStringLiteral("[--json]"),
         {jsonOption()},
         {},
         runShow},
        {QStringLiteral("add"),
         QStringLiteral("A character joins the party, with the XP of their level unless --xp "
                        "gives more."),
         QStringLiteral("NAME --level L [--xp X]"),
         {valueOption(QStringLiteral("level"), QStringLiteral("The character's level, 1 to 20."),
                      QStringLiteral("L")),
          valueOption(QStringLiteral("xp"),
                      QStringLiteral("Their XP: at least the XP of their level, less than that "
                                     "of the level after the next."),
                      QStringLiteral("X"))},
         {QStringLiteral("NAME")},
         runAdd},
        {QStringLiteral("rename"),
         QStringLiteral("A character takes a new name."),
         QStringLiteral("NAME NEW"),
         {},
         {QStringLiteral("NAME"), QStringLiteral("NEW")},
         runRename},
        {QStringLiteral("leave"),
         QStringLiteral("A character leaves the party, keeping their XP; they share nothing "
                        "until they return."),
         QStringLiteral("NAME"),
         {},
         {QStringLiteral("NAME")},
         runLeave},
        {QStringLiteral("return"),
         QStringLiteral("A character who left comes back."),
         QStringLiteral("NAME"),
         {},
         {QStringLiteral("NAME")},
         runReturn},
        {QStringLiteral("award"),
         QStringLiteral("Records the award for an encounter. Under d20, each sharer's share "
                        "comes from the table at their own level, as brackenfold award --levels "
                        "gives it. Under Pathfinder's rules (settings --rules pathfinder), each "
                        "creature is worth a fixed award by its Challenge Rating, whatever the "
                        "level, and the sharers divide the total alike; a group 10 or more CRs "
                        "below their average party level gives nothing, and the encounter is "
                        "rated by its CR in place of the Encounter Level."),
         QStringLiteral("(--cr CR [--creatures K] | --group CRxCOUNT... | --plan NAME) "
                        "[--only NAME... | --without NAME...] [--note TEXT]"),
         {valueOption(
              QStringLiteral("cr"),
              QStringLiteral("The creatures' Challenge Rating, as the campaign's "
                             "rules know them: under d20, %1; under Pathfinder, %2.")
                  .arg(ratingsText(award::Rules::D20), ratingsText(award::Rules::Pathfinder)),
              QStringLiteral("CR")),
          valueOption(QStringLiteral("creatures"),
                      QStringLiteral("How many creatures, 1 to %1; one if not given.")
                          .arg(award::mostCreatures),
                      QStringLiteral("K")),
          valueOption(QStringLiteral("group"),
                      QStringLiteral("COUNT creatures of Challenge Rating CR, such as 12x2 or "
                                     "1/2x4; give one for each kind of creature."),
                      QStringLiteral("CRxCOUNT")),
          valueOption(QStringLiteral("plan"),
                      QStringLiteral("The plan kept under this name (plan add): its creatures "
                                     "are the award's, with their names, and it is fought from "
                                     "then on, until the award is undone. The award's note is "
                                     "the plan's name unless --note gives one."),
                      QStringLiteral("NAME")),
          only, without, noteOption()},
         {},
         runAward},
        {QStringLiteral("plan"),
         QStringLiteral("Without a word, plans an encounter for the party at a difficulty, as "
                        "brackenfold plan does: its budget, how the creatures rate, the treasure "
                        "and each character's share. plan add keeps a plan in the campaign under "
                        "a name of its own, under the campaign's rules; plan list lists the plans "
                        "and whether each was fought; plan show works a plan out for the party as "
                        "it is now; plan remove takes one away. Keeping and removing plans are no "
                        "entries of the log: undo and redo walk the party's history, and award "
                        "--plan NAME fights a plan; undoing that award reopens it."),
         QStringLiteral("[add NAME | list | show NAME | remove NAME] [--creature NAME[:COUNT]...] "
                        "[--group CRxCOUNT...] [--difficulty DIFFICULTY] [--note TEXT] "
                        "[--rules d20|pathfinder] [--track slow|medium|fast] [--json]"),
         planOptions() +
             QList<QCommandLineOption>{valueOption(
                 QStringLiteral("note"),
                 QStringLiteral("With plan add: what to remember of it, kept with the plan."),
                 QStringLiteral("TEXT"))},
         {QStringLiteral("ACTION"), QStringLiteral("NAME")},
         runLedgerPlan},
        {QStringLiteral("grant"),
         QStringLiteral("Ad-hoc or story XP with a reason: XP to each of them, or with --split "
                        "divided among them. XP may be negative, as a penalty; no total goes "
                        "below 0."),
         QStringLiteral("(XP | --story) (--to NAME... | --party) [--split] --note TEXT"),
         {valueOption(QStringLiteral("to"),
                      QStringLiteral("This character gets it; repeat for each of them."),
                      QStringLiteral("NAME")),
          flag(QStringLiteral("party"), QStringLiteral("Everyone in the party gets it.")),
          flag(QStringLiteral("split"),
               QStringLiteral("Divide XP among them (truncated) instead of giving it to each.")),
          flag(QStringLiteral("story"),
               QStringLiteral("Pathfinder only, instead of XP: a story award, twice the Total XP "
                              "of a CR equal to their average party level, divided among them "
                              "as an award is.")),
          noteOption()},
         {QStringLiteral("XP")},
         runGrant},
        {QStringLiteral("level-up"),
         QStringLiteral("Raises a character's level by one when their XP makes them ready; "
                        "never past 20."),
         QStringLiteral("NAME [--anyway]"),
         {flag(QStringLiteral("anyway"),
               QStringLiteral("Level up even when not ready (milestone play)."))},
         {QStringLiteral("NAME")},
         runLevelUp},
        {QStringLiteral("log"),
         QStringLiteral("Every entry in order: its number, time (UTC), kind, note and shares; "
                        "undone entries are marked."),
         QStringLiteral("[--json]"),
         {jsonOption()},
         {},
         runLog},
        {QStringLiteral("undo"),
         QStringLiteral("Undoes the last entry not yet undone. It stays in the log, marked."),
         QString(),
         {},
         {},
         runUndo},
        {QStringLiteral("redo"),
         QStringLiteral("Restores the entry undone last, unless a new entry came since."),
         QString(),
         {},
         {},
         runRedo},
        {QStringLiteral("export"),
         QStringLiteral("The whole campaign: CSV (one row per share) for a spreadsheet, JSON as "
                        "log --json, Markdown (the party, then the log) for a forum or a chat."),
         QStringLiteral("--format csv|json|markdown"),
         {valueOption(QStringLiteral("format"), QStringLiteral("csv, json or markdown."),
                      QStringLiteral("FORMAT"))},
         {},
         runExport},
        {QStringLiteral("settings"),
         QStringLiteral("Shows the campaign's settings, or changes them from the next entry "
                        "on; entries already made keep what they gave."),
         QStringLiteral("[--rules d20|pathfinder [--track slow|medium|fast]] "
                        "[--one-level-at-a-time on|off]"),
         {valueOption(QStringLiteral("rules"),
                      QStringLiteral("d20 (the award table; a new campaign's) or pathfinder "
                                     "(Total XP by Challenge Rating). One level at a time "
                                     "follows: on under d20, off under Pathfinder, unless "
                                     "given."),
                      QStringLiteral("RULES")),
          valueOption(QStringLiteral("track"),
                      QStringLiteral("Pathfinder's advancement: slow, medium (unless named) or "
                                     "fast."),
                      QStringLiteral("TRACK")),
          valueOption(QStringLiteral("one-level-at-a-time"),
                      QStringLiteral("on: a share that would take a character to or past the XP "
                                     "of their level + 2 stops 1 XP short of it, the rest "
                                     "withheld; off: no limit."),
                      QStringLiteral("on|off"))},
         {},
         runSettings},
    };
}

// The help's lines end by the 80th column of a terminal.
constexpr qsizetype helpWidth = 80;

// Where a line of help may break: between words, and in a usage only between its parts, each
// group in brackets or parentheses kept whole.
QStringList breakablePieces(QStringView text, bool keepGroups) {
    // A space outside any group ends a piece; runs of spaces make no empty pieces. With
    // keepGroups, brackets and parentheses nest, so "(--cr CR [--creatures K] | --plan NAME)"
    // stays one piece, and a closer with nothing open does not push the depth below 0.
    QStringList pieces;
    QString piece;
    int depth = 0;
    for (const QChar c : text) {
        if (c == u' ' && depth == 0) {
            if (!piece.isEmpty())
                pieces.append(piece);
            piece.clear();
            continue;
        }
        if (keepGroups && (c == u'(' || c == u'['))
            ++depth;
        else if (keepGroups && (c == u')' || c == u']') && depth > 0)
            --depth;
        piece += c;
    }
    if (!piece.isEmpty())
        pieces.append(piece);
    return pieces;
}

// The text in lines that end by helpWidth, the first starting at column start and the others
// indented to column indent.
QString wrapped(QStringView text, qsizetype start, qsizetype indent, bool keepGroups = false) {
    // A piece goes to a new line when one space and the piece would pass column helpWidth. The
    // first piece of a line is always written there, so a piece wider than the line stays whole
    // and runs past it. Columns count UTF-16 code units.
    QString lines;
    qsizetype column = start;
    bool lineStarted = false;
    for (const QString &piece : breakablePieces(text, keepGroups)) {
        if (lineStarted && column + 1 + piece.size() > helpWidth) {
            lines += u'\n' + QString(indent, u' ');
            column = indent;
            lineStarted = false;
        }
        if (lineStarted) {
            lines += u' ';
            ++column;
        }
        lines += piece;
        column += piece.size();
        lineStarted = true;
    }
    return lines;
}

// A list of the help, a term and what it is on each row, the second column lined up after the
// longest term and wrapped there.
QString helpList(const QList<std::pair<QString, QString>> &rows, bool usages) {
    // With a widest term of 15, column is 19: each text starts there and its wrapped lines are
    // indented to it.
    qsizetype width = 0;
    for (const auto &[term, text] : rows)
        width = std::max(width, term.size());
    const qsizetype column = 2 + width + 2;
    QString list;
    for (const auto &[term, text] : rows) {
        // A row without text ends at its term, without the padding after it.
        list += text.isEmpty()
                    ? QStringLiteral("  %1\n").arg(term)
                    : QStringLiteral("  %1  %2\n")
                          .arg(term.leftJustified(width), wrapped(text, column, column, usages));
    }
    return list;
}

// Later lines are indented to the length of "Usage: ", 7, lining up under the first word after it;
// groups are kept whole.
QString usageLine(const Command &command) {
    QString line = QStringLiteral("Usage: brackenfold ledger [--campaign FILE] ") + command.name;
    if (!command.usage.isEmpty())
        line += u' ' + command.usage;
    return wrapped(line, 0, QStringView(u"Usage: ").size(), true);
}

// The commands are listed with their usages, kept whole by group; the summaries are in each
// command's own help.
QString ledgerHelp(const QList<Command> &list) {
    QString text =
        QStringLiteral("Usage: brackenfold ledger [--campaign FILE] [COMMAND] [OPTIONS]\n\n") +
        wrapped(QStringLiteral("The party ledger: named characters, every award and grant kept in "
                               "a campaign file, running totals and the next level. The campaign "
                               "is FILE, else the file that the environment variable "
                               "BRACKENFOLD_CAMPAIGN names, else campaign.brackenfold in the "
                               "user's data folder; the first change creates it. Without a "
                               "command, the options are show's."),
                0, 0) +
        QStringLiteral("\n\nCommands:\n");
    QList<std::pair<QString, QString>> commands;
    for (const Command &command : list)
        commands.append({command.name, command.usage});
    text += helpList(commands, true);
    text += QStringLiteral("\nOptions:\n") +
            helpList({{QStringLiteral("--campaign FILE"),
                       QStringLiteral("The campaign file, on any command.")},
                      {QStringLiteral("-h, --help"),
                       QStringLiteral("Print this help, or with a command that command's help.")}},
                     false) +
            QStringLiteral("\nbrackenfold ledger COMMAND --help describes each command.\n");
    return text;
}

// --campaign and --help are added to the command's options; each is shown by its first name and
// value name.
QString commandHelp(const Command &command) {
    QList<QCommandLineOption> options = command.options;
    options.append(valueOption(QStringLiteral("campaign"),
                               QStringLiteral("The campaign file (default: $BRACKENFOLD_CAMPAIGN, "
                                              "else campaign.brackenfold in the data folder)."),
                               QStringLiteral("FILE")));
    options.append(flag(QStringLiteral("help"), QStringLiteral("Print this help and end.")));
    QList<std::pair<QString, QString>> rows;
    for (const QCommandLineOption &option : std::as_const(options)) {
        QString name = QStringLiteral("--") + option.names().constFirst();
        if (!option.valueName().isEmpty())
            name += u' ' + option.valueName();
        rows.append({name, option.description()});
    }
    return usageLine(command) + QStringLiteral("\n\n") + wrapped(command.summary, 0, 0) +
           QStringLiteral("\n\nOptions:\n") + helpList(rows, false);
}

// A whole number with a sign, taken as a value and never as an option: grant -500.
bool isSignedNumber(const QString &word) {
    // The sign is required: "-500" and "+20" match, "500" does not, and an unsigned number is an
    // ordinary positional word anyway. The expression is built once, on the first call.
    static const QRegularExpression number(QStringLiteral("^[-+][0-9]+$"));
    return number.match(word).hasMatch();
}

// Whether the word is an option of the command that takes the next word as its value.
bool takesValue(const Command &command, QStringView word) {
    // "--note=x" holds its value already, and a word without a dash is no option. All leading
    // dashes are dropped, so -note counts as --note; --campaign always takes a value.
    if (!word.startsWith(u'-') || word.contains(u'='))
        return false;
    while (word.startsWith(u'-'))
        word = word.mid(1);
    return word == u"campaign" ||
           std::ranges::any_of(command.options, [word](const QCommandLineOption &option) {
               return !option.valueName().isEmpty() && option.names().constFirst() == word;
           });
}

int ledgerCommand(const QStringList &arguments, QTextStream &out, const QList<Command> &list,
                  QString *helpCommand) {
    QString path;
    bool campaignGiven = false;
    qsizetype at = 0;
    bool commandLeftOut = false;
    // Options before the command: the campaign and the help, or with no command after them,
    // show's own.
    for (; at < arguments.size() && arguments.at(at).startsWith(u'-'); ++at) {
        const QString &word = arguments.at(at);
        // The next word is the value of --campaign, so it is checked with it and named by that
        // option when it is not valid UTF-8.
        const bool campaignNext = word == u"--campaign" || word == u"-campaign";
        const QString invalid =
            invalidArgumentRole(arguments.mid(at, campaignNext ? 2 : 1),
                                [campaignNext](QStringView) { return campaignNext; }, {});
        if (!invalid.isEmpty())
            throw BadLedgerArgument{invalid + QStringLiteral(": not valid UTF-8")};
        // A second --campaign before the command, in either form, is refused here; one before and
        // one after is caught by refuseRepeatedOptions.
        if (campaignGiven && (word == u"--campaign" || word == u"-campaign" ||
                              word.startsWith(QStringLiteral("--campaign="))))
            throw BadLedgerArgument{QStringLiteral("--campaign: given more than once")};
        if (word == u"--campaign" || word == u"-campaign") {
            // --campaign as the last word has no value to take.
            if (at + 1 == arguments.size())
                throw BadLedgerArgument{
                    QStringLiteral("--campaign needs a value: --campaign FILE")};
            path = arguments.at(++at);
            campaignGiven = true;
        } else if (word.startsWith(QStringLiteral("--campaign="))) {
            path = word.mid(QStringLiteral("--campaign=").size());
            campaignGiven = true;
        } else if (word == u"--help" || word == u"-h" || word == u"-help") {
            out << ledgerHelp(list);
            return 0;
        } else if (std::ranges::any_of(arguments.sliced(at + 1), [&](const QString &later) {
                       return std::ranges::find(list, later, &Command::name) != list.end();
                   })) {
            throw BadLedgerArgument{shownText(word) +
                                    QStringLiteral(": unknown option; a command comes "
                                                   "first, as in brackenfold ledger show")};
        } else {
            commandLeftOut = true;
            break;
        }
    }
    // show when nothing follows the options or an option was left to it.
    const QString name =
        at < arguments.size() && !commandLeftOut ? arguments.at(at) : QStringLiteral("show");
    if (!isValidArgument(name))
        throw BadLedgerArgument{QStringLiteral("COMMAND: not valid UTF-8")};
    const auto command = std::ranges::find(list, name, &Command::name);
    if (command == list.end()) {
        QStringList names;
        for (const Command &known : list)
            names.append(known.name);
        throw BadLedgerArgument{shownText(name) +
                                QStringLiteral(": unknown command; the commands are ") +
                                names.join(QStringLiteral(", "))};
    }
    *helpCommand = command->name;

    // When the command was left out, the option that stopped the loop is kept among the words to
    // parse.
    QStringList rest = arguments.mid(commandLeftOut ? at : at + 1);
    QStringList signedNumbers;
    // Values of options are left alone: --note -3 is a note.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString &word = rest.at(i);
        const bool optionValue = i > 0 && takesValue(*command, rest.at(i - 1));
        if (!optionValue && isSignedNumber(word) && command->positionals.contains(u"XP")) {
            signedNumbers.append(word);
            // The decrement makes the loop look again at the index the next word has moved into.
            rest.removeAt(i--);
        }
    }

    // Positional roles start after those the set-aside numbers fill, so an invalid word is named
    // by the role it takes.
    const QString invalid = invalidArgumentRole(
        rest, [&](QStringView option) { return takesValue(*command, option); },
        command->positionals.mid(signedNumbers.size()));
    if (!invalid.isEmpty())
        throw BadLedgerArgument{invalid + QStringLiteral(": not valid UTF-8")};

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // --campaign is accepted after the command too; -h is added on its own, as help's second name.
    const QList<QCommandLineOption> options =
        command->options + QList<QCommandLineOption>{valueOption(QStringLiteral("campaign"),
                                                                 QString(), QStringLiteral("FILE")),
                                                     flag(QStringLiteral("help"), QString()),
                                                     QCommandLineOption(QStringLiteral("h"))};
    parser.addOptions(options);
    const QStringList parsed = QStringList{QStringLiteral("brackenfold")} + rest;
    if (!parser.parse(parsed)) {
        const ParseProblem problem = parseProblem(parser, options, parsed);
        throw BadLedgerArgument{
            problem.argument + QStringLiteral(": ") +
            (problem.problem.isEmpty() ? QStringLiteral("unknown option") : problem.problem)};
    }
    // --help is seen only after a parse that succeeds, so an unknown option is refused even beside
    // --help.
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("h"))) {
        out << commandHelp(*command);
        return 0;
    }
    // Repeats are refused after --help, so "--help --help" still shows the help.
    refuseRepeatedOptions(parser, campaignGiven);
    if (parser.isSet(QStringLiteral("campaign"))) {
        path = onlyValue(parser, QStringLiteral("campaign"));
        campaignGiven = true;
    }
    // An empty name given on purpose is a mistake, not a wish for the default campaign.
    if (campaignGiven && path.isEmpty())
        throw BadLedgerArgument{QStringLiteral("--campaign: the file name is empty")};
    if (path.isEmpty())
        path = ledger::Campaign::defaultPath();

    // The set-aside numbers come first, so "grant --to NAME -500" still gives -500 as words[0].
    QStringList words = signedNumbers + parser.positionalArguments();
    // A story award is the one grant without XP; the command itself checks it.
    const bool optionalWords = command->name == u"grant" || command->name == u"plan";
    // More words than positionals is always refused, naming the first extra; fewer is refused
    // except for grant and plan, whose functions check their own.
    if (words.size() > command->positionals.size() ||
        (words.size() < command->positionals.size() && !optionalWords)) {
        if (words.size() > command->positionals.size()) {
            throw BadLedgerArgument{shownText(words.at(command->positionals.size())) +
                                    QStringLiteral(": unexpected argument")};
        }
        throw BadLedgerArgument{command->name + QStringLiteral(" needs ") +
                                command->positionals.join(u' ')};
    }
    command->run(parser, words, path, out);
    return 0;
}

// `plan --campaign FILE`: the party the campaign has now.
CampaignParty readCampaignParty(const QString &path) {
    // Campaign errors become PlanProblem with no hint: BadInput stays BadInput, any other kind is
    // Failure.
    try {
        return campaignParty(ledger::Campaign(path, ledger::Campaign::Missing::Refuse));
    } catch (const ledger::Error &error) {
        throw PlanProblem{error.message(),
                          error.kind() == ledger::Error::Kind::BadInput ? BadInput : Failure,
                          false};
    }
}

} // namespace

// arguments[0] is the program's name and [1] the command word, so both commands get the words
// after them.
int runWithCampaign(const QStringList &arguments, QTextStream &out, QTextStream &err) {
    if (arguments.value(1) == u"plan")
        return runPlan(arguments.mid(2), out, err, readCampaignParty);
    return runLedger(arguments.mid(2), out, err);
}

// helpCommand is set once the command is known, so a refusal after that points at "brackenfold
// ledger award --help", and one before it at the ledger's help.
int runLedger(const QStringList &arguments, QTextStream &out, QTextStream &err) {
    const QList<Command> list = commandTable();
    // Held as the UTF-8 it will be written as: a long campaign's log or export is megabytes,
    // and touching twice as much memory cost more than writing it.
    QByteArray output;
    QBuffer device(&output);
    // The buffer is opened for writing before the stream writes to it; nothing reaches out until
    // writeHeldOutput.
    device.open(QIODevice::WriteOnly);
    QTextStream buffer(&device);
    QString helpCommand;
    try {
        ledgerCommand(arguments, buffer, list, &helpCommand);
    } catch (const BadLedgerArgument &bad) {
        // One line, the hint at its end, so that a script reading the first line gets it all.
        err << "brackenfold ledger: " << bad.message << " (see brackenfold ledger "
            << (helpCommand.isEmpty() ? QString() : helpCommand + u' ') << "--help)\n";
        err.flush();
        return BadInput;
    } catch (const ledger::Error &error) {
        err << "brackenfold ledger: " << error.message() << '\n';
        err.flush();
        // A ledger::Error of kind BadInput exits 2 like a bad argument; any other kind exits 1.
        return error.kind() == ledger::Error::Kind::BadInput ? BadInput : Failure;
    }
    // The stream may hold text not yet in output; flushing it first makes output complete before
    // it is written.
    buffer.flush();
    return writeHeldOutput(output, out, err);
}

} // namespace cli
