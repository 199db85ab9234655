/*
 * Finds creatures by typed name. The constructor folds each name into lower-case words and interns
 * them into one vocabulary. For each name it records its word places, the same places sorted, and
 * an order that puts the first word of each comma part first; it also keeps the name's letters end
 * to end for substring search. search() builds a Query and ranks every admitted name as exact,
 * prefix or substring through standingOf; when room is left, it weighs typos per vocabulary word
 * and ranks the rest through standingWithSlips. Each standing is packed into one 64-bit key for
 * sorting. lookUpName first tries onlyNameOf, an exact match by sorted word places, before falling
 * back to search.
 */
#include "catalogue.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <numeric>
#include <utility>

namespace creatures {

namespace {

// A query of more words than this finds only names equal to it or holding it whole.
constexpr int mostQueryWords = 32;
// mostSlips caps the slips summed over all the typed words matched to one name; tooFar marks a
// word that cannot be begun within the slips allowed.
constexpr int mostSlips = 2;
constexpr quint8 tooFar = 0xff;

// Slips allowed in one typed word: none in a word of one or two letters, where any slip
// would answer half the list.
int slipsAllowed(qsizetype length) {
    // For example, "gob" may have 1 slip and "goblinn" 2, while a two-letter word must begin the
    // name's word exactly.
    return length < 3 ? 0 : length < 6 ? 1 : 2;
}

// Straight, typographic and modifier-letter apostrophes are all dropped, so a name folds alike
// whichever one it is typed with.
bool apostrophe(QChar c) {
    return c == u'\'' || c == u'\u2019' || c == u'\u02bc';
}

quint32 allOf(qsizetype words) {
    // Sets bits 0 to words-1, so 3 words give 0b111. At 32 or more the shift would overflow, so
    // every bit is set instead.
    return words >= 32 ? ~0u : (1u << words) - 1;
}

// The fewest slips (a letter wrong, missing, extra, or two neighbours swapped) that turn
// typed into the beginning of word, or tooFar when that is more than most.
quint8 slipsToBegin(QStringView typed, QStringView word, int most) {
    // Only the word's first typed-length-plus-most letters can take part in a beginning: "gobln"
    // with 2 slips is compared against at most 7 letters, plus one column for the empty prefix.
    const qsizetype columns = std::min(word.size(), typed.size() + most) + 1;
    // If the word is shorter than the typed text by more than most, the deletions alone already
    // exceed most.
    if (typed.size() - (columns - 1) > most)
        return tooFar;
    // Each slip puts right at most one typed letter that the word's first letters lack, so
    // a word lacking more of them than that is too far without the table below.
    std::array<qint8, 64> counts{};
    for (qsizetype j = 0; j < columns - 1; ++j)
        ++counts[word[j].unicode() & 63];
    int lacking = 0;
    for (const QChar c : typed)
        lacking += --counts[c.unicode() & 63] < 0;
    if (lacking > most)
        return tooFar;

    // Three rows of the edit distance table: two back, one back, this one.
    std::array<std::array<int, 64>, 3> rows;
    // The rows hold at most 64 columns, so longer spans are treated as too far.
    if (columns > 64)
        return tooFar;
    // This is the table's row 0: reaching j letters of the word from no typed letters takes j
    // insertions.
    for (qsizetype j = 0; j < columns; ++j)
        rows[1][j] = int(j);
    for (qsizetype i = 1; i <= typed.size(); ++i) {
        // The three rows rotate by i modulo 3, so rows i, i-1 and i-2 never overwrite one another.
        auto &row = rows[(i + 1) % 3];
        const auto &above = rows[i % 3];
        const auto &twoAbove = rows[(i + 2) % 3];
        row[0] = int(i);
        int best = row[0];
        for (qsizetype j = 1; j < columns; ++j) {
            const int substitution = typed[i - 1] == word[j - 1] ? 0 : 1;
            // Deletion, insertion and substitution as in Levenshtein distance; the next lines add
            // swapping two neighbouring letters.
            int cost = std::min({above[j] + 1, row[j - 1] + 1, above[j - 1] + substitution});
            if (i > 1 && j > 1 && typed[i - 1] == word[j - 2] && typed[i - 2] == word[j - 1])
                cost = std::min(cost, twoAbove[j - 2] + 1);
            row[j] = cost;
            best = std::min(best, cost);
        }
        // Every later row only grows from this one.
        if (best > most)
            return tooFar;
    }
    const auto &last = rows[(typed.size() + 1) % 3];
    // Taking the minimum across the last row, not its final cell, is what lets the typed text
    // match only a beginning: "trol" against "trollhound" scores 0 at column 4.
    const int slips = *std::min_element(last.begin(), last.begin() + columns);
    return slips > most ? tooFar : quint8(slips);
}

// One way of giving each typed word a word of the name of its own: the name's word for
// each typed word, and the slips in all.
struct Assignment {
    QVarLengthArray<qsizetype, 8> places;
    int slips = 0;
};

// The assignment with the fewest slips, so that among equals the first word typed takes a
// word that begins a part of the name when it can; cost(i, j) is the slips for typed word i
// to begin the name's word j, allowed(i) the most it may have.
template<typename Cost, typename Allowed>
std::optional<Assignment> bestAssignment(qsizetype typed, std::span<const qint32> firstWordOrder,
                                         Cost cost, Allowed allowed, int mostInAll) {
    // The used bitmask can only track the first 64 words of a name.
    const qsizetype named = std::min<qsizetype>(qsizetype(firstWordOrder.size()), 64);
    std::optional<Assignment> best;
    Assignment current;
    quint64 used = 0;
    // A depth-first search: typed word i tries each unused word of the name. A branch is pruned
    // once its slips could not beat the best found so far, or would exceed mostInAll before any
    // assignment is found.
    auto place = [&](auto &self, qsizetype i) -> void {
        if (i == typed) {
            best = current;
            return;
        }
        for (qsizetype k = 0; k < named; ++k) {
            // The first typed word tries the name's words in firstWordOrder, so part-opening words
            // come first. Because a later find must be strictly better, an opener keeps its place
            // among assignments with equal totals.
            const qsizetype j = i == 0 ? firstWordOrder[std::size_t(k)] : k;
            const int slips = cost(i, j);
            if ((used & (quint64(1) << j)) || slips > allowed(i) ||
                current.slips + slips > (best ? best->slips - 1 : mostInAll))
                continue;
            used |= quint64(1) << j;
            current.places.append(j);
            current.slips += slips;
            self(self, i + 1);
            current.slips -= slips;
            current.places.removeLast();
            used &= ~(quint64(1) << j);
            // Nothing beats zero slips, so the search stops at the first perfect assignment.
            if (best && best->slips == 0)
                return;
        }
    };
    place(place, 0);
    return best;
}

} // namespace

// Folds text into lower-case words of letters and digits separated by single spaces: "Goblin,
// Boss" becomes "goblin boss".
QString foldedForLookup(QStringView text) {
    QString folded;
    folded.reserve(text.size());
    bool spaceDue = false;
    const auto add = [&](QChar c) {
        // A separator only turns into a space before the next kept character, so leading, trailing
        // and repeated separators leave none.
        if (spaceDue && !folded.isEmpty())
            folded += u' ';
        folded += c;
        spaceDue = false;
    };
    // ASCII text takes a fast path; anything else goes through Unicode decomposition and case
    // folding.
    const bool plain = std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x80; });
    if (plain) {
        // The lists' own names: no accents to take off, and case folding is lower case.
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9'))
                add(c);
            else if (u >= u'A' && u <= u'Z')
                add(QChar(u + (u'a' - u'A')));
            else if (u != u'\'')
                spaceDue = true;
        }
        return folded;
    }
    // Accents are marks of their own once decomposed.
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    for (const QChar c : decomposed) {
        if (c.category() == QChar::Mark_NonSpacing || apostrophe(c))
            continue;
        if (c.isLetterOrNumber())
            add(c);
        else
            spaceDue = true;
    }
    // Case folding runs on the whole result after the letters have been chosen, and it may change
    // the length: a German sharp s folds to "ss".
    return folded.toCaseFolded();
}

