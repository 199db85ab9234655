// The toolkit's floor for the ledger: a bare Qt Core program that opens the campaign through
// Qt SQL's SQLite driver and runs the query that `brackenfold ledger show` runs, or the
// reads and inserts of one `brackenfold ledger award`, or reads the whole log and writes the
// same text as `brackenfold ledger log` or `ledger export --format csv`, with none of the
// checks the ledger makes of a file before it trusts it.
//
// usage: bench_ledger_bare show|award|log|export-csv FILE

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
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
    // The query's rows are read once, front to back, so a forward-only query need not keep them;
    // if it fails, next() is false at once and the list comes back empty.
    query.setForwardOnly(true);
    query.exec(partyQuery);
    QList<Member> members;
    while (query.next()) {
        members.append({query.value(0).toLongLong(), query.value(1).toString(),
                        query.value(2).toInt(), query.value(4).toLongLong()});
    }
    // Picks the settings of the newest entry that has not been undone: entries joined by number,
    // undone ones dropped, ordered by entry descending, first row only.
    QSqlQuery settings(database);
    settings.exec(QStringLiteral(
        "SELECT one_level_at_a_time, rules, track FROM settings CROSS JOIN entries ON "
        "entries.number = settings.entry WHERE entries.undone = 0 ORDER BY settings.entry DESC "
        "LIMIT 1"));
    return members;
}

struct Share {
    qint64 character;
    QString name;
    qint64 level;
    qint64 xp;
    qint64 withheld;
};

// forEachEntry fills one Entry and reuses it for every row of the log, so each field is
// overwritten or cleared before the entry is handed on.
struct Entry {
    qint64 number = 0;
    QString time;
    QString kind;
    QString note;
    bool undone = false;
    QString fought;
    QList<Share> shares;
};

// A query over a table in the order of its entry numbers, read alongside the entries.
struct Walk {
    QSqlQuery query;
    bool more = false;

    // more is true only when the query ran and has at least one row, so a failed or empty table
    // reads as having no rows for any entry.
    Walk(QSqlDatabase &database, const QString &sql)
        : query(database) {
        query.setForwardOnly(true);
        more = query.exec(sql) && query.next();
    }

    // Whether the current row belongs to the entry; rows of entries that are not there are
    // passed over.
    bool at(qint64 number) {
        // Needs both this query and the entries sorted ascending by entry number. Example: shares
        // rows for entries 4, 5, 5, 7 read alongside entries 5 and 6: at(5) skips the row of 4 and
        // is true for both rows of 5; at(6) stops at 7 and is false, leaving that row for entry 7.
        while (more && query.value(0).toLongLong() < number)
            more = query.next();
        return more && query.value(0).toLongLong() == number;
    }
};

