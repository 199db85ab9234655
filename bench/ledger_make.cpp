// Writes the ledger benchmark's campaign: 12 characters and 20,000 entries, about forty
// years of weekly play, or as many entries as asked, for a campaign just begun. Written in
// one transaction straight through SQL, with the schema a new campaign gets, because 20,000
// changes each on the disk before the next would take minutes; the entries are what the
// commands would have written, each award with what it was for.
//
// usage: bench_ledger_make FILE [ENTRIES]

#include "schema.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

// Characters are numbered 1 to 12, and their "add" entries are entries 1 to 12.
constexpr int characters = 12;
constexpr int longCampaign = 20000;

// Prints the failed statement's error to stderr, so callers only need to stop.
bool run(QSqlQuery &query, const QString &sql) {
    if (query.exec(sql))
        return true;
    std::fprintf(stderr, "bench_ledger_make: %s\n", qPrintable(query.lastError().text()));
    return false;
}

bool make(const QString &file, int entries) {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"));
    database.setDatabaseName(file);
    if (!database.open())
        return false;
    QSqlQuery query(database);
    const QStringList statements = ledger::schema::statementsUpTo(ledger::schema::currentVersion);
    if (!run(query, QStringLiteral("PRAGMA journal_mode = DELETE")) ||
        !run(query, QStringLiteral("BEGIN")))
        return false;
    for (const QString &statement : std::as_const(statements)) {
        if (!run(query, statement))
            return false;
    }
    run(query, QStringLiteral("PRAGMA application_id = %1").arg(ledger::schema::applicationId));
    run(query, QStringLiteral("PRAGMA user_version = %1").arg(ledger::schema::currentVersion));

    QSqlQuery entry(database);
    // Entry numbers are given explicitly, so each entry's number is its loop index, which its
    // shares and encounter rows use.
    entry.prepare(QStringLiteral(
        "INSERT INTO entries (number, time, kind, note, undone, target) VALUES (?, ?, ?, ?, 0, "
        "NULL)"));
    QSqlQuery share(database);
    share.prepare(QStringLiteral(
        "INSERT INTO shares (entry, character, name, level, xp, withheld, in_party) VALUES (?, ?, "
        "?, ?, ?, 0, ?)"));
    QSqlQuery encounter(database);
    encounter.prepare(QStringLiteral("INSERT INTO encounters (entry, rules, encounter_level, "
                                     "encounter_challenge_rating) VALUES (?, 'd20', ?, NULL)"));
    QSqlQuery fought(database);
    fought.prepare(QStringLiteral(
        "INSERT INTO fought (entry, position, challenge_rating, creatures, name) VALUES (?, ?, ?, "
        "?, ?)"));
    struct Group {
        const char *challengeRating;
        int creatures;
        const char *name;
    };
    // Every third award names its creatures, as one planned from the creature lists does.
    const auto writeFought = [&](int number) {
        // Example: entry 15 records 4 × Goblin at CR 1/3 and 1 × Bugbear at CR 2, EL 4; entry 13
        // records 2 unnamed creatures at CR 5, EL 7. Unnamed groups are stored with an empty name,
        // not NULL.
        const bool named = number % 3 == 0;
        const QList<Group> groups = named ? QList<Group>{{"1/3", 4, "Goblin"}, {"2", 1, "Bugbear"}}
                                          : QList<Group>{{"5", 2, ""}};
        encounter.addBindValue(number);
        encounter.addBindValue(named ? 4 : 7);
        if (!encounter.exec())
            return false;
        for (qsizetype position = 0; position < groups.size(); ++position) {
            fought.addBindValue(number);
            fought.addBindValue(position);
            fought.addBindValue(QString::fromLatin1(groups.at(position).challengeRating));
            fought.addBindValue(groups.at(position).creatures);
            fought.addBindValue(QString::fromLatin1(groups.at(position).name));
            if (!fought.exec())
                return false;
        }
        return true;
    };
    const QDateTime start(QDate(1987, 1, 3), QTime(19, 0), Qt::UTC);
    // Indexed by character number, so slot 0 is never used.
    int levels[characters + 1];
    bool inParty[characters + 1];
    const auto write = [&](int number, const QString &kind, const QString &note,
                           const QList<int> &who, qint64 xp) {
        entry.addBindValue(number);
        // Entries are six hours apart: entry 4 is 86,400 seconds after the start.
        entry.addBindValue(start.addSecs(qint64(number) * 3600 * 6).toString(Qt::ISODate));
        entry.addBindValue(kind);
        entry.addBindValue(note);
        if (!entry.exec())
            return false;
        for (const int character : who) {
            share.addBindValue(number);
            share.addBindValue(character);
            share.addBindValue(QStringLiteral("Character %1").arg(character));
            share.addBindValue(levels[character]);
            share.addBindValue(xp);
            share.addBindValue(inParty[character] ? 1 : 0);
            if (!share.exec())
                return false;
        }
        return true;
    };
    for (int character = 1; character <= characters; ++character) {
        // Starting levels run from 1 to 5: character 5 starts at 1, character 4 at 5.
        levels[character] = 1 + character % 5;
        inParty[character] = true;
        const int level = levels[character];
        // The join grants the XP of the starting level, 1000 × L × (L − 1) / 2, e.g. 10,000 XP at
        // level 5.
        if (!write(character, QStringLiteral("add"), QStringLiteral("joins"), {character},
                   1000 * qint64(level) * (level - 1) / 2))
            return false;
    }
    for (int number = characters + 1; number <= entries; ++number) {
        // A party of six at a time out of the twelve, changing every few hundred entries.
        const int shift = (number / 400) % characters;
        QList<int> party;
        for (int i = 0; i < 6; ++i)
            party.append(1 + (shift + i) % characters);
        bool written = false;
        // Of every 20 entries: number % 20 == 0 is a level-up of the party's first member, capped
        // at 20, with a share of 0 XP; 7 and 14 are grants of 150 to the first two; the rest are
        // awards of 400 to all six, with what they fought.
        switch (number % 20) {
        case 0:
            levels[party.first()] = std::min(20, levels[party.first()] + 1);
            written = write(number, QStringLiteral("level-up"), QStringLiteral("reaches a level"),
                            {party.first()}, 0);
            break;
        case 7:
        case 14:
            written = write(number, QStringLiteral("grant"), QStringLiteral("story award"),
                            party.mid(0, 2), 150);
            break;
        default:
            written = write(number, QStringLiteral("award"), QStringLiteral("the week's fights"),
                            party, 400) &&
                      writeFought(number);
            break;
        }
        // It is not tracked which statement failed, so the last errors of all four queries are
        // printed together.
        if (!written) {
            std::fprintf(stderr, "bench_ledger_make: %s\n",
                         qPrintable(entry.lastError().text() + share.lastError().text() +
                                    encounter.lastError().text() + fought.lastError().text()));
            return false;
        }
    }
    // The schema's statements left the standings empty, with no shares to work them out from.
    return run(query, ledger::schema::fillStandings()) && run(query, QStringLiteral("COMMIT"));
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication application(argc, argv);
    // A count that atoi cannot read gives 0, which is below 12 and brings the usage message.
    const int entries = argc == 3 ? std::atoi(argv[2]) : longCampaign;
    if (argc < 2 || argc > 3 || entries < characters) {
        std::fprintf(stderr, "usage: bench_ledger_make FILE [ENTRIES, %d or more]\n", characters);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[1]);
    // An old file is removed, so the schema's statements always start from an empty file.
    QFile::remove(file);
    return make(file, entries) ? 0 : 1;
}