bool Filter::admits(const Creature &creature) const {
    return admits(creature.rules, creature.challengeRating);
}

// Each bound is optional, and an unset one admits every value. The rating bounds are inclusive at
// both ends.
bool Filter::admits(award::Rules creatureRules, award::ChallengeRating challengeRating) const {
    if (rules && creatureRules != *rules)
        return false;
    if (lowest && compareChallengeRatings(challengeRating, *lowest) < 0)
        return false;
    return !highest || compareChallengeRatings(challengeRating, *highest) <= 0;
}

struct Catalogue::Query {
    QStringList words;
    // The words' places in the vocabulary, sorted, when every one is there: a name with
    // exactly these words is the name typed.
    std::optional<QList<qint32>> sortedWords;
    // The typed words joined with no spaces, to be looked for in the catalogue's letters, which
    // hold each name's words the same way.
    QString squashed;
    // For each word of the vocabulary, which typed words begin it (bit i for word i); and
    // which begin it but for the slips a word of theirs may have, with, for each typed
    // word, those slips or tooFar. The last two only when a lookup comes to slips.
    QList<quint32> beginnings;
    QList<quint32> nearBeginnings;
    QList<quint8> slips;
};

// Where a name stands among the answers, as one number to sort by: its kind, then fewest
// slips, then the first word typed beginning a part of the name, then more words typed whole
// (a troll before a trollhound), then where the text begins within it, then fewest words,
// then the order of names.
struct Catalogue::Standing {
    qsizetype index = 0;
    MatchKind kind = MatchKind::Exact;
    int slips = 0;
    bool leading = false;
    qsizetype wholeWords = 0;
    qsizetype position = 0;

