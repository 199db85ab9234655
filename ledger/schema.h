#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

// The campaign file's tables, version by version: a new file gets the first version's
// tables and then every upgrade, exactly as an old file is upgraded, so that both end up
// with the same schema.
namespace ledger::schema {

// "Brkf": marks a SQLite file as a campaign of ours.
inline constexpr qint32 applicationId = 0x42726b66;

// The version this program writes; it reads this one and upgrades every older one.
inline constexpr int currentVersion = 5;

// The statements that create the first version's tables.
QStringList createStatements();

// The statements that take a file of the version to the next one.
QStringList upgradeStatements(int fromVersion);

// The statements that build an empty file of the version: the first version's, then each
// upgrade in turn, so that a new file is built as an upgraded one is.
QStringList statementsUpTo(int version);

// Each character's standing as the shares make it, one row per character who has a share
// in an entry that is not undone: (character, latest, xp), the number of their latest such
// entry and the sum of the XP of all their such shares. What the standings table holds.
QString standingsFromShares();

// Fills the standings table, empty, from the shares.
QString fillStandings();

// What sqlite_master holds for a file of the version that has only our tables, one line per
// object (type, name, table, SQL), in the order schemaOf() lists them.
QStringList expectedSchema(int version);

// The same lines, read from an open file; SQLite's own tables of statistics are left out.
QStringList schemaOf(QSqlDatabase &database, bool *ok);

} // namespace ledger::schema
