#include "campaignprivate.h"

#include "rules.h"

#include <QSqlQuery>

// The check of a whole file against what the ledger writes, made once for each state of the
// file: a file from someone else may hold any value in any column.
namespace ledger {

std::optional<qint64> storedInteger(const QVariant &value, qint64 lowest, qint64 highest) {
    if (value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    const qint64 number = value.toLongLong();
    if (number < lowest || number > highest)
        return std::nullopt;
    return number;
}

void Campaign::Private::checkSchema() {
    bool ok = false;
    const QStringList found = schema::schemaOf(database, &ok);
    if (!ok)
        throw fileProblem(QStringLiteral("not a Brackenfold campaign file, or damaged"));
    if (found != schema::expectedSchema(version)) {
        throw fileProblem(QStringLiteral("not a Brackenfold campaign file (its tables are "
                                         "not ours)"));
    }
}

// Every row of the file against what the ledger writes. It reads the whole file, so it runs
// with the integrity check, once for each state of the file.
void Campaign::Private::checkRows() const {
    const auto count = [this](const QString &sql, const QVariantList &values) {
        QSqlQuery query = prepared(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        run(query);
        return query.next() ? query.value(0).toLongLong() : 0;
    };
    const QString add = entryKindName(EntryKind::Add);
    const QVariantList withoutShares{entryKindName(EntryKind::Undo), entryKindName(EntryKind::Redo),
                                     entryKindName(EntryKind::Settings)};
    // Each share: of an entry there is, of a kind that gives shares, and a character's
    // first share their joining; a name, and numbers within the ledger's bounds.
    if (count(QStringLiteral(
                  "SELECT COUNT(*) FROM shares "
                  "LEFT JOIN entries ON entries.number = shares.entry "
                  "WHERE NOT COALESCE(entries.number IS NOT NULL "
                  "  AND typeof(shares.character) = 'integer' "
                  "  AND typeof(shares.entry) = 'integer' "
                  "  AND shares.entry >= shares.character "
                  "  AND (entries.kind = ?) = (shares.entry = shares.character) "
                  "  AND entries.kind NOT IN (?, ?, ?) "
                  "  AND typeof(shares.name) = 'text' "
                  "  AND typeof(shares.level) = 'integer' AND shares.level BETWEEN 1 AND ? "
                  "  AND typeof(shares.xp) = 'integer' AND shares.xp BETWEEN ? AND ? "
                  "  AND typeof(shares.withheld) = 'integer' "
                  "  AND shares.withheld BETWEEN 0 AND ? "
                  "  AND typeof(shares.in_party) = 'integer' AND shares.in_party IN (0, 1), "
                  "  0)"),
              QVariantList{add} + withoutShares +
                  QVariantList{award::highestLevel, -largestShare, largestShare, largestShare}) !=
        0) {
        throw brokenRules(QStringLiteral("a share breaks the ledger's rules"));
    }
    // Each entry: a kind the ledger knows, marked undone or not, an undo or a redo naming
    // an earlier entry and no other kind naming one.
    QSqlQuery kinds = prepared(QStringLiteral(
        "SELECT kind, MIN(COALESCE(typeof(kind) = 'text' "
        "  AND typeof(time) = 'text' AND typeof(note) = 'text' "
        "  AND typeof(undone) = 'integer' AND undone IN (0, 1) "
        "  AND (kind IN (?, ?)) = (target IS NOT NULL) "
        "  AND (target IS NULL OR (typeof(target) = 'integer' AND target < number "
        "                          AND target IN (SELECT number FROM entries))), 0)) "
        "FROM entries GROUP BY kind"));
    kinds.addBindValue(entryKindName(EntryKind::Undo));
    kinds.addBindValue(entryKindName(EntryKind::Redo));
    run(kinds);
    while (kinds.next()) {
        if (!entryKindFromName(kinds.value(0).toString()) || kinds.value(1).toLongLong() != 1)
            throw brokenRules(QStringLiteral("an entry breaks the ledger's rules"));
    }
    // A character's shares stand only while their joining does.
    if (count(QStringLiteral("SELECT COUNT(*) FROM (SELECT shares.character, "
                             "MIN(shares.entry) AS first FROM shares "
                             "JOIN entries ON entries.number = shares.entry "
                             "WHERE entries.undone = 0 GROUP BY shares.character) "
                             "WHERE first <> character"),
              {}) != 0) {
        throw brokenRules(QStringLiteral("a character has shares but never joined"));
    }
    // Each character's standing: exactly what their shares make it, no more rows and no
    // fewer. The shares are summed once, and compared both ways.
    const QString standings = QStringLiteral("SELECT character, latest, xp FROM standings");
    if (version >= 3 &&
        count(QStringLiteral("WITH live AS MATERIALIZED (%1) SELECT "
                             "(SELECT COUNT(*) FROM standings "
                             " WHERE typeof(latest) <> 'integer' OR typeof(xp) <> 'integer') "
                             "+ (SELECT COUNT(*) FROM (%2 EXCEPT SELECT * FROM live)) "
                             "+ (SELECT COUNT(*) FROM (SELECT * FROM live EXCEPT %2))")
                  .arg(schema::standingsFromShares(), standings),
              {}) != 0) {
        throw brokenRules(QStringLiteral("a character's standing does not match their shares"));
    }
    // Each change of settings: of a settings entry, with values the program knows.
    QSqlQuery settings = prepared(
        version >= 2 ? QStringLiteral("SELECT settings.one_level_at_a_time, entries.kind, "
                                      "settings.rules, settings.track FROM settings "
                                      "LEFT JOIN entries ON entries.number = settings.entry")
                     : QStringLiteral("SELECT settings.one_level_at_a_time, entries.kind "
                                      "FROM settings "
                                      "LEFT JOIN entries ON entries.number = settings.entry"));
    run(settings);
    while (settings.next()) {
        if (!storedInteger(settings.value(0), 0, 1) ||
            settings.value(1).toString() != entryKindName(EntryKind::Settings) ||
            (version >= 2 && (!award::rulesFromName(settings.value(2).toString()) ||
                              !award::trackFromName(settings.value(3).toString())))) {
            throw brokenRules(QStringLiteral("a change of settings breaks the ledger's rules"));
        }
    }
}

} // namespace ledger