    // leading is set when the first typed word took a word that opens a comma part of the name;
    // wholeWords counts typed words equal to the whole word they took.
    void take(const Assignment &assignment, const Catalogue &catalogue, const Query &query) {
        const creatures::index::Name &name = catalogue.tables.names.at(index);
        slips = assignment.slips;
        const auto parts = catalogue.firstWordOrderOf(name).first(std::size_t(name.parts));
        leading = std::ranges::find(parts, assignment.places.value(0)) != parts.end();
        const std::span<const qint32> words = catalogue.wordsOf(name);
        for (qsizetype i = 0; i < assignment.places.size(); ++i) {
            wholeWords +=
                query.words.at(i) == catalogue.word(words[std::size_t(assignment.places.at(i))]);
        }
    }

    // Packs the fields from high to low: kind from bit 46 up, 2 bits of slips, 1 of leading, 5 of
    // 31 minus wholeWords (so more whole words sort first), 8 of position, 6 of word count and 24
    // of name order. Each field is clamped so it cannot spill into the next. When byName is set,
    // the word count is left out.
    quint64 key(const creatures::index::Name &name, bool byName) const {
        const auto capped = [](qsizetype value, int bits) {
            return quint64(std::clamp<qsizetype>(value, 0, (qsizetype(1) << bits) - 1));
        };
        quint64 key = quint64(kind);
        key = key << 2 | capped(slips, 2);
        key = key << 1 | (leading ? 0 : 1);
        key = key << 5 | capped(31 - wholeWords, 5);
        key = key << 8 | capped(position, 8);
        key = key << 6 | (byName ? 0 : capped(name.wordCount, 6));
        return key << 24 | capped(name.nameOrder, 24);
    }
};

