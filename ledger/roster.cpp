/*
 * Changes to who is in the party, each made inside d->changing against the current State. A method
 * finds the character with named() and checks the request, throwing badInput before anything is
 * written. It then builds one NewShare from unchanged() with only the altered field set, turns it
 * into an Outcome with outcomeOf() and writes it with record() as an entry of its kind. Within
 * this file, only add gives a share with XP, and its share has no member.
 */
#include "campaignprivate.h"

#include "names.h"

// Who is in the party: a character joins, takes a new name, leaves, comes back or levels up.
namespace ledger {

// Returns the first member whose name sameName matches the trimmed input, so surrounding spaces
// are ignored. No match throws rather than returning anything.
const Member &State::named(const QString &given) const {
    const QString name = given.trimmed();
    for (const Member &member : members) {
        if (sameName(member.name, name))
            return member;
    }
    throw badInput(QStringLiteral("no character named %1 in the campaign").arg(quotedName(name)));
}

// Throws if any member other than the one with id except holds a name sameName matches. rename
// passes the member's own id, so their current name does not block them.
void State::checkNameIsFree(const QString &name, qint64 except) const {
    for (const Member &member : members) {
        if (member.id != except && sameName(member.name, name)) {
            throw badInput(QStringLiteral("the campaign already has a character named %1")
                               .arg(quotedName(member.name)));
        }
    }
}

// A share that keeps the member's name, level and party standing and gives and withholds 0 XP.
// Callers change only the field their entry is about, and since a character's XP is the sum of
// their shares, it stays as it was.
NewShare unchanged(const Member &member) {
    return {&member, member.name, member.level, 0, 0, member.inParty};
}

Outcome Campaign::add(const QString &given, int level, std::optional<qint64> startingXp) {
    Outcome outcome;
    d->changing([&](const State &state) {
        const QString name = validName(given);
        state.checkNameIsFree(name);
        const award::Advancement advancement = state.settings.advancement();
        if (level < 1 || level > award::highestLevel)
            throw badInput(QStringLiteral("the level must be 1 to %1").arg(award::highestLevel));
        // With no starting XP given, the character starts with the XP that levelXp gives for their
        // level.
        const qint64 xp = startingXp.value_or(award::levelXp(level, advancement));
        if (!award::startingXpAllowed(level, xp, advancement)) {
            QString allowed = QStringLiteral("a character of level %1 starts with at least %2 XP")
                                  .arg(level)
                                  .arg(award::levelXp(level, advancement));
            // The upper bound is named only when level + 2 exists, so at the top levels the
            // message gives the lower bound alone.
            if (level + 2 <= award::highestLevel) {
                allowed +=
                    QStringLiteral(" and less than %1").arg(award::levelXp(level + 2, advancement));
            }
            throw badInput(allowed);
        }
        // A null member marks a new character: outcomeOf counts their XP from 0, so the outcome's
        // total is the starting XP.
        const QList<NewShare> shares{{nullptr, name, level, xp, 0, true}};
        outcome = d->outcomeOf(state, shares);
        d->record(outcome, EntryKind::Add,
                  QStringLiteral("%1 joins at level %2").arg(name).arg(level), shares);
    });
    return outcome;
}

Outcome Campaign::rename(const QString &name, const QString &newName) {
    Outcome outcome;
    d->changing([&](const State &state) {
        const Member &member = state.named(name);
        const QString renamed = validName(newName);
        state.checkNameIsFree(renamed, member.id);
        // This is an exact comparison, so a name that sameName matches to this member but that is
        // spelt differently passes as a rename.
        if (renamed == member.name)
            throw badInput(QStringLiteral("%1 already has that name").arg(quotedName(renamed)));
        NewShare share = unchanged(member);
        share.name = renamed;
        outcome = d->outcomeOf(state, {share});
        d->record(outcome, EntryKind::Rename,
                  QStringLiteral("%1 is now %2").arg(member.name, renamed), {share});
    });
    return outcome;
}

Outcome Campaign::leave(const QString &name) {
    Outcome outcome;
    d->changing([&](const State &state) {
        const Member &member = state.named(name);
        if (!member.inParty)
            throw badInput(QStringLiteral("%1 has already left").arg(quotedName(member.name)));
        NewShare share = unchanged(member);
        share.inParty = false;
        outcome = d->outcomeOf(state, {share});
        d->record(outcome, EntryKind::Leave, QStringLiteral("%1 leaves the party").arg(member.name),
                  {share});
    });
    return outcome;
}

Outcome Campaign::comeBack(const QString &name) {
    Outcome outcome;
    d->changing([&](const State &state) {
        const Member &member = state.named(name);
        if (member.inParty)
            throw badInput(QStringLiteral("%1 is in the party").arg(quotedName(member.name)));
        NewShare share = unchanged(member);
        share.inParty = true;
        outcome = d->outcomeOf(state, {share});
        d->record(outcome, EntryKind::Return,
                  QStringLiteral("%1 returns to the party").arg(member.name), {share});
    });
    return outcome;
}

Outcome Campaign::levelUp(const QString &name, bool anyway) {
    Outcome outcome;
    d->changing([&](const State &state) {
        const Member &member = state.named(name);
        const award::Advancement advancement = state.settings.advancement();
        if (member.level >= award::highestLevel) {
            throw badInput(QStringLiteral("%1 is already level %2")
                               .arg(quotedName(member.name))
                               .arg(award::highestLevel));
        }
        // readyFor has a value only when the XP is enough for the next level. Without it, the step
        // goes through only with anyway, and the note then calls it a milestone.
        const bool ready = award::readyFor(member.level, member.xp, advancement).has_value();
        if (!ready && !anyway) {
            throw badInput(QStringLiteral("%1 is not ready: %2 XP, and level %3 needs %4 (--anyway "
                                          "levels up all the same)")
                               .arg(quotedName(member.name))
                               .arg(member.xp)
                               .arg(member.level + 1)
                               .arg(award::levelXp(member.level + 1, advancement)));
        }
        NewShare share = unchanged(member);
        // Only the level rises; the share gives 0 XP, so the character keeps the XP they had.
        share.level = member.level + 1;
        outcome = d->outcomeOf(state, {share});
        const QString note = ready ? QStringLiteral("%1 reaches level %2")
                                   : QStringLiteral("%1 reaches level %2 (milestone)");
        d->record(outcome, EntryKind::LevelUp, note.arg(member.name).arg(share.level), {share});
    });
    return outcome;
}

} // namespace ledger