// Each entry in order with its shares and, for an award, what it was fought for as the log
// writes it: "4 × Goblin (CR 1/3) + 1 × Bugbear (CR 2), EL 4".
template<typename Each> void forEachEntry(QSqlDatabase &database, Each each) {
    // Four sorted queries are walked in step, one pass over each table, instead of one query per
    // entry.
    Walk entries(database,
                 QStringLiteral("SELECT number, time, kind, note, undone FROM entries ORDER BY "
                                "number"));
    Walk shares(database, QStringLiteral("SELECT entry, character, name, level, xp, withheld "
                                         "FROM shares ORDER BY entry, character"));
    Walk encounters(database, QStringLiteral("SELECT entry, rules, encounter_level, "
                                             "encounter_challenge_rating FROM encounters ORDER "
                                             "BY entry"));
    Walk fought(database, QStringLiteral("SELECT entry, challenge_rating, creatures, name FROM "
                                         "fought ORDER BY entry, position"));
    Entry entry;
    for (; entries.more; entries.more = entries.query.next()) {
        const QSqlQuery &row = entries.query;
        entry.number = row.value(0).toLongLong();
        entry.time = row.value(1).toString();
        entry.kind = row.value(2).toString();
        entry.note = row.value(3).toString();
        entry.undone = row.value(4).toLongLong() != 0;
        entry.shares.clear();
        // Takes every share row of this entry; at() is false at the first row of a later entry,
        // which stays current for the next one.
        for (; shares.at(entry.number); shares.more = shares.query.next()) {
            const QSqlQuery &share = shares.query;
            entry.shares.append({share.value(1).toLongLong(), share.value(2).toString(),
                                 share.value(3).toLongLong(), share.value(4).toLongLong(),
                                 share.value(5).toLongLong()});
        }
        entry.fought.clear();
        for (; fought.at(entry.number); fought.more = fought.query.next()) {
            const QSqlQuery &group = fought.query;
            if (!entry.fought.isEmpty())
                entry.fought += QStringLiteral(" + ");
            // Example: 4 creatures, challenge rating "1/3", name "Goblin" give "4 × Goblin (CR
            // 1/3)"; with an empty name, 2 creatures of "5" give "2 × CR 5".
            const QString rating = QStringLiteral("CR ") + group.value(1).toString();
            const QString name = group.value(3).toString();
            entry.fought += group.value(2).toString() + QStringLiteral(" × ") +
                            (name.isEmpty() ? rating : name + QStringLiteral(" (") + rating + u')');
        }
        // The encounter's summary is added only after at least one group was fought; an encounters
        // row for an entry with no groups is passed over by a later at().
        if (!entry.fought.isEmpty() && encounters.at(entry.number)) {
            const QSqlQuery &encounter = encounters.query;
            // Pathfinder encounters show their challenge rating. Others show their encounter
            // level, and a NULL level reads "EL below 1".
            if (encounter.value(1).toString() == u"pathfinder") {
                entry.fought += QStringLiteral(", CR ") + encounter.value(3).toString() +
                                QStringLiteral(" encounter");
            } else if (encounter.value(2).isNull()) {
                entry.fought += QStringLiteral(", EL below 1");
            } else {
                entry.fought += QStringLiteral(", EL ") + encounter.value(2).toString();
            }
        }
        // each gets the reused Entry by const reference, so it must copy whatever it keeps past
        // the call.
        each(entry);
    }
}

// A note on one line: its backslashes, line breaks and tabs escaped.
QString oneLine(const QString &note) {
    // Most notes have none of the three characters and are returned as they are, without a copy.
    if (!note.contains(u'\\') && !note.contains(u'\n') && !note.contains(u'\t'))
        return note;
    QString line = note;
    // Backslashes are doubled first; done after the others, they would also double the backslashes
    // just written for line breaks and tabs. A note "a<newline>b" becomes "a\nb".
    return line.replace(QStringLiteral("\\"), QStringLiteral("\\\\"))
        .replace(QStringLiteral("\n"), QStringLiteral("\\n"))
        .replace(QStringLiteral("\t"), QStringLiteral("\\t"));
}

void writeLog(QSqlDatabase &database, QTextStream &out) {
    forEachEntry(database, [&](const Entry &entry) {
        out << '#' << entry.number << "  " << entry.time << "  " << entry.kind;
        if (entry.undone)
            out << " (undone)";
        if (!entry.note.isEmpty())
            out << "  " << oneLine(entry.note);
        out << '\n';
        if (!entry.fought.isEmpty())
            out << "    fought: " << entry.fought << '\n';
        for (const Share &share : entry.shares) {
            out << "    " << share.name << ", level " << share.level << ": " << share.xp << " XP";
            // A withheld amount is printed only when it is not zero.
            if (share.withheld)
                out << ", " << share.withheld << " withheld";
            out << '\n';
        }
    });
}

// RFC 4180: a field with a comma, a quote or a line break quoted, its quotes doubled.
void writeField(QTextStream &out, const QString &field) {
    // Example: the field say "hi" is written as "say ""hi""", quoted with its quotes doubled;
    // plain fields go out bare.
    if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') &&
        !field.contains(u'\r')) {
        out << field;
        return;
    }
    QString quoted = field;
    out << '"' << quoted.replace(u'"', QStringLiteral("\"\"")) << '"';
}

