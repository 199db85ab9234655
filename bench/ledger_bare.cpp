// The toolkit's floor for the ledger: a bare Qt Core program that opens the campaign through
// Qt SQL's SQLite driver and runs the query that `brackenfold ledger show` runs, or the
// reads and inserts of one `brackenfold ledger award`, with none of the checks the ledger
// makes of a file before it trusts it.
//
// usage: bench_ledger_bare show|award FILE

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QVariant>

namespace {

const QString partyQuery =
    QStringLiteral("SELECT standings.character, shares.name, shares.level, shares.in_party, "
                   "standings.xp FROM standings "
                   "LEFT JOIN shares ON shares.character = standings.character "
                   "                AND shares.entry = standings.latest "
                   "ORDER BY standings.character");

struct Member {
    qint64 id;
    QString name;
    int level;
    qint64 xp;
};

QList<Member> party(QSqlDatabase &database) {
    QSqlQuery query(database);
    query.setForwardOnly(true);
    query.exec(partyQuery);
    QList<Member> members;
    while (query.next()) {
        members.append({query.value(0).toLongLong(), query.value(1).toString(),
                        query.value(2).toInt(), query.value(4).toLongLong()});
    }
    QSqlQuery settings(database);
    settings.exec(QStringLiteral(
        "SELECT one_level_at_a_time, rules, track FROM settings CROSS JOIN entries ON "
        "entries.number = settings.entry WHERE entries.undone = 0 ORDER BY settings.entry DESC "
        "LIMIT 1"));
    return members;
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3)
        return 2;
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    database.setDatabaseName(arguments.at(2));
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!database.open())
        return 1;
    QSqlQuery query(database);
    query.exec(QStringLiteral("PRAGMA synchronous = EXTRA"));
    QTextStream out(stdout);
    if (arguments.at(1) == u"show") {
        query.exec(QStringLiteral("BEGIN"));
        for (const Member &member : party(database)) {
            const qint64 next = 1000 * qint64(member.level + 1) * member.level / 2;
            out << member.name << "  " << member.level << "  " << member.xp << "  " << next << "  "
                << next - member.xp << '\n';
        }
        query.exec(QStringLiteral("COMMIT"));
        return 0;
    }
    query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const QList<Member> members = party(database);
    QSqlQuery entry(database);
    entry.prepare(QStringLiteral(
        "INSERT INTO entries (time, kind, note, undone, target) VALUES (?, ?, ?, 0, ?)"));
    entry.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    entry.addBindValue(QStringLiteral("award"));
    entry.addBindValue(QStringLiteral("the bench"));
    entry.addBindValue(QVariant(QMetaType(QMetaType::LongLong)));
    entry.exec();
    const qint64 number = entry.lastInsertId().toLongLong();
    QSqlQuery share(database);
    share.prepare(QStringLiteral("INSERT INTO shares (entry, character, name, level, xp, "
                                 "withheld, in_party) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery standing(database);
    standing.prepare(QStringLiteral(
        "INSERT INTO standings (character, latest, xp) VALUES (?, ?, ?) ON CONFLICT (character) "
        "DO UPDATE SET latest = excluded.latest, xp = standings.xp + excluded.xp"));
    for (const Member &member : members) {
        share.addBindValue(number);
        share.addBindValue(member.id);
        share.addBindValue(member.name);
        share.addBindValue(member.level);
        share.addBindValue(100);
        share.addBindValue(0);
        share.addBindValue(1);
        share.exec();
        standing.addBindValue(member.id);
        standing.addBindValue(number);
        standing.addBindValue(100);
        standing.exec();
        out << member.name << ": 100 XP, total " << member.xp + 100 << '\n';
    }
    return query.exec(QStringLiteral("COMMIT")) ? 0 : 1;
}