// Each name is split at commas into parts, and each part's folded words are interned into the
// vocabulary, numbered in the order they are first seen.
Catalogue::Catalogue(QList<Creature> creatures)
    : all(std::move(creatures)) {
    tables.names.reserve(all.size());
    QHash<QString, qint32> places;
    QStringList sortKeys;
    for (const Creature &creature : std::as_const(all)) {
        index::Name name;
        QList<qint32> words;
        QList<qint32> firstWordOrder;
        QList<qint32> others;
        QString sortKey;
        // lettersAt marks where this name's joined words start in letters. A newline closes each
        // name, so a substring cannot run from one name into the next.
        name.lettersAt = qint32(tables.letters.size());
        for (const QStringView part : QStringView(creature.name).tokenize(u',')) {
            bool first = true;
            for (const QString &word : foldedForLookup(part).split(u' ', Qt::SkipEmptyParts)) {
                auto found = places.constFind(word);
                if (found == places.constEnd()) {
                    found = places.insert(word, qint32(tables.vocabularyStarts.size()));
                    tables.vocabularyStarts.append(qint32(tables.vocabulary.size()));
                    tables.vocabulary += word;
                }
                (first ? firstWordOrder : others).append(qint32(words.size()));
                first = false;
                words.append(*found);
                tables.letters += word;
                if (!sortKey.isEmpty())
                    sortKey += u' ';
                sortKey += word;
            }
        }
        tables.letters += u'\n';
        name.wordsAt = qint32(tables.words.size());
        name.wordCount = quint16(words.size());
        name.parts = quint16(firstWordOrder.size());
        name.rules = quint8(creature.rules);
        name.rating = quint8(creature.challengeRating.rating);
        name.denominator = quint8(creature.challengeRating.denominator);
        QList<qint32> sortedWords = words;
        std::ranges::sort(sortedWords);
        // Each name takes 3 × wordCount entries: its vocabulary places in order, the same places
        // sorted, then positions with the part openers first. wordsOf, sortedWordsOf and
        // firstWordOrderOf each read one of these slices.
        tables.words += words;
        tables.words += sortedWords;
        tables.words += firstWordOrder + others;
        tables.names.append(name);
        sortKeys.append(sortKey);
    }
    const qsizetype vocabularySize = tables.vocabularyStarts.size();
    // A closing start lets word(place) take each word's length as the next start minus its own,
    // the last word included.
    tables.vocabularyStarts.append(qint32(tables.vocabulary.size()));
    tables.vocabularyByText.resize(vocabularySize);
    std::iota(tables.vocabularyByText.begin(), tables.vocabularyByText.end(), 0);
    // vocabularyByText lists places sorted by their text, for the binary search in placeOf.
    std::ranges::sort(tables.vocabularyByText, [this](qint32 left, qint32 right) {
        return word(left).compare(word(right)) < 0;
    });

    QList<int> order(all.size());
    std::iota(order.begin(), order.end(), 0);
    // nameOrder ranks names by folded text, then by rules, challenge rating and source, so names
    // that look alike keep a fixed order among the answers.
    std::ranges::sort(order, [&](int left, int right) {
        if (const int byName = sortKeys.at(left).compare(sortKeys.at(right)))
            return byName < 0;
        const Creature &leftCreature = all.at(left);
        const Creature &rightCreature = all.at(right);
        if (leftCreature.rules != rightCreature.rules)
            return leftCreature.rules < rightCreature.rules;
        if (const auto byRating = compareChallengeRatings(leftCreature.challengeRating,
                                                          rightCreature.challengeRating);
            byRating != 0)
            return byRating < 0;
        return leftCreature.source < rightCreature.source;
    });
    for (qsizetype place = 0; place < order.size(); ++place)
        tables.names[order.at(place)].nameOrder = qint32(place);
}

const QList<Creature> &Catalogue::creatures() const {
    // A catalogue that builds its creatures on demand reads them through the callbacks; one built
    // from a list reads that list.
    return madeCreatures ? madeCreatures() : all;
}

const Creature &Catalogue::creatureAt(qsizetype index) const {
    return madeCreature ? madeCreature(index) : all.at(index);
}

bool Catalogue::admitsAt(const Filter &filter, qsizetype index) const {
    const creatures::index::Name &name = tables.names.at(index);
    // Rules and rating are read from the compact table, so filtering never needs the creature to
    // be built.
    return filter.admits(award::Rules(name.rules), {name.rating, name.denominator});
}

