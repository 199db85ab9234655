/*
 * Reads the tab-separated creature lists into Creature values, and fetches the embedded resources
 * they and the licence come from. parseCreatures walks the text line by line, skipping lines that
 * begin with #, and hands each line to a single LineReader, which splits it into six fields and
 * checks each field. The first bad line stops parsing, and the result gives that line's number and
 * the reason. The reader caches what each rules, rating, type and source field reads as, keyed by
 * views into the text, so the text must outlive it.
 */
#include "creature.h"

#include <QHash>
#include <QResource>

#include <algorithm>
#include <array>

// Outside any namespace, as the macro wants. A static library's resources are registered
// only when something refers to them; this makes the lists' own code that something.
static void registerCreatureResources() {
    Q_INIT_RESOURCE(creature_lists);
}

namespace creatures {

namespace {

constexpr int columns = 6;

QByteArray resource(const QString &path) {
    // The static's initialiser runs only once, so the resources are registered at the first read
    // and never again.
    static const bool registered = (registerCreatureResources(), true);
    Q_UNUSED(registered);
    const QResource data(path);
    // An unknown path yields an empty array rather than an error.
    return data.isValid() ? data.uncompressedData() : QByteArray();
}

// A line's problem, or the creature it holds.
struct ParsedLine {
    Creature creature;
    QString problem;
};

// What the lines repeat (rules, ratings, types, sources) read once: a file of thousands of
// creatures holds a few dozen of each.
class LineReader {
public:
    ParsedLine read(QByteArrayView line) {
        std::array<QByteArrayView, columns> fields;
        qsizetype count = 0;
        // Every field is counted but only the first six are kept, so a line with seven fields
        // reports seven. For "a\tb": field 0 is "a", the tab at 1 moves start to 2, field 1 is
        // "b", no tab follows, and the count ends at 1.
        for (qsizetype start = 0;; ++count) {
            const qsizetype tab = line.indexOf('\t', start);
            if (count < columns)
                fields[count] = line.sliced(start, (tab < 0 ? line.size() : tab) - start);
            if (tab < 0)
                break;
            start = tab + 1;
        }
        // count is the last field's index, so it is one short of the number of fields: "a\tb"
        // gives "2 fields, not 6".
        if (++count != columns)
            return {{}, QStringLiteral("%1 fields, not %2").arg(count).arg(columns)};
        ParsedLine parsed;
        Creature &creature = parsed.creature;
        const std::optional<award::Rules> rules = once(
            knownRules, fields[0], [](const QString &text) { return award::rulesFromName(text); });
        if (!rules)
            return {{}, QStringLiteral("no rules named \"%1\"").arg(QString::fromUtf8(fields[0]))};
        creature.rules = *rules;
        creature.name = QString::fromUtf8(fields[1]);
        const std::optional<award::ChallengeRating> challengeRating =
            once(knownRatings, fields[2],
                 [](const QString &text) { return challengeRatingFromText(text); });
        if (!challengeRating) {
            return {{},
                    QStringLiteral("\"%1\" is not a Challenge Rating")
                        .arg(QString::fromUtf8(fields[2]))};
        }
        creature.challengeRating = *challengeRating;
        // A Pathfinder line must carry a positive XP, and a d20 line must leave that field empty.
        if (creature.rules == award::Rules::Pathfinder) {
            bool ok = false;
            const qint64 xp = fields[3].toLongLong(&ok);
            if (!ok || xp <= 0)
                return {{}, QStringLiteral("a Pathfinder creature without its XP")};
            creature.xp = xp;
        } else if (!fields[3].isEmpty()) {
            return {{}, QStringLiteral("XP for a d20 creature, whose award depends on the level")};
        }
        // Types and sources are kept as written; going through once only shares one QString among
        // lines that spell them alike.
        const auto text = [](const QString &text) {
            return text;
        };
        // Types and sources share one table, so a type and a source with the same text share the
        // same string.
        creature.type = once(knownTexts, fields[4], text);
        creature.source = once(knownTexts, fields[5], text);
        if (creature.name.trimmed().isEmpty() || creature.type.isEmpty() ||
            creature.source.isEmpty())
            return {{}, QStringLiteral("an empty name, type or source")};
        return parsed;
    }

private:
    // The views are into the file's text, which outlives the reader.
    QHash<QByteArrayView, std::optional<award::Rules>> knownRules;
    QHash<QByteArrayView, std::optional<award::ChallengeRating>> knownRatings;
    QHash<QByteArrayView, QString> knownTexts;

    template<typename Value, typename Make>
    static Value once(QHash<QByteArrayView, Value> &known, QByteArrayView field, Make make) {
        auto found = known.constFind(field);
        if (found == known.constEnd())
            found = known.insert(field, make(QString::fromUtf8(field)));
        return *found;
    }
};

} // namespace

std::optional<award::ChallengeRating> challengeRatingFromText(QStringView text) {
    // "1/4" reads as {1, 4}. "1/5" fails because 5 is not a listed denominator, and "1/04" fails
    // because "04" differs from "4".
    if (text.startsWith(u"1/")) {
        bool ok = false;
        const int denominator = text.sliced(2).toInt(&ok);
        if (ok &&
            std::ranges::find(award::fractionDenominators, denominator) !=
                award::fractionDenominators.end() &&
            text.sliced(2) == QString::number(denominator))
            return award::ChallengeRating{1, denominator};
        return std::nullopt;
    }
    bool ok = false;
    const int rating = text.toInt(&ok);
    // Digits only: toInt would take " 5" and "+5".
    if (!ok || rating < 1 || text != QString::number(rating))
        return std::nullopt;
    return award::ChallengeRating{rating, 1};
}

std::strong_ordering compareChallengeRatings(award::ChallengeRating left,
                                             award::ChallengeRating right) {
    // Cross-multiplying compares the fractions exactly: 1/3 against 1/2 gives 1·2 < 1·3, so 1/3 is
    // lower. The products are widened to 64 bits so they cannot overflow.
    return qint64(left.rating) * right.denominator <=> qint64(right.rating) * left.denominator;
}

ParsedCreatures parseCreatures(QByteArrayView text) {
    ParsedCreatures parsed;
    LineReader reader;
    qsizetype number = 0;
    // A last line without a break ends at the end of the text, and a trailing break adds no empty
    // line. An empty line inside the text, though, has one field and fails.
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = text.sliced(start, end - start);
        start = end + 1;
        // Comment lines are counted too, so the reported number matches the file's own line.
        ++number;
        if (line.startsWith('#'))
            continue;
        ParsedLine creature = reader.read(line);
        if (!creature.problem.isEmpty()) {
            parsed.problem = QStringLiteral("line %1: %2").arg(number).arg(creature.problem);
            return parsed;
        }
        parsed.creatures.append(std::move(creature.creature));
    }
    return parsed;
}

QString licenseText() {
    return QString::fromUtf8(resource(QStringLiteral(":/creatures/LICENSE-OGL.txt")));
}

} // namespace creatures
