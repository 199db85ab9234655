#pragma once

#include "catalogueindex.h"

#include <QList>
#include <QStringView>

// The built-in creature lists as the build writes them (brackenfold_creature_index, from
// creatures.tsv, into builtinindex.cpp in the build folder): their creatures and the tables a
// catalogue looks names up in, worked out once when the program is built and read in place,
// so that a command that looks up one name does not first read and index 2,000 lines.
namespace creatures::index {

// A stretch of BuiltIn::text.
struct TextSpan {
    qint32 at = 0;
    qint32 length = 0;
};

// What a creature has beyond what its Name in the tables says.
struct BuiltInCreature {
    TextSpan name;
    // Places in BuiltIn::texts.
    quint16 type = 0;
    quint16 source = 0;
    // 0 for none.
    qint32 xp = 0;
};

struct BuiltIn {
    // Every name, type and source, the vocabulary and the letters.
    QStringView text;
    QList<BuiltInCreature> creatures;
    // The types and the sources, each once.
    QList<TextSpan> texts;
    QList<Name> names;
    QList<qint32> words;
    TextSpan vocabulary;
    QList<qint32> vocabularyStarts;
    QList<qint32> vocabularyByText;
    TextSpan letters;
};

// The lists as the build wrote them; nothing is copied.
BuiltIn builtIn();

} // namespace creatures::index