std::span<const qint32> Catalogue::wordsOf(const index::Name &name) const {
    return {tables.words.constData() + name.wordsAt, std::size_t(name.wordCount)};
}

std::span<const qint32> Catalogue::sortedWordsOf(const index::Name &name) const {
    return {tables.words.constData() + name.wordsAt + name.wordCount, std::size_t(name.wordCount)};
}

std::span<const qint32> Catalogue::firstWordOrderOf(const index::Name &name) const {
    return {tables.words.constData() + name.wordsAt + 2 * name.wordCount,
            std::size_t(name.wordCount)};
}

QStringView Catalogue::word(qint32 place) const {
    const qint32 start = tables.vocabularyStarts.at(place);
    // A view into vocabulary, valid as long as this catalogue's tables are.
    return QStringView(tables.vocabulary)
        .sliced(start, tables.vocabularyStarts.at(place + 1) - start);
}

std::optional<qint32> Catalogue::placeOf(QStringView text) const {
    const auto found = std::lower_bound(
        tables.vocabularyByText.begin(), tables.vocabularyByText.end(), text,
        [this](qint32 place, QStringView text) { return word(place).compare(text) < 0; });
    // lower_bound finds the first word not less than text; only an equal word is a vocabulary
    // word.
    if (found == tables.vocabularyByText.end() || word(*found) != text)
        return std::nullopt;
    return *found;
}

Catalogue::Query Catalogue::queryFor(QStringView text) const {
    Query query;
    query.words = foldedForLookup(text).split(u' ', Qt::SkipEmptyParts);
    query.squashed = query.words.join(QString());
    QList<qint32> places;
    for (const QString &typed : std::as_const(query.words)) {
        const std::optional<qint32> place = placeOf(typed);
        // The loop stops at the first unknown word; sortedWords then stays unset, so no name can
        // be an exact match.
        if (!place)
            break;
        places.append(*place);
    }
    if (places.size() == query.words.size()) {
        std::ranges::sort(places);
        query.sortedWords = places;
    }
    const qsizetype vocabularySize = tables.vocabularyByText.size();
    query.beginnings.resize(vocabularySize);
    // Beyond 32 words the bits would not fit a quint32, so beginnings stay all zero and only exact
    // and substring answers remain.
    if (query.words.size() <= mostQueryWords) {
        for (qint32 v = 0; v < vocabularySize; ++v) {
            quint32 bits = 0;
            const QStringView known = word(v);
            for (qsizetype i = 0; i < query.words.size(); ++i) {
                // Bit i is set when typed word i is a prefix of vocabulary word v: "gob" sets its
                // bit on "goblin" and on "gob" itself.
                if (known.startsWith(query.words.at(i)))
                    bits |= 1u << i;
            }
            query.beginnings[v] = bits;
        }
    }
    return query;
}

void Catalogue::weighSlips(Query &query) const {
    const qsizetype typed = query.words.size();
    const qsizetype vocabularySize = tables.vocabularyByText.size();
    // slips is a vocabularySize by typed table, and row v holds each typed word's slips to begin
    // word v.
    query.slips.fill(tooFar, vocabularySize * typed);
    query.nearBeginnings.fill(0, vocabularySize);
    for (qint32 v = 0; v < vocabularySize; ++v) {
        for (qsizetype i = 0; i < typed; ++i) {
            const int allowed = slipsAllowed(query.words.at(i).size());
            quint8 slips = tooFar;
            // An exact beginning costs nothing. Words too short to be allowed any slips skip the
            // distance work.
            if (query.beginnings.at(v) & (1u << i))
                slips = 0;
            else if (allowed > 0)
                slips = slipsToBegin(query.words.at(i), word(v), allowed);
            if (slips != tooFar) {
                query.slips[v * typed + i] = slips;
                query.nearBeginnings[v] |= 1u << i;
            }
        }
    }
}

