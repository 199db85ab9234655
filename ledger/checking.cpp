#include "campaignprivate.h"

#include "names.h"
#include "rules.h"
#include "verified.h"

#include <QHash>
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

// The ledger writes a time as Qt writes one in UTC, to the second: "2026-03-01T19:00:00Z".
// Read here field by field, since the check of a whole file reads every entry's time.
std::optional<QDateTime> storedTime(const QVariant &value) {
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString();
    static constexpr QStringView form = u"0000-00-00T00:00:00Z";
    if (text.size() != form.size())
        return std::nullopt;
    for (qsizetype i = 0; i < form.size(); ++i) {
        const bool digit = text.at(i) >= u'0' && text.at(i) <= u'9';
        if (form.at(i) == u'0' ? !digit : text.at(i) != form.at(i))
            return std::nullopt;
    }
    // The digits were checked above; read one by one, as a long log reads thousands of times.
    const auto number = [&text](qsizetype at, qsizetype length) {
        int value = 0;
        for (const QChar digit : QStringView(text).sliced(at, length))
            value = value * 10 + (digit.unicode() - u'0');
        return value;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

std::optional<QString> storedNote(const QVariant &value) {
    if (value.typeId() != QMetaType::QString || !isStoredNote(value.toString()))
        return std::nullopt;
    return value.toString();
}

std::optional<QString> storedName(const QVariant &value) {
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString name = value.toString();
    if (name != name.trimmed() || nameProblem(name))
        return std::nullopt;
    return name;
}

std::optional<StoredEncounter> storedEncounter(const QVariant &rules,
                                               const QVariant &encounterLevel,
                                               const QVariant &encounterChallengeRating) {
    StoredEncounter encounter;
    if (rules.typeId() != QMetaType::QString)
        return std::nullopt;
    const std::optional<award::Rules> known = award::rulesFromName(rules.toString());
    if (!known)
        return std::nullopt;
    encounter.rules = *known;
    // d20 rates an encounter by its Encounter Level, which may be none; Pathfinder by a
    // Challenge Rating, which there always is.
    if (encounter.rules == award::Rules::D20) {
        if (!encounterChallengeRating.isNull())
            return std::nullopt;
        if (!encounterLevel.isNull()) {
            const std::optional<qint64> level =
                storedInteger(encounterLevel, 1, highestEncounterLevel);
            if (!level)
                return std::nullopt;
            encounter.encounterLevel = int(*level);
        }
        return encounter;
    }
    if (!encounterLevel.isNull() || encounterChallengeRating.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = encounterChallengeRating.toString();
    encounter.encounterChallengeRating = award::challengeRatingFromText(text, encounter.rules);
    if (!encounter.encounterChallengeRating ||
        award::challengeRatingText(*encounter.encounterChallengeRating) != text)
        return std::nullopt;
    return encounter;
}

std::optional<FoughtGroup> storedGroup(award::Rules rules, const QVariant &challengeRating,
                                       const QVariant &creatures, const QVariant &name) {
    if (challengeRating.typeId() != QMetaType::QString || name.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = challengeRating.toString();
    const std::optional<award::ChallengeRating> rating =
        award::challengeRatingFromText(text, rules);
    const std::optional<qint64> count = storedInteger(creatures, 1, award::mostCreatures);
    if (!rating || award::challengeRatingText(*rating) != text || !count)
        return std::nullopt;
    // A creature's name is held to a character's rules, or is empty.
    if (!name.toString().isEmpty() && !storedName(name))
        return std::nullopt;
    return FoughtGroup{{*rating, int(*count)}, name.toString()};
}

void Campaign::Private::checkWhole() {
    const std::optional<verified::Stamp> stamp = verified::stampOf(path);
    if (stamp && verified::isKnown(path, *stamp))
        return;
    if (single(QStringLiteral("PRAGMA quick_check")).toString() != u"ok")
        throw fileProblem(QStringLiteral("damaged (the integrity check failed)"));
    checkSchema();
    checkRows();
    // Noted only when nothing wrote to the file while it was being checked.
    if (stamp && verified::stampOf(path) == stamp)
        verified::remember(path, *stamp);
}

void Campaign::Private::ensureWhole() {
    const qint64 now = single(QStringLiteral("PRAGMA data_version")).toLongLong();
    if (now == wholeAt)
        return;
    followVersion();
    checkWhole();
    wholeAt = now;
}

void Campaign::Private::followVersion() {
    const int found = single(QStringLiteral("PRAGMA user_version")).toInt();
    if (found == version)
        return;
    if (found > schema::currentVersion || found < 1)
        throw fileProblem(QStringLiteral("changed by another program into a file this "
                                         "one does not read"));
    version = found;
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

// Every row of the file against what the ledger writes, each column held to the rules that
// any reading or change holds it to, so that a file one of them would refuse is refused here,
// by every command alike. It reads the whole file, so it runs with the integrity check, once
// for each state of the file.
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
    // What the log shows of each entry, and each name a share was given under.
    QSqlQuery entries = prepared(QStringLiteral("SELECT number, time, note FROM entries"));
    run(entries);
    while (entries.next()) {
        if (!storedTime(entries.value(1)) || !storedNote(entries.value(2))) {
            throw brokenRules(QStringLiteral("entry %1 is not one the ledger writes")
                                  .arg(entries.value(0).toLongLong()));
        }
    }
    QSqlQuery names = prepared(QStringLiteral("SELECT DISTINCT name FROM shares"));
    run(names);
    while (names.next()) {
        if (!storedName(names.value(0)))
            throw brokenRules(QStringLiteral("a share's name is not one the ledger writes"));
    }
    // What each award was for: of an award there is, with groups numbered from 0 in the
    // order given, and values the award's rules know.
    if (version >= 4) {
        if (count(QStringLiteral("SELECT (SELECT COUNT(*) FROM encounters "
                                 "        LEFT JOIN entries ON entries.number = encounters.entry "
                                 "        WHERE NOT COALESCE(entries.kind = ?, 0)) "
                                 "+ (SELECT COUNT(*) FROM encounters "
                                 "   WHERE entry NOT IN (SELECT entry FROM fought)) "
                                 "+ (SELECT COUNT(*) FROM fought "
                                 "   WHERE entry NOT IN (SELECT entry FROM encounters)) "
                                 "+ (SELECT COUNT(*) FROM (SELECT entry FROM fought GROUP BY entry "
                                 "   HAVING MIN(position) <> 0 OR MAX(position) <> COUNT(*) - 1 "
                                 "       OR MAX(typeof(position) <> 'integer')))"),
                  {entryKindName(EntryKind::Award)}) != 0) {
            throw brokenRules(QStringLiteral("the record of what an award was for breaks the "
                                             "ledger's rules"));
        }
        QHash<qint64, award::Rules> rules;
        QSqlQuery encounters = prepared(QStringLiteral(
            "SELECT entry, rules, encounter_level, encounter_challenge_rating FROM encounters"));
        run(encounters);
        while (encounters.next()) {
            const std::optional<StoredEncounter> encounter =
                storedEncounter(encounters.value(1), encounters.value(2), encounters.value(3));
            if (!encounter) {
                throw brokenRules(QStringLiteral("the encounter of entry %1 breaks the ledger's "
                                                 "rules")
                                      .arg(encounters.value(0).toLongLong()));
            }
            rules.insert(encounters.value(0).toLongLong(), encounter->rules);
        }
        QSqlQuery fought =
            prepared(QStringLiteral("SELECT entry, challenge_rating, creatures, name FROM fought"));
        run(fought);
        while (fought.next()) {
            const qint64 entry = fought.value(0).toLongLong();
            if (!storedGroup(rules.value(entry), fought.value(1), fought.value(2),
                             fought.value(3))) {
                throw brokenRules(
                    QStringLiteral("a group fought in entry %1 breaks the ledger's rules")
                        .arg(entry));
            }
        }
    }
    // The party and the settings as every change reads them: one name for each character,
    // and each total within what the ledger keeps. The plans as they are read, every row of
    // them held to the rules a plan is written by.
    loadMembers();
    loadSettings();
    loadPlans();
}

} // namespace ledger
