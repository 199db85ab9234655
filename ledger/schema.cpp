#include "schema.h"

#include <QAtomicInteger>
#include <QHash>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace ledger::schema {

QStringList createStatements() {
    // Every change is an entry. Each share keeps the character as the entry left them
    // (name, level, in the party or not) with the XP it gave and held back, so that the
    // characters' standing now is their latest share that is not undone, and their XP the
    // sum of those shares: nothing that was given changes later. A character is known by
    // the number of the entry that added them. The shares stay the truth when a later
    // version keeps each character's standing in a table of its own, written with them.
    return {
        QStringLiteral("CREATE TABLE entries (\n"
                       "    number INTEGER PRIMARY KEY,\n"
                       "    time TEXT NOT NULL,\n"
                       "    kind TEXT NOT NULL,\n"
                       "    note TEXT NOT NULL,\n"
                       "    undone INTEGER NOT NULL DEFAULT 0,\n"
                       "    target INTEGER\n"
                       ")"),
        QStringLiteral("CREATE TABLE shares (\n"
                       "    entry INTEGER NOT NULL,\n"
                       "    character INTEGER NOT NULL,\n"
                       "    name TEXT NOT NULL,\n"
                       "    level INTEGER NOT NULL,\n"
                       "    xp INTEGER NOT NULL,\n"
                       "    withheld INTEGER NOT NULL,\n"
                       "    in_party INTEGER NOT NULL,\n"
                       "    PRIMARY KEY (character, entry)\n"
                       ") WITHOUT ROWID"),
        QStringLiteral("CREATE INDEX shares_by_entry ON shares (entry)"),
        QStringLiteral("CREATE TABLE settings (\n"
                       "    entry INTEGER PRIMARY KEY,\n"
                       "    one_level_at_a_time INTEGER NOT NULL\n"
                       ")"),
    };
}

QStringList upgradeStatements(int fromVersion) {
    if (fromVersion == 1) {
        // The rules and Pathfinder's track; the entries before it were all made under d20.
        return {
            QStringLiteral("ALTER TABLE settings ADD COLUMN rules TEXT NOT NULL DEFAULT 'd20'"),
            QStringLiteral("ALTER TABLE settings ADD COLUMN track TEXT NOT NULL DEFAULT 'medium'"),
        };
    }
    if (fromVersion == 2) {
        // The shares are still the truth. Each character's standing is kept beside them, in
        // the same transaction as every entry, undo and redo, so that reading the party is
        // one row per character rather than a sum over the whole log.
        return {
            QStringLiteral("CREATE TABLE standings (\n"
                           "    character INTEGER PRIMARY KEY,\n"
                           "    latest INTEGER NOT NULL,\n"
                           "    xp INTEGER NOT NULL\n"
                           ")"),
            fillStandings(),
        };
    }
    if (fromVersion == 3) {
        // What each award was for: its rules and its encounter's rating (an Encounter Level
        // under d20, none below 1; a Challenge Rating under Pathfinder), and each group in
        // the order given, with the creatures' name when the award named them. Awards made
        // before keep none of it.
        return {
            QStringLiteral("CREATE TABLE encounters (\n"
                           "    entry INTEGER PRIMARY KEY,\n"
                           "    rules TEXT NOT NULL,\n"
                           "    encounter_level INTEGER,\n"
                           "    encounter_challenge_rating TEXT\n"
                           ")"),
            QStringLiteral("CREATE TABLE fought (\n"
                           "    entry INTEGER NOT NULL,\n"
                           "    position INTEGER NOT NULL,\n"
                           "    challenge_rating TEXT NOT NULL,\n"
                           "    creatures INTEGER NOT NULL,\n"
                           "    name TEXT NOT NULL,\n"
                           "    PRIMARY KEY (entry, position)\n"
                           ") WITHOUT ROWID"),
        };
    }
    if (fromVersion == 4) {
        // The encounters the game master plans for the sessions to come: each under a name of
        // its own, with the rules and the difficulty it was planned under, its note, its
        // groups in the order given with the creatures' names, and the award made for it,
        // which stands or was undone.
        return {
            QStringLiteral("CREATE TABLE plans (\n"
                           "    id INTEGER PRIMARY KEY,\n"
                           "    name TEXT NOT NULL,\n"
                           "    rules TEXT NOT NULL,\n"
                           "    difficulty TEXT NOT NULL,\n"
                           "    note TEXT NOT NULL,\n"
                           "    fought INTEGER\n"
                           ")"),
            QStringLiteral("CREATE TABLE planned (\n"
                           "    plan INTEGER NOT NULL,\n"
                           "    position INTEGER NOT NULL,\n"
                           "    challenge_rating TEXT NOT NULL,\n"
                           "    creatures INTEGER NOT NULL,\n"
                           "    name TEXT NOT NULL,\n"
                           "    PRIMARY KEY (plan, position)\n"
                           ") WITHOUT ROWID"),
        };
    }
    return {};
}

QStringList statementsUpTo(int version) {
    QStringList statements = createStatements();
    for (int from = 1; from < version; ++from)
        statements += upgradeStatements(from);
    return statements;
}

QString standingsFromShares() {
    return QStringLiteral(
        "SELECT shares.character AS character, MAX(shares.entry) AS latest, "
        "SUM(shares.xp) AS xp FROM shares JOIN entries ON entries.number = shares.entry "
        "WHERE entries.undone = 0 GROUP BY shares.character");
}

QString fillStandings() {
    return QStringLiteral("INSERT INTO standings (character, latest, xp) ") + standingsFromShares();
}

QStringList schemaOf(QSqlDatabase &database, bool *ok) {
    QSqlQuery query(database);
    query.setForwardOnly(true);
    QStringList lines;
    // SQLite's own statistics, which a database browser's ANALYZE leaves behind, only steer
    // SQLite's choice of how to run a query: they are no part of the schema, and whatever they
    // hold is left as it is. Only the tables exactly as SQLite makes them.
    *ok = query.exec(QStringLiteral(
        "SELECT type, name, tbl_name, sql FROM sqlite_master "
        "WHERE (type, name, tbl_name, sql) NOT IN (VALUES "
        "  ('table', 'sqlite_stat1', 'sqlite_stat1', 'CREATE TABLE sqlite_stat1(tbl,idx,stat)'), "
        "  ('table', 'sqlite_stat4', 'sqlite_stat4', "
        "   'CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample)')) "
        "ORDER BY type, name"));
    while (*ok && query.next()) {
        lines.append(QStringList{query.value(0).toString(), query.value(1).toString(),
                                 query.value(2).toString(), query.value(3).toString()}
                         .join(u'\x1f'));
    }
    return lines;
}

QStringList expectedSchema(int version) {
    static QMutex mutex;
    static QHash<int, QStringList> known;
    const QMutexLocker lock(&mutex);
    if (const auto found = known.constFind(version); found != known.cend())
        return *found;

    // SQLite words an altered table its own way, so the expected schema comes from SQLite
    // itself, building the version in memory the way a file is built.
    static QAtomicInteger<int> counter;
    const QString connection = QStringLiteral("brackenfold-schema-%1").arg(++counter);
    QStringList lines;
    {
        QSqlDatabase memory = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        memory.setDatabaseName(QStringLiteral(":memory:"));
        bool ok = memory.open();
        QSqlQuery query(memory);
        for (const QString &statement : statementsUpTo(version))
            ok = ok && query.exec(statement);
        query.finish();
        if (ok)
            lines = schemaOf(memory, &ok);
        memory.close();
    }
    QSqlDatabase::removeDatabase(connection);
    known.insert(version, lines);
    return lines;
}

} // namespace ledger::schema
