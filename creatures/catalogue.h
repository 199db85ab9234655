#pragma once

#include "creature.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The creatures looked up by name as someone types it: ignoring case and accents, whole-word
// prefixes first, then any part of a name, then names a typing slip or two away, and the
// kind-first names ("Dragon, Red, Adult") found whichever order the words come in.
namespace creatures {

// Which creatures a lookup considers: those of one rules or both, and those of a Challenge
// Rating from lowest to highest, both included, where given.
struct Filter {
    std::optional<award::Rules> rules;
    std::optional<award::ChallengeRating> lowest;
    std::optional<award::ChallengeRating> highest;

    bool admits(const Creature &creature) const;
};

// How a name answers the text looked up, the best first.
enum class MatchKind {
    // The same words, in any order: "red dragon adult" for "Dragon, Red, Adult".
    Exact,
    // Each word typed begins a word of the name: "red dra" for "Dragon, Red, Adult".
    Prefix,
    // The text, spaces aside, within the name: "goblin" in "Hobgoblin".
    Substring,
    // Each word typed begins a word of the name but for one or two slips in all (a letter
    // wrong, missing, extra, or two swapped): "gobiln" for "Goblin". Words of three letters
    // or more may have one slip, of six or more two.
    Typo,
};

// The creatures a lookup answers with are the catalogue's own, valid as long as it is.
struct Match {
    const Creature *creature = nullptr;
    MatchKind kind = MatchKind::Exact;
};

// What a name given in full stands for: the one creature with that name (ignoring case,
// accents and the order of its words), even where it begins others, as "Ogre" beside
// "Ogre Mage"; otherwise none, and the creatures it may mean, the best first.
struct NameLookup {
    const Creature *creature = nullptr;
    QList<const Creature *> candidates;
};

class Catalogue {
public:
    Catalogue() = default;
    explicit Catalogue(QList<Creature> creatures);

    // The lists built into the program, read once, at the first call; problem() says what
    // was wrong with them, a fault of the build.
    static const Catalogue &builtIn();

    const QList<Creature> &creatures() const { return all; }
    const QString &problem() const { return loadProblem; }

    // The creatures the filter admits whose names answer text, the best first, at most
    // limit of them (all when limit is negative). An empty text answers every name, in the
    // order of the names.
    QList<Match> search(QStringView text, const Filter &filter = {}, qsizetype limit = -1) const;

    // The creature of that name among those the filter admits; otherwise up to limit
    // candidates: the creatures of that name under other rules or from other books, or
    // those the name answers as search() finds them.
    NameLookup lookUpName(QStringView name, const Filter &filter = {}, qsizetype limit = 10) const;

private:
    struct Entry {
        // The name's words, in its order, as places in the vocabulary.
        QList<int> words;
        QList<int> sortedWords;
        // The places of the words that begin a part of the name ("Dragon", "Red", "Adult" in
        // "Dragon, Red, Adult": read aloud it is a red dragon, an adult one), then the others:
        // the order in which the first word typed tries them.
        QList<qsizetype> firstWordOrder;
        qsizetype parts = 0;
        // The place of the creature in the order of names, then rules, CR and source: the
        // order of names that answer alike.
        int nameOrder = 0;
    };
    struct Query;
    struct Standing;

    QList<Creature> all;
    QString loadProblem;
    // Each creature's folded words, made once so that a lookup only compares.
    QList<Entry> entries;
    // Every word of every name, once; entries refer to them by their place here.
    QStringList vocabulary;
    QHash<QString, int> wordIds;
    // Every name's letters without spaces, each name's followed by a line break, where a
    // text is looked for within names in one pass; and where each name's begin.
    QString letters;
    QList<qsizetype> letterStarts;

    Query queryFor(QStringView text) const;
    void weighSlips(Query &query) const;
    // How the creature's name answers the query without slips, or with them.
    std::optional<Standing> standingOf(qsizetype index, const Query &query,
                                       qsizetype substringAt) const;
    std::optional<Standing> standingWithSlips(qsizetype index, const Query &query) const;
};

// Text as lookups compare it: accents and apostrophes gone, letters folded to lower case,
// everything else but letters and digits a single space between words.
QString foldedForLookup(QStringView text);

} // namespace creatures
