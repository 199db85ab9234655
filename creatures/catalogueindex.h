#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// The tables a catalogue looks names up in, flat so that the built-in lists' tables can be
// worked out when the program is built and read in place (builtinindex.h) rather than made
// at every start. Private to the creature lists.
namespace creatures::index {

// One creature's name as lookups see it.
struct Name {
    // Where its words are in Tables::words: the words in the name's order, as places in the
    // vocabulary; then the same sorted; then the places of the words that begin a part of the
    // name ("Dragon", "Red", "Adult" in "Dragon, Red, Adult": read aloud it is a red dragon,
    // an adult one), then the others: the order in which the first word typed tries them.
    // wordCount of each, parts of them beginning a part.
    qint32 wordsAt = 0;
    // The place of the creature in the order of names, then rules, CR and source: the order of
    // names that answer alike.
    qint32 nameOrder = 0;
    // Where its letters begin in Tables::letters.
    qint32 lettersAt = 0;
    quint16 wordCount = 0;
    quint16 parts = 0;
    // The creature's rules (award::Rules) and Challenge Rating, which filters ask for.
    quint8 rules = 0;
    quint8 rating = 1;
    quint8 denominator = 1;
};

struct Tables {
    // One for each creature, in the catalogue's order.
    QList<Name> names;
    QList<qint32> words;
    // Every word of every name, once: word i is vocabulary from vocabularyStarts[i] up to
    // vocabularyStarts[i + 1]. vocabularyByText holds their places in the order of their texts.
    QString vocabulary;
    QList<qint32> vocabularyStarts;
    QList<qint32> vocabularyByText;
    // Every name's letters without spaces, each name's followed by a line break, where a text
    // is looked for within names in one pass.
    QString letters;
};

} // namespace creatures::index