std::optional<Catalogue::Standing> Catalogue::standingOf(qsizetype index, const Query &query,
                                                         qsizetype substringAt) const {
    const creatures::index::Name &name = tables.names.at(index);
    const std::span<const qint32> words = wordsOf(name);
    // The same vocabulary words in any order give an exact match: "dragon red" matches "Red
    // Dragon".
    if (query.sortedWords && std::ranges::equal(*query.sortedWords, sortedWordsOf(name)))
        return Standing{index, MatchKind::Exact};
    const qsizetype typed = query.words.size();
    // Each typed word needs a name word of its own, so a name needs at least as many words as were
    // typed.
    if (typed <= mostQueryWords && typed <= name.wordCount) {
        quint32 covered = 0;
        // The OR over the name's words is a quick necessary check: if some typed word begins none
        // of them, no assignment exists.
        for (const qint32 place : words)
            covered |= query.beginnings.at(place);
        const auto found =
            covered != allOf(typed)
                ? std::nullopt
                : bestAssignment(
                      typed, firstWordOrderOf(name),
                      [&](qsizetype i, qsizetype j) {
                          // Cost is 0 where the typed word begins the name's word and 1 otherwise.
                          // With none allowed per word and 0 in all, only perfect assignments get
                          // through.
                          return query.beginnings.at(words[std::size_t(j)]) & (1u << i) ? 0 : 1;
                      },
                      [](qsizetype) { return 0; }, 0);
        if (found) {
            Standing standing{index, MatchKind::Prefix};
            standing.take(*found, *this, query);
            return standing;
        }
    }
    // A name that fails the prefix test is still answered when the squashed text occurs in its
    // letters.
    if (substringAt >= 0) {
        Standing standing{index, MatchKind::Substring};
        standing.position = substringAt;
        return standing;
    }
    return std::nullopt;
}

std::optional<Catalogue::Standing> Catalogue::standingWithSlips(qsizetype index,
                                                                const Query &query) const {
    const creatures::index::Name &name = tables.names.at(index);
    const std::span<const qint32> words = wordsOf(name);
    const qsizetype typed = query.words.size();
    if (typed > name.wordCount)
        return std::nullopt;
    quint32 covered = 0;
    for (const qint32 place : words)
        covered |= query.nearBeginnings.at(place);
    if (covered != allOf(typed))
        return std::nullopt;
    // Per-word allowances come from slipsAllowed and the total is capped at mostSlips. Two
    // four-letter words with one slip each fit; three such slips do not.
    const auto found = bestAssignment(
        typed, firstWordOrderOf(name),
        [&](qsizetype i, qsizetype j) {
            return int(query.slips.at(words[std::size_t(j)] * typed + i));
        },
        [&](qsizetype i) { return slipsAllowed(query.words.at(i).size()); }, mostSlips);
    if (!found)
        return std::nullopt;
    Standing standing{index, MatchKind::Typo};
    standing.take(*found, *this, query);
    return standing;
}

