/*
 * Reads the log back a page at a time, either forward from an offset or backward from a given
 * entry number, with each entry's shares and, from version 4, its encounter and the groups fought.
 * The two page readers and the single-entry lookup build one query each and pass it to entriesOf.
 * entriesOf checks every row against what the ledger writes, then reads all of the page's shares
 * with one ranged query and merges them in with a forward cursor. The public readers go through
 * the private ones inside snapshot, and a missing campaign reads as empty.
 */
#include "campaignprivate.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <algorithm>

// The log read back: entries a page at a time, from the start or back from the newest, each
// with its shares.
namespace ledger {

// A limit of zero or below returns an empty page without querying. A negative offset is raised to
// 0, so it reads from the first entry.
QList<Entry> Campaign::Private::entries(qint64 offset, qint64 limit) const {
    if (!exists || limit <= 0)
        return {};
    QSqlQuery query = prepared(QStringLiteral("SELECT number, time, kind, note, undone FROM "
                                              "entries ORDER BY number LIMIT ? OFFSET ?"));
    query.addBindValue(limit);
    query.addBindValue(std::max<qint64>(0, offset));
    return entriesOf(query);
}

QList<Entry> Campaign::Private::entriesBefore(qint64 before, qint64 limit) const {
    if (!exists || limit <= 0)
        return {};
    // The inner query takes the newest `limit` entries below `before`, and the outer one turns
    // them back to ascending order. For example, with entries 1 to 10, before 8 and limit 3, the
    // inner query picks 7, 6 and 5, and the page comes back as 5, 6, 7.
    QSqlQuery query = prepared(
        QStringLiteral("SELECT number, time, kind, note, undone FROM (SELECT * FROM entries "
                       "WHERE number < ? ORDER BY number DESC LIMIT ?) ORDER BY number"));
    query.addBindValue(before);
    query.addBindValue(limit);
    return entriesOf(query);
}

// Unlike the page readers, this does not check exists first.
Entry Campaign::Private::entryNumbered(qint64 number) const {
    QSqlQuery query = prepared(
        QStringLiteral("SELECT number, time, kind, note, undone FROM entries WHERE number = ?"));
    query.addBindValue(number);
    // A number with no entry yields a default-constructed Entry rather than an error.
    return entriesOf(query).value(0);
}

// Any field not as the ledger writes it throws for the whole page, so a caller never receives a
// partly read page.
QList<Entry> Campaign::Private::entriesOf(QSqlQuery &query) const {
    QList<Entry> page;
    run(query);
    while (query.next()) {
        Entry entry;
        entry.number = query.value(0).toLongLong();
        const std::optional<QDateTime> time = storedTime(query.value(1));
        const std::optional<EntryKind> kind = entryKindFromName(query.value(2).toString());
        const std::optional<qint64> undone = storedInteger(query.value(4), 0, 1);
        const std::optional<QString> note = storedNote(query.value(3));
        if (!time || !kind || !undone || !note) {
            throw brokenRules(
                QStringLiteral("entry %1 is not one the ledger writes").arg(entry.number));
        }
        entry.time = *time;
        entry.kind = *kind;
        entry.note = *note;
        // undone has passed the 0-to-1 range check, so 1 means undone.
        entry.undone = *undone == 1;
        page.append(entry);
    }
    // An empty page stops here, before the share and encounter reads, which take constFirst and
    // constLast of the page.
    if (page.isEmpty())
        return page;
    // The page is in ascending order, so its first and last numbers bound every entry on it.
    // Ordering by entry lets the one cursor `at` follow the page without searching.
    QSqlQuery shares = prepared(
        QStringLiteral("SELECT entry, name, level, xp, withheld, character FROM shares WHERE "
                       "entry BETWEEN ? AND ? ORDER BY entry, character"));
    shares.addBindValue(page.constFirst().number);
    shares.addBindValue(page.constLast().number);
    run(shares);
    // A campaign's shares name its dozen characters over and over: each name is checked once.
    QSet<QString> namesChecked;
    // Only a string already accepted skips storedName. Any other value, including a non-string,
    // gets the full check.
    const auto checkedName = [&namesChecked](const QVariant &value) -> std::optional<QString> {
        if (value.typeId() == QMetaType::QString && namesChecked.contains(value.toString()))
            return value.toString();
        std::optional<QString> name = storedName(value);
        if (name)
            namesChecked.insert(*name);
        return name;
    };
    qsizetype at = 0;
    while (shares.next()) {
        const qint64 number = shares.value(0).toLongLong();
        // Moves past page entries with no shares left, since shares arrive in ascending entry
        // order.
        while (at < page.size() && page.at(at).number < number)
            ++at;
        // Every share from here on belongs to a number above the page's last entry.
        if (at == page.size())
            break;
        // A share numbered inside the range but belonging to no entry on the page is skipped.
        if (page.at(at).number != number)
            continue;
        const std::optional<QString> name = checkedName(shares.value(1));
        const std::optional<qint64> level = storedInteger(shares.value(2), 1, award::highestLevel);
        const std::optional<qint64> xp =
            storedInteger(shares.value(3), -largestShare, largestShare);
        const std::optional<qint64> withheld = storedInteger(shares.value(4), 0, largestShare);
        // A character id may not exceed the number of the entry that holds the share.
        const std::optional<qint64> character = storedInteger(shares.value(5), 1, number);
        if (!name || !level || !xp || !withheld || !character) {
            throw brokenRules(
                QStringLiteral("a share of entry %1 breaks the ledger's rules").arg(number));
        }
        // Shares are appended in character order within each entry, as the query sorts them.
        page[at].shares.append({*name, int(*level), *xp, *withheld, *character});
    }
    shares.finish();
    // Older files have no encounter tables, and their entries keep the default rules and no
    // groups.
    if (version >= 4)
        readFought(page);
    return page;
}

// Encounters are read first because each fought group is parsed by its entry's rules. `recorded`
// marks entries that have an encounter row, and the check at the end requires each of them to have
// at least one group.
void Campaign::Private::readFought(QList<Entry> &page) const {
    QHash<qint64, qsizetype> at;
    for (qsizetype i = 0; i < page.size(); ++i)
        at.insert(page.at(i).number, i);
    QList<bool> recorded(page.size(), false);
    QSqlQuery encounters =
        prepared(QStringLiteral("SELECT entry, rules, encounter_level, encounter_challenge_rating "
                                "FROM encounters WHERE entry BETWEEN ? AND ?"));
    encounters.addBindValue(page.constFirst().number);
    encounters.addBindValue(page.constLast().number);
    run(encounters);
    while (encounters.next()) {
        const qint64 number = encounters.value(0).toLongLong();
        const qsizetype i = at.value(number, -1);
        if (i < 0)
            continue;
        const std::optional<StoredEncounter> encounter =
            storedEncounter(encounters.value(1), encounters.value(2), encounters.value(3));
        // An encounter may belong only to an Award entry.
        if (!encounter || page.at(i).kind != EntryKind::Award) {
            throw brokenRules(
                QStringLiteral("the encounter of entry %1 breaks the ledger's rules").arg(number));
        }
        page[i].rules = encounter->rules;
        page[i].encounterLevel = encounter->encounterLevel;
        page[i].encounterChallengeRating = encounter->encounterChallengeRating;
        recorded[i] = true;
    }
    encounters.finish();
    QSqlQuery fought = prepared(
        QStringLiteral("SELECT entry, position, challenge_rating, creatures, name FROM fought "
                       "WHERE entry BETWEEN ? AND ? ORDER BY entry, position"));
    fought.addBindValue(page.constFirst().number);
    fought.addBindValue(page.constLast().number);
    run(fought);
    while (fought.next()) {
        const qint64 number = fought.value(0).toLongLong();
        const qsizetype i = at.value(number, -1);
        if (i < 0)
            continue;
        const std::optional<FoughtGroup> group =
            recorded.at(i)
                ? storedGroup(page.at(i).rules, fought.value(2), fought.value(3), fought.value(4))
                : std::nullopt;
        // Positions must run 0, 1, 2 in order. After two groups, the next one must be at position
        // 2, so a gap or a repeat fails.
        if (!group || storedInteger(fought.value(1), 0, page.at(i).groups.size()) !=
                          std::optional<qint64>(page.at(i).groups.size())) {
            throw brokenRules(
                QStringLiteral("a group fought in entry %1 breaks the ledger's rules").arg(number));
        }
        page[i].groups.append(*group);
    }
    for (qsizetype i = 0; i < page.size(); ++i) {
        if (recorded.at(i) && page.at(i).groups.isEmpty()) {
            throw brokenRules(QStringLiteral("the encounter of entry %1 breaks the ledger's rules")
                                  .arg(page.at(i).number));
        }
    }
}

// Counted without snapshot. A campaign that does not exist counts 0.
qint64 Campaign::entryCount() const {
    if (!d->exists)
        return 0;
    return d->single(QStringLiteral("SELECT COUNT(*) FROM entries")).toLongLong();
}

// The entries and their shares as one reading, without working out the party.
QList<Entry> Campaign::entries(qint64 offset, qint64 limit) const {
    if (!d->exists)
        return {};
    QList<Entry> page;
    // The page is assigned inside the snapshot callback, so the entries and their shares are taken
    // in that one read.
    d->snapshot([&] { page = d->entries(offset, limit); });
    return page;
}

QList<Entry> Campaign::entriesBefore(qint64 before, qint64 limit) const {
    if (!d->exists)
        return {};
    QList<Entry> page;
    d->snapshot([&] { page = d->entriesBefore(before, limit); });
    return page;
}

} // namespace ledger
