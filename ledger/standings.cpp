#include "campaignprivate.h"

#include "names.h"

#include <QSqlError>

#include <algorithm>

// The party and the settings as the file holds them now: each character's standing (their
// latest share and their XP) and the newest change of settings that stands.
namespace ledger {

Character characterOf(const Member &member, award::Advancement advancement) {
    Character character;
    character.name = member.name;
    character.level = member.level;
    character.xp = member.xp;
    character.nextLevelXp = award::nextLevelXp(member.level, advancement);
    if (character.nextLevelXp)
        character.toNextLevel = std::max<qint64>(0, *character.nextLevelXp - member.xp);
    character.readyFor = award::readyFor(member.level, member.xp, advancement);
    character.inParty = member.inParty;
    character.id = member.id;
    return character;
}

State Campaign::Private::loadState(bool withMembers) const {
    State state;
    if (!exists)
        return state;
    if (withMembers)
        state.members = loadMembers();
    state.settings = loadSettings();
    return state;
}

Settings Campaign::Private::loadSettings() const {
    Settings settings;
    const bool pathfinderColumns = version >= 2;
    // The settings table walked from its newest row (CROSS JOIN keeps it the outer loop),
    // each row's entry found by its number: one row read unless the latest changes of
    // settings were undone. Joined the other way round, SQLite scans every entry.
    QSqlQuery query = prepared(
        pathfinderColumns
            ? QStringLiteral("SELECT one_level_at_a_time, rules, track FROM settings "
                             "CROSS JOIN entries ON entries.number = settings.entry "
                             "WHERE entries.undone = 0 ORDER BY settings.entry DESC LIMIT 1")
            : QStringLiteral("SELECT one_level_at_a_time FROM settings "
                             "CROSS JOIN entries ON entries.number = settings.entry "
                             "WHERE entries.undone = 0 ORDER BY settings.entry DESC LIMIT 1"));
    run(query);
    if (query.next()) {
        const std::optional<qint64> oneLevel = storedInteger(query.value(0), 0, 1);
        if (!oneLevel)
            throw brokenRules(QStringLiteral("a setting that is neither on nor off"));
        settings.oneLevelAtATime = *oneLevel == 1;
        if (pathfinderColumns) {
            const std::optional<award::Rules> rules =
                award::rulesFromName(query.value(1).toString());
            const std::optional<award::Track> track =
                award::trackFromName(query.value(2).toString());
            if (!rules || !track)
                throw brokenRules(QStringLiteral("rules or a track this program does not know"));
            settings.rules = *rules;
            settings.track = *track;
        }
    }
    return settings;
}

// The characters as their entries make them. What the party is made of is checked on
// the way, at no cost beyond the reading: the latest share of each character and their
// XP. The rest of the file, the standings against the shares included, is checked once
// for each state of it. A file of a version without standings sums every
// share of the log instead; reading never upgrades it.
QList<Member> Campaign::Private::loadMembers() const {
    // A standing whose latest share is not there reads as a character without a name.
    QSqlQuery query = prepared(
        version >= 3 ? QStringLiteral("SELECT standings.character, shares.name, shares.level, "
                                      "shares.in_party, standings.xp FROM standings "
                                      "LEFT JOIN shares ON shares.character = standings.character "
                                      "                AND shares.entry = standings.latest "
                                      "ORDER BY standings.character")
                     : QStringLiteral("SELECT shares.character, shares.name, shares.level, "
                                      "shares.in_party, totals.xp FROM (") +
                           schema::standingsFromShares() +
                           QStringLiteral(") AS totals "
                                          "JOIN shares ON shares.character = totals.character "
                                          "           AND shares.entry = totals.latest "
                                          "ORDER BY shares.character"));
    if (!query.exec()) {
        // SQLite's sum stops at a total beyond 64 bits.
        if (query.lastError().databaseText().contains(QStringLiteral("overflow")))
            throw brokenRules(QStringLiteral("a total beyond any the ledger keeps"));
        throw fileProblem(query.lastError());
    }
    QList<Member> members;
    while (query.next()) {
        const qint64 id = query.value(0).toLongLong();
        const std::optional<QString> name = storedName(query.value(1));
        const std::optional<qint64> level = storedInteger(query.value(2), 1, award::highestLevel);
        const std::optional<qint64> inParty = storedInteger(query.value(3), 0, 1);
        // Text or a real number among the shares makes the sum a real number.
        const std::optional<qint64> xp = storedInteger(query.value(4), 0, largestTotal);
        if (!name || !level || !inParty || !xp) {
            throw brokenRules(
                QStringLiteral("character %1 is not one the ledger could have made").arg(id));
        }
        for (const Member &other : std::as_const(members)) {
            if (sameName(other.name, *name)) {
                throw brokenRules(
                    QStringLiteral("two characters named %1").arg(quotedName(other.name)));
            }
        }
        members.append({id, *name, int(*level), *xp, *inParty == 1});
    }
    return members;
}

Settings Campaign::settings() const {
    if (!d->exists)
        return {};
    return d->loadState(false).settings;
}

QList<Character> Campaign::characters() const {
    QList<Character> party;
    QList<Character> left;
    d->reading([&](const State &state) {
        for (const Member &member : state.members)
            (member.inParty ? party : left)
                .append(characterOf(member, state.settings.advancement()));
    });
    return party + left;
}

} // namespace ledger
