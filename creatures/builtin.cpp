/*
 * Serves the built-in creature lists through a Catalogue whose lookup tables come straight from
 * the build-time data, and whose creatures are built one at a time on first request. A single
 * static BuiltInCreatures owns raw storage for every creature plus a flag for each slot. Its at()
 * and all() build creatures under a mutex, so lookups from several threads share the same objects.
 * Catalogue::builtIn wires the catalogue's madeCreature and madeCreatures callbacks to that object
 * instead of filling a list of its own.
 */
#include "builtinindex.h"
#include "catalogue.h"

#include <QMutex>
#include <QMutexLocker>

#include <memory>

namespace creatures {

namespace {

// The built-in creatures, each made when it is first asked for, or all of them at once for
// Catalogue::creatures(). Their texts are the program's own data, which lasts as long as it.
class BuiltInCreatures {
public:
    // Each type and source text is resolved once here, so building a creature only indexes into
    // texts.
    BuiltInCreatures()
        : lists(index::builtIn())
        ,
        // Room for every creature, which takes up memory only as creatures are made in it.
        storage(std::allocator<Creature>().allocate(std::size_t(lists.creatures.size())))
        , made(lists.creatures.size(), false) {
        texts.reserve(lists.texts.size());
        for (const index::TextSpan span : lists.texts)
            texts.append(text(span));
    }

    // Only slots flagged in made hold a Creature, so only those are destroyed; the block is then
    // freed with the same count it was allocated with.
    ~BuiltInCreatures() {
        for (qsizetype index = 0; index < made.size(); ++index) {
            if (made.at(index))
                std::destroy_at(storage + index);
        }
        std::allocator<Creature>().deallocate(storage, std::size_t(made.size()));
    }

    Q_DISABLE_COPY_MOVE(BuiltInCreatures)

    const index::BuiltIn lists;

    const Creature &at(qsizetype index) {
        const QMutexLocker lock(&mutex);
        // The reference stays valid as long as this object lives, because a slot, once built, is
        // never rebuilt or moved.
        return madeAt(index);
    }

    const QList<Creature> &all() {
        const QMutexLocker lock(&mutex);
        // Filled once, with copies; building them through madeAt also fills their slots, so a
        // later at() reuses them.
        if (everyOne.isEmpty()) {
            everyOne.reserve(made.size());
            for (qsizetype index = 0; index < made.size(); ++index)
                everyOne.append(madeAt(index));
        }
        return everyOne;
    }

private:
    QMutex mutex;
    QList<QString> texts;
    Creature *storage;
    QList<bool> made;
    QList<Creature> everyOne;

    QString text(index::TextSpan span) const {
        // fromRawData wraps the characters without copying them, so the result depends on
        // lists.text outliving it.
        return QString::fromRawData(reinterpret_cast<const QChar *>(lists.text.data()) + span.at,
                                    span.length);
    }

    const Creature &madeAt(qsizetype index) {
        if (!made.at(index)) {
            const index::BuiltInCreature &record = lists.creatures.at(index);
            const index::Name &name = lists.names.at(index);
            Creature creature;
            creature.rules = award::Rules(name.rules);
            creature.name = text(record.name);
            creature.challengeRating = {name.rating, name.denominator};
            // An xp of 0 in the record means none, so the creature's own xp keeps its default.
            if (record.xp > 0)
                creature.xp = record.xp;
            creature.type = texts.at(record.type);
            creature.source = texts.at(record.source);
            // Constructed in place in raw memory; the made flag keeps each slot from being built
            // twice.
            std::construct_at(storage + index, std::move(creature));
            made[index] = true;
        }
        return storage[index];
    }
};

BuiltInCreatures &builtInLists() {
    // A function-local static, initialised once on first use in a thread-safe way and destroyed at
    // exit.
    static BuiltInCreatures creatures;
    return creatures;
}

} // namespace

const Catalogue &Catalogue::builtIn() {
    static const Catalogue catalogue = [] {
        const index::BuiltIn &lists = builtInLists().lists;
        const auto text = [&lists](index::TextSpan span) {
            return QString::fromRawData(
                reinterpret_cast<const QChar *>(lists.text.data()) + span.at, span.length);
        };
        Catalogue loaded;
        // Both callbacks go back to the shared object, so creatures() and creatureAt() never read
        // this catalogue's own list.
        loaded.madeCreature = [](qsizetype index) -> const Creature & {
            return builtInLists().at(index);
        };
        loaded.madeCreatures = []() -> const QList<Creature> & {
            return builtInLists().all();
        };
        // The tables come straight from the build-time lists, so none of the indexing done by the
        // constructor that takes creatures runs here.
        loaded.tables = {lists.names,
                         lists.words,
                         text(lists.vocabulary),
                         lists.vocabularyStarts,
                         lists.vocabularyByText,
                         text(lists.letters)};
        return loaded;
    }();
    return catalogue;
}

} // namespace creatures