QList<Match> Catalogue::search(QStringView text, const Filter &filter, qsizetype limit,
                               Slips slips) const {
    Query query = queryFor(text);
    // With no words typed, every admitted name is answered, ranked by name order alone.
    const bool byName = query.words.isEmpty();
    QList<std::pair<quint64, qsizetype>> standings;
    const auto stand = [&](const Standing &standing) {
        standings.append({standing.key(tables.names.at(standing.index), byName), standing.index});
    };
    if (byName) {
        for (qsizetype index = 0; index < size(); ++index) {
            if (admitsAt(filter, index))
                stand(Standing{index, MatchKind::Exact});
        }
    } else {
        // Where the text first begins within each name, found in one pass over all of them.
        const QList<creatures::index::Name> &names = tables.names;
        QList<qsizetype> substringAt(size(), -1);
        // Each hit is mapped to its name by binary search on lettersAt: with lettersAt 0, 7 and
        // 15, a hit at 9 gives name 1 at position 2. Searching resumes at the next name's start,
        // so only the first hit in each name counts.
        for (qsizetype from = tables.letters.indexOf(query.squashed); from >= 0;) {
            const qsizetype index =
                std::ranges::upper_bound(names, from, {}, &creatures::index::Name::lettersAt) -
                names.begin() - 1;
            substringAt[index] = from - names.at(index).lettersAt;
            from = index + 1 < names.size()
                       ? tables.letters.indexOf(query.squashed, names.at(index + 1).lettersAt)
                       : -1;
        }
        QList<bool> answered(size(), false);
        for (qsizetype index = 0; index < size(); ++index) {
            if (!admitsAt(filter, index))
                continue;
            if (const auto standing = standingOf(index, query, substringAt.at(index))) {
                stand(*standing);
                answered[index] = true;
            }
        }
        // Names with slips only when the better answers leave room for them.
        const bool room = slips == Slips::WhereThereIsRoom ? limit < 0 || standings.size() < limit
                                                           : standings.isEmpty();
        // WhereThereIsRoom weighs slips while the limit is not yet reached; otherwise slips are
        // weighed only when nothing else was found.
        if (query.words.size() <= mostQueryWords && room) {
            weighSlips(query);
            for (qsizetype index = 0; index < size(); ++index) {
                // Names already answered without slips are skipped, so no name appears twice.
                if (answered.at(index) || !admitsAt(filter, index))
                    continue;
                if (const auto standing = standingWithSlips(index, query))
                    stand(*standing);
            }
        }
    }
    // Only the first limit keys need sorting; the rest are cut off.
    if (limit >= 0 && limit < standings.size()) {
        std::partial_sort(standings.begin(), standings.begin() + limit, standings.end());
        standings.resize(limit);
    } else {
        std::sort(standings.begin(), standings.end());
    }
    QList<Match> matches;
    matches.reserve(standings.size());
    for (const auto &[key, index] : std::as_const(standings))
        matches.append({&creatureAt(index), MatchKind(key >> 46)});
    return matches;
}

// Answers only when every typed word is known and exactly one admitted name has the same words in
// any order; none or two such names give no answer.
std::optional<qsizetype> Catalogue::onlyNameOf(QStringView text, const Filter &filter) const {
    QList<qint32> places;
    for (const QString &typed : foldedForLookup(text).split(u' ', Qt::SkipEmptyParts)) {
        const std::optional<qint32> place = placeOf(typed);
        if (!place)
            return std::nullopt;
        places.append(*place);
    }
    // Text with no letters or digits folds to nothing and matches no name.
    if (places.isEmpty())
        return std::nullopt;
    std::ranges::sort(places);
    std::optional<qsizetype> only;
    for (qsizetype index = 0; index < size(); ++index) {
        const creatures::index::Name &name = tables.names.at(index);
        if (name.wordCount != places.size() || !std::ranges::equal(sortedWordsOf(name), places) ||
            !admitsAt(filter, index))
            continue;
        // A second match makes the text ambiguous.
        if (only)
            return std::nullopt;
        only = index;
    }
    return only;
}

NameLookup Catalogue::lookUpName(QStringView name, const Filter &filter, qsizetype limit) const {
    // A name given whole is most often one creature's, found without weighing every other.
    if (limit != 0) {
        // A limit of 0 asks for no answers, so the shortcut is skipped as well.
        if (const std::optional<qsizetype> only = onlyNameOf(name, filter))
            return {&creatureAt(*only), {}};
    }
    const QList<Match> found = search(name, filter, limit);
    NameLookup lookup;
    for (const Match &match : found) {
        if (match.kind == MatchKind::Exact)
            lookup.candidates.append(match.creature);
    }
    // A single exact match becomes the creature; several exact matches stay as candidates with no
    // creature chosen.
    if (lookup.candidates.size() == 1) {
        lookup.creature = lookup.candidates.takeFirst();
        return lookup;
    }
    // With no exact match, every answer becomes a candidate, in ranked order.
    if (lookup.candidates.isEmpty()) {
        for (const Match &match : found)
            lookup.candidates.append(match.creature);
    }
    return lookup;
}

} // namespace creatures
