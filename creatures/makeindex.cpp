// usage: brackenfold_creature_index LISTS OUTPUT
// Writes the built-in creature lists as C++ (builtinindex.h): the creatures of LISTS and the
// tables a catalogue made of them looks names up in, as the catalogue itself makes them.
// Fails, naming the line, on lists that do not read, so that such lists fail the build.

#include "builtinindex.h"
#include "catalogue.h"

#include <QFile>
#include <QHash>
#include <QSaveFile>

#include <cstdio>

namespace creatures {

class BuiltInIndexWriter {
public:
    // Builds the whole generated file as text; main writes it.
    static QByteArray source(const Catalogue &catalogue);
};

namespace {

// The text as an array of its UTF-16 code units, ended by a 0 as a literal would be. Not a
// string literal: the names together are longer than the 65,536 characters a compiler must
// take in one (Clang warns past it, MSVC refuses a quarter of that).
class TextArray {
public:
    // The span starts where the units end so far and counts UTF-16 units: appending "Orc" after 5
    // units gives {5, 3}. The same text appended twice takes two spans; placeOf is what shares
    // them.
    index::TextSpan append(QStringView text) {
        const index::TextSpan span{qint32(units.size()), qint32(text.size())};
        units += text;
        return span;
    }

    QByteArray source() const {
        QByteArray source = "{";
        // Runs one past the end to write the closing 0, which takes no comma. It puts 16 values to
        // a line: the units of "AB" give "{\n    65, 66, 0}".
        for (qsizetype i = 0; i <= units.size(); ++i) {
            source += i % 16 == 0 ? "\n    " : " ";
            // unicode() gives each code unit, so a character outside the BMP comes out as its two
            // surrogates.
            source += i < units.size() ? QByteArray::number(units.at(i).unicode()) : "0";
            if (i < units.size())
                source += ',';
        }
        return source + "}";
    }

private:
    QString units;
};

// A single signature that can be passed as array's write function, where the overloaded
// QByteArray::number could not. It also widens each field to qint64.
QByteArray number(qint64 value) {
    return QByteArray::number(value);
}

QByteArray span(index::TextSpan text) {
    return "{" + number(text.at) + ", " + number(text.length) + "}";
}

// Each item goes on its own line and ends with a comma, the last included, which brace
// initialisation allows.
template<typename T, typename Write>
QByteArray array(const char *type, const char *name, const QList<T> &items, Write write) {
    QByteArray text = QByteArray("constexpr ") + type + ' ' + name + "[] = {\n";
    for (const T &item : items)
        text += "    " + write(item) + ",\n";
    return text + "};\n\n";
}

} // namespace

QByteArray BuiltInIndexWriter::source(const Catalogue &catalogue) {
    TextArray text;
    QList<index::BuiltInCreature> creatures;
    QList<index::TextSpan> texts;
    QHash<QString, qint32> textPlaces;
    // Gives each distinct type or source one span in texts and returns its place there: types
    // "beast", "dragon", "beast" give 0, 1, 0. The text is appended only the first time it is
    // seen.
    const auto placeOf = [&](const QString &known) {
        auto found = textPlaces.constFind(known);
        if (found == textPlaces.constEnd()) {
            found = textPlaces.insert(known, qint32(texts.size()));
            texts.append(text.append(known));
        }
        return *found;
    };
    for (const Creature &creature : catalogue.all) {
        index::BuiltInCreature record;
        // Names are not shared: each creature gets a span of its own.
        record.name = text.append(creature.name);
        record.type = quint16(placeOf(creature.type));
        record.source = quint16(placeOf(creature.source));
        // A creature without XP is written as 0.
        record.xp = qint32(creature.xp.value_or(0));
        creatures.append(record);
    }
    const index::Tables &tables = catalogue.tables;
    // The vocabulary and letters go after every name, so their spans point into the same array as
    // the creatures' names.
    const index::TextSpan vocabulary = text.append(tables.vocabulary);
    const index::TextSpan letters = text.append(tables.letters);

    QByteArray source =
        "// Written by brackenfold_creature_index from the creature lists when the program is\n"
        "// built; builtinindex.h says what it holds.\n"
        "#include \"builtinindex.h\"\n\n"
        "#include <iterator>\n\n"
        "namespace creatures::index {\n\n"
        "namespace {\n\n"
        "constexpr char16_t text[] = " +
        text.source() + ";\n\n";
    source += array("BuiltInCreature", "creatures", creatures, [](const auto &creature) {
        return "{" + span(creature.name) + ", " + number(creature.type) + ", " +
               number(creature.source) + ", " + number(creature.xp) + "}";
    });
    source += array("TextSpan", "texts", texts, span);
    // Positional aggregate initialisation: the fields must follow the order in which index::Name
    // declares them.
    source += array("Name", "names", tables.names, [](const index::Name &name) {
        return "{" + number(name.wordsAt) + ", " + number(name.nameOrder) + ", " +
               number(name.lettersAt) + ", " + number(name.wordCount) + ", " + number(name.parts) +
               ", " + number(name.rules) + ", " + number(name.rating) + ", " +
               number(name.denominator) + "}";
    });
    source += array("qint32", "words", tables.words, number);
    source += array("qint32", "vocabularyStarts", tables.vocabularyStarts, number);
    source += array("qint32", "vocabularyByText", tables.vocabularyByText, number);
    // The view leaves out the closing 0. fromReadOnlyData wraps the constexpr arrays without
    // copying them.
    source += "} // namespace\n\n"
              "BuiltIn builtIn() {\n"
              "    return {QStringView(text, qsizetype(std::size(text)) - 1),\n"
              "            QList<BuiltInCreature>::fromReadOnlyData(creatures),\n"
              "            QList<TextSpan>::fromReadOnlyData(texts),\n"
              "            QList<Name>::fromReadOnlyData(names),\n"
              "            QList<qint32>::fromReadOnlyData(words),\n"
              "            " +
              span(vocabulary) +
              ",\n"
              "            QList<qint32>::fromReadOnlyData(vocabularyStarts),\n"
              "            QList<qint32>::fromReadOnlyData(vocabularyByText),\n"
              "            " +
              span(letters) +
              "};\n"
              "}\n\n"
              "} // namespace creatures::index\n";
    return source;
}

} // namespace creatures

int main(int argc, char *argv[]) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s LISTS OUTPUT\n", argv[0]);
        return 2;
    }
    QFile lists(QString::fromLocal8Bit(argv[1]));
    if (!lists.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const creatures::ParsedCreatures parsed = creatures::parseCreatures(lists.readAll());
    // An empty list fails too, so that it fails the build.
    if (!parsed.problem.isEmpty() || parsed.creatures.isEmpty()) {
        std::fprintf(stderr, "%s: %s: %s\n", argv[0], argv[1],
                     parsed.problem.isEmpty() ? "no creatures" : qPrintable(parsed.problem));
        return 1;
    }
    // QSaveFile replaces the output only on commit, so a failed run leaves any earlier output as
    // it was.
    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    out.write(creatures::BuiltInIndexWriter::source(creatures::Catalogue(parsed.creatures)));
    // Write errors show up at commit, which decides the exit status.
    return out.commit() ? 0 : 1;
}
