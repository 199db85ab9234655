#pragma once

#include "catalogueindex.h"
#include "creature.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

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
    bool admits(award::Rules creatureRules, award::ChallengeRating challengeRating) const;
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

// When a search looks for names a slip or two of typing away: wherever the better answers
// leave room for them within its limit, or only when nothing else answers.
enum class Slips { WhereThereIsRoom, WhenNothingElseAnswers };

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

    // The lists built into the program, as the build worked them out (lists that do not read
    // fail the build), taken up at the first call.
    static const Catalogue &builtIn();

    const QList<Creature> &creatures() const;
    const QString &problem() const { return loadProblem; }

    // The creatures the filter admits whose names answer text, the best first, at most
    // limit of them (all when limit is negative). An empty text answers every name, in the
    // order of the names.
    QList<Match> search(QStringView text, const Filter &filter = {}, qsizetype limit = -1,
                        Slips slips = Slips::WhereThereIsRoom) const;

    // The creature of that name among those the filter admits; otherwise up to limit
    // candidates: the creatures of that name under other rules or from other books, or
    // those the name answers as search() finds them.
    NameLookup lookUpName(QStringView name, const Filter &filter = {}, qsizetype limit = 10) const;

private:
    struct Query;
    struct Standing;
    // Writes the built-in lists' tables when the program is built.
    friend class BuiltInIndexWriter;

    // The creatures given; empty for the built-in lists, which make each creature when it is
    // first asked for (builtin.cpp): a command that looks up one name needs a few of thousands.
    QList<Creature> all;
    const Creature &(*madeCreature)(qsizetype index) = nullptr;
    const QList<Creature> &(*madeCreatures)() = nullptr;
    QString loadProblem;
    // Each creature's folded words and the texts they are looked for in, made once so that
    // a lookup only compares.
    index::Tables tables;

    qsizetype size() const { return tables.names.size(); }
    const Creature &creatureAt(qsizetype index) const;
    bool admitsAt(const Filter &filter, qsizetype index) const;

    std::span<const qint32> wordsOf(const index::Name &name) const;
    std::span<const qint32> sortedWordsOf(const index::Name &name) const;
    std::span<const qint32> firstWordOrderOf(const index::Name &name) const;
    QStringView word(qint32 place) const;
    std::optional<qint32> placeOf(QStringView word) const;
    // The one creature the filter admits whose name is exactly the words of text; none when
    // there are none or several.
    std::optional<qsizetype> onlyNameOf(QStringView text, const Filter &filter) const;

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
