/*
 * Writes a new entry's rows into the open file. record stores the entry and passes its number and
 * note back through the caller's Outcome. writeEntry inserts the entry row, then for each new
 * share a share row and an upsert into standings, so that each character's standing stays the sum
 * of their shares. writeFought stores what an award was for: one encounters row and one fought row
 * per group.
 */
#include "campaignprivate.h"

#include "rules.h"

#include <QDateTime>

// The rows of an entry: the entry itself, each share, and each sharer's standing with it.
namespace ledger {

void Campaign::Private::record(Outcome &outcome, EntryKind kind, const QString &note,
                               const QList<NewShare> &shares) {
    outcome.number = writeEntry(kind, note, shares);
    outcome.note = note;
}

qint64 Campaign::Private::writeEntry(EntryKind kind, const QString &note,
                                     const QList<NewShare> &shares, qint64 target) {
    QSqlQuery entry = prepared(QStringLiteral(
        "INSERT INTO entries (time, kind, note, undone, target) VALUES (?, ?, ?, 0, ?)"));
    // A UTC time in ISO form is written to the second with a trailing Z, the form storedTime
    // accepts when the file is checked.
    entry.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    entry.addBindValue(entryKindName(kind));
    // A null note is written as an empty string, because the check refuses a note that is not
    // text.
    entry.addBindValue(note.isNull() ? QStringLiteral("") : note);
    // A target of 0 means none and is bound as a typed NULL; only an undo or a redo may name a
    // target.
    entry.addBindValue(target ? QVariant(target) : QVariant(QMetaType(QMetaType::LongLong)));
    run(entry);
    const qint64 number = entry.lastInsertId().toLongLong();
    QSqlQuery share = prepared(
        QStringLiteral("INSERT INTO shares (entry, character, name, level, xp, withheld, in_party) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    // The newest entry is every sharer's latest.
    QSqlQuery standing = preparedStanding();
    for (const NewShare &given : shares) {
        // A character being added is known by this entry's own number.
        const qint64 character = given.member ? given.member->id : number;
        share.addBindValue(number);
        share.addBindValue(character);
        share.addBindValue(given.name);
        share.addBindValue(given.level);
        share.addBindValue(given.xp);
        share.addBindValue(given.withheld);
        share.addBindValue(given.inParty ? 1 : 0);
        run(share);
        // Example: a character standing at 1200 XP who is given 300 stands at 1500, with this
        // entry as their latest.
        standing.addBindValue(character);
        standing.addBindValue(number);
        standing.addBindValue(given.xp);
        run(standing);
    }
    return number;
}

void Campaign::Private::writeFought(qint64 entry, const Outcome &outcome,
                                    const QList<FoughtGroup> &groups) {
    QSqlQuery encounter =
        prepared(QStringLiteral("INSERT INTO encounters (entry, rules, encounter_level, "
                                "encounter_challenge_rating) VALUES (?, ?, ?, ?)"));
    encounter.addBindValue(entry);
    encounter.addBindValue(award::rulesName(outcome.rules));
    // There is no encounter level when d20 gives none or the rules are Pathfinder, so a NULL is
    // bound.
    encounter.addBindValue(outcome.encounterLevel ? QVariant(*outcome.encounterLevel)
                                                  : QVariant(QMetaType(QMetaType::Int)));
    encounter.addBindValue(
        outcome.encounterChallengeRating
            ? QVariant(award::challengeRatingText(*outcome.encounterChallengeRating))
            : QVariant(QMetaType(QMetaType::QString)));
    run(encounter);
    QSqlQuery group = prepared(
        QStringLiteral("INSERT INTO fought (entry, position, challenge_rating, creatures, name) "
                       "VALUES (?, ?, ?, ?, ?)"));
    // Positions run 0, 1, 2 for three groups, matching the check that they go from 0 to count
    // minus 1.
    for (qsizetype position = 0; position < groups.size(); ++position) {
        group.addBindValue(entry);
        group.addBindValue(position);
        const FoughtGroup &fought = groups.at(position);
        group.addBindValue(award::challengeRatingText(fought.group.challengeRating));
        group.addBindValue(fought.group.count);
        group.addBindValue(fought.name.isNull() ? QStringLiteral("") : fought.name);
        run(group);
    }
}

// Bound to a character, an entry and XP: the entry becomes the character's latest, and
// the XP is added to their total; a character without a standing gets one.
QSqlQuery Campaign::Private::preparedStanding() const {
    // The first share inserts the row. Later shares keep it and add excluded.xp to the XP already
    // stored.
    return prepared(
        QStringLiteral("INSERT INTO standings (character, latest, xp) VALUES (?, ?, ?) "
                       "ON CONFLICT (character) DO UPDATE SET latest = excluded.latest, "
                       "xp = standings.xp + excluded.xp"));
}

} // namespace ledger