void writeCsv(QSqlDatabase &database, QTextStream &out) {
    // Maps each character id to its name as of its latest share. A character missing from it gets
    // QHash's default, an empty string, in current_name.
    QHash<qint64, QString> currentNames;
    for (const Member &member : party(database))
        currentNames.insert(member.id, member.name);
    // Rows end in CRLF, as RFC 4180 has them; time and kind are written unquoted.
    out << "number,time,kind,note,undone,fought,id,name,current_name,level,xp,withheld\r\n";
    forEachEntry(database, [&](const Entry &entry) {
        // Each share is one row, and each row repeats the entry's six columns, ending with the
        // comma before the share's columns.
        const auto writeEntry = [&] {
            out << entry.number << ',' << entry.time << ',' << entry.kind << ',';
            writeField(out, entry.note);
            out << ',' << (entry.undone ? "yes" : "no") << ',';
            writeField(out, entry.fought);
            out << ',';
        };
        // An entry with no shares still gets one row. The comma left by writeEntry and the five
        // written here make six empty share fields.
        if (entry.shares.isEmpty()) {
            writeEntry();
            out << ",,,,,\r\n";
        }
        for (const Share &share : entry.shares) {
            writeEntry();
            out << share.character << ',';
            writeField(out, share.name);
            out << ',';
            writeField(out, currentNames.value(share.character));
            out << ',' << share.level << ',' << share.xp << ',' << share.withheld << "\r\n";
        }
    });
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Exactly a command and a file are needed; otherwise the exit code is 2.
    if (arguments.size() != 3)
        return 2;
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    database.setDatabaseName(arguments.at(2));
    // Waits up to 10,000 ms for another connection's lock instead of failing at once.
    database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    if (!database.open())
        return 1;
    QSqlQuery query(database);
    query.exec(QStringLiteral("PRAGMA synchronous = EXTRA"));
    QTextStream out(stdout);
    if (arguments.at(1) == u"show") {
        // The reads run in one transaction, so all of them see the same state of the file.
        query.exec(QStringLiteral("BEGIN"));
        for (const Member &member : party(database)) {
            // The XP for the next level is 1000 × (level + 1) × level / 2, e.g. 6000 at level 3.
            // There is no cap at level 20, and the last column is negative when the XP already
            // passes it.
            const qint64 next = 1000 * qint64(member.level + 1) * member.level / 2;
            out << member.name << "  " << member.level << "  " << member.xp << "  " << next << "  "
                << next - member.xp << '\n';
        }
        query.exec(QStringLiteral("COMMIT"));
        return 0;
    }
    if (arguments.at(1) == u"log" || arguments.at(1) == u"export-csv") {
        query.exec(QStringLiteral("BEGIN"));
        if (arguments.at(1) == u"log")
            writeLog(database, out);
        else
            writeCsv(database, out);
        query.exec(QStringLiteral("COMMIT"));
        return 0;
    }
    // Any command other than show, log or export-csv runs one award. BEGIN IMMEDIATE takes the
    // write lock before the party is read, so no other writer comes between the read and the
    // inserts.
    query.exec(QStringLiteral("BEGIN IMMEDIATE"));
    const QList<Member> members = party(database);
    QSqlQuery entry(database);
    entry.prepare(QStringLiteral(
        "INSERT INTO entries (time, kind, note, undone, target) VALUES (?, ?, ?, 0, ?)"));
    entry.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    entry.addBindValue(QStringLiteral("award"));
    entry.addBindValue(QStringLiteral("the bench"));
    // A NULL of integer type for target.
    entry.addBindValue(QVariant(QMetaType(QMetaType::LongLong)));
    entry.exec();
    // The new entry's number, which the shares and standings rows refer to.
    const qint64 number = entry.lastInsertId().toLongLong();
    QSqlQuery share(database);
    share.prepare(QStringLiteral("INSERT INTO shares (entry, character, name, level, xp, "
                                 "withheld, in_party) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery standing(database);
    // A character with a standing has 100 added to its XP and its latest entry moved to the new
    // one; a character without one gets a new row.
    standing.prepare(QStringLiteral(
        "INSERT INTO standings (character, latest, xp) VALUES (?, ?, ?) ON CONFLICT (character) "
        "DO UPDATE SET latest = excluded.latest, xp = standings.xp + excluded.xp"));
    for (const Member &member : members) {
        share.addBindValue(number);
        share.addBindValue(member.id);
        share.addBindValue(member.name);
        share.addBindValue(member.level);
        // Every member gets 100 XP, nothing withheld, marked as in the party.
        share.addBindValue(100);
        share.addBindValue(0);
        share.addBindValue(1);
        share.exec();
        standing.addBindValue(member.id);
        standing.addBindValue(number);
        standing.addBindValue(100);
        standing.exec();
        // The total printed is the XP read before the award plus 100.
        out << member.name << ": 100 XP, total " << member.xp + 100 << '\n';
    }
    // The exit code is 1 only when the commit fails.
    return query.exec(QStringLiteral("COMMIT")) ? 0 : 1;
}
