/*
 * Works out awards and grants in a plan step, then either previews or writes them. planAward and
 * planGrant take the State and a request, pick the sharers with sharers() and turn each sharer's
 * offered XP into a NewShare with given(). They build the Outcome with outcomeOf() and throw
 * badInput on a bad request before anything is written. The previews run the same plans under
 * d->reading and return the outcome alone. award and grant run them under d->changing and record
 * the entry; an award also writes its groups and marks its plan fought.
 */
#include "campaignprivate.h"

#include "names.h"
#include "rules.h"

#include <algorithm>

// Awards and grants: who shares them, what each sharer's share is under the campaign's rules
// and one level at a time, and the change or the preview that gives it.
namespace ledger {

// The result points into state.members: in the order named under Only, and in the members' own
// order otherwise.
QList<const Member *> Campaign::Private::sharers(const State &state, const Sharers &chosen) const {
    QList<const Member *> chosenMembers;
    if (chosen.mode == Sharers::Mode::Only) {
        for (const QString &name : chosen.names) {
            const Member *member = &state.named(name);
            // Duplicates are found by pointer, so two spellings that named() resolves to the same
            // member are caught as well.
            if (chosenMembers.contains(member))
                throw badInput(QStringLiteral("%1 is named twice").arg(quotedName(member->name)));
            // Those who left share nothing until they are back, named or not.
            if (!member->inParty) {
                throw badInput(
                    QStringLiteral("%1 has left the party; `brackenfold ledger return %1` brings "
                                   "them back")
                        .arg(member->name));
            }
            chosenMembers.append(member);
        }
    } else {
        // Names to leave out are only looked up, so an unknown name still throws. A name given
        // twice, or one for a member who has left, is accepted.
        QList<const Member *> without;
        if (chosen.mode == Sharers::Mode::Without) {
            for (const QString &name : chosen.names)
                without.append(&state.named(name));
        }
        for (const Member &member : state.members) {
            if (member.inParty && !without.contains(&member))
                chosenMembers.append(&member);
        }
    }
    // An empty list is refused here, so planGrant's split never divides by zero.
    if (chosenMembers.isEmpty())
        throw badInput(QStringLiteral("no sharers: nobody in the party would share this"));
    return chosenMembers;
}

// Each sharer's share of xp each, given as one level at a time allows.
QList<NewShare> Campaign::Private::given(const State &state, const QList<const Member *> &members,
                                         const QList<qint64> &xp) const {
    QList<NewShare> shares;
    // members and xp run in parallel: the XP offered to members.at(i) is xp.at(i).
    for (qsizetype i = 0; i < members.size(); ++i) {
        const Member &member = *members.at(i);
        const award::Gain gain =
            award::gain(member.level, member.xp, xp.at(i), state.settings.oneLevelAtATime,
                        state.settings.advancement());
        NewShare share = unchanged(member);
        share.xp = gain.given;
        share.withheld = gain.withheld;
        // gain may give other than what was offered; this flag marks a share where it gave more,
        // e.g. an offer of -500 given as -300.
        share.stoppedAtZero = gain.given > xp.at(i);
        shares.append(share);
    }
    return shares;
}

Outcome Campaign::Private::outcomeOf(const State &state, const QList<NewShare> &shares) const {
    Outcome outcome;
    outcome.rules = state.settings.rules;
    outcome.settings = state.settings;
    for (const NewShare &share : shares) {
        // A share with no member is a character being added, whose XP before is 0. total is the
        // character's XP after this entry, and readiness is judged from it at the share's level.
        const qint64 before = share.member ? share.member->xp : 0;
        const qint64 total = before + share.xp;
        outcome.shares.append({share.name, share.level, share.xp, share.withheld, total,
                               award::readyFor(share.level, total, state.settings.advancement()),
                               share.stoppedAtZero});
    }
    return outcome;
}

void checkGroup(award::Rules rules, const award::Group &group) {
    const QString rating = award::challengeRatingText(group.challengeRating);
    // Known ratings only: both engines index their tables by the rating. No more creatures
    // than the award allows, or a share could pass what a file may hold.
    if (group.count < 1 || group.count > award::mostCreatures ||
        award::challengeRatingFromText(rating, rules) != std::optional(group.challengeRating)) {
        throw badInput(QStringLiteral("%1 creatures of CR %2: not a group the %3 rules know")
                           .arg(group.count)
                           .arg(rating, award::rulesName(rules)));
    }
}

Campaign::Private::Planned Campaign::Private::planAward(const State &state,
                                                        const AwardRequest &request) const {
    Planned planned;
    QString note = request.note;
    if (request.plan.isEmpty()) {
        if (request.creatures.size() > request.groups.size())
            throw badInput(QStringLiteral("more creatures named than groups given"));
        for (qsizetype i = 0; i < request.groups.size(); ++i) {
            // A creature's name is held to the rules of a character's, as a plan's are.
            const QString name = request.creatures.value(i);
            planned.fought.append(
                {request.groups.at(i), name.trimmed().isEmpty() ? QString() : validName(name)});
        }
    } else {
        if (!request.groups.isEmpty() || !request.creatures.isEmpty()) {
            throw badInput(QStringLiteral("an award is for the groups given or for a plan, not "
                                          "both"));
        }
        const StoredPlan stored = planNamed(request.plan);
        if (stored.plan.foughtIn) {
            throw badInput(QStringLiteral("the plan %1 was fought in entry %2; undoing that "
                                          "award lets it be fought again")
                               .arg(quotedName(stored.plan.name))
                               .arg(*stored.plan.foughtIn));
        }
        planned.fought = stored.plan.groups;
        planned.plan = stored.id;
        // A blank note falls back to the plan's name. The note is validated only at the end, after
        // every group and sharer check.
        if (note.trimmed().isEmpty())
            note = stored.plan.name;
    }
    if (planned.fought.isEmpty())
        throw badInput(QStringLiteral("an award needs at least one group of creatures"));
    const award::Rules rules = state.settings.rules;
    QList<award::Group> groups;
    for (const FoughtGroup &fought : std::as_const(planned.fought)) {
        checkGroup(rules, fought.group);
        groups.append(fought.group);
    }
    const QList<const Member *> members = sharers(state, request.sharers);
    award::Party party;
    for (const Member *member : members)
        party.levels.append(member->level);
    // Levels are appended in the sharers' order, and the characters the engine returns are read
    // back in that order to line up with members in given().
    const award::EncounterResult result = award::awardFor(rules, party, groups);
    // Each character's share, from the table at their own level or the party's even share.
    QList<qint64> xp;
    for (const award::CharacterAward &character : result.shares.characters)
        xp.append(character.xp.value_or(0));
    planned.outcome.groups = result.shares.groups;
    planned.outcome.encounterLevel = result.encounterLevel;
    planned.outcome.encounterChallengeRating = result.encounterChallengeRating;
    planned.outcome.total = result.shares.total.value_or(0);
    planned.shares = given(state, members, xp);
    // outcomeOf builds a fresh Outcome, so the encounter details set above are saved here and
    // copied back onto it.
    const Outcome details = planned.outcome;
    planned.outcome = outcomeOf(state, planned.shares);
    planned.outcome.groups = details.groups;
    planned.outcome.encounterLevel = details.encounterLevel;
    planned.outcome.encounterChallengeRating = details.encounterChallengeRating;
    planned.outcome.total = details.total;
    planned.note = validNote(note);
    return planned;
}

Campaign::Private::Planned Campaign::Private::planGrant(const State &state,
                                                        const GrantRequest &request) const {
    const QString note = validNote(request.note);
    if (note.isEmpty())
        throw badInput(QStringLiteral("a grant needs a note that says why"));
    if (request.story && state.settings.rules != award::Rules::Pathfinder) {
        throw badInput(QStringLiteral("story awards follow Pathfinder's rules; this "
                                      "campaign follows d20"));
    }
    if (!request.story && (request.xp < -largestGrant || request.xp > largestGrant)) {
        throw badInput(
            QStringLiteral("a grant must be %1 to %2 XP").arg(-largestGrant).arg(largestGrant));
    }
    const QList<const Member *> members = sharers(state, request.sharers);
    // Integer division: a split of 100 XP among 3 gives 33 each while total stays 100, so the
    // shares can add up to less than the total.
    qint64 total = request.split ? request.xp : request.xp * members.size();
    qint64 each = request.split ? request.xp / members.size() : request.xp;
    if (request.story) {
        award::Party party;
        for (const Member *member : members)
            party.levels.append(member->level);
        const std::optional<award::pathfinder::StoryAward> story =
            award::storyAward(state.settings.rules, party);
        // A story award replaces both the total and each share, whatever xp the request held; that
        // xp was not range-checked.
        total = story->total;
        each = story->each;
    }
    Planned planned;
    planned.shares = given(state, members, QList<qint64>(members.size(), each));
    planned.outcome = outcomeOf(state, planned.shares);
    planned.outcome.total = total;
    planned.note = note;
    return planned;
}

// Runs the same plan as award, but under reading, so nothing is recorded.
Outcome Campaign::previewAward(const AwardRequest &request) const {
    Outcome outcome;
    d->reading([&](const State &state) { outcome = d->planAward(state, request).outcome; });
    return outcome;
}

Outcome Campaign::previewGrant(const GrantRequest &request) const {
    Outcome outcome;
    d->reading([&](const State &state) { outcome = d->planGrant(state, request).outcome; });
    return outcome;
}

Outcome Campaign::award(const AwardRequest &request) {
    Outcome outcome;
    d->changing([&](const State &state) {
        Private::Planned planned = d->planAward(state, request);
        d->record(planned.outcome, EntryKind::Award, planned.note, planned.shares);
        // writeFought and markFought use the outcome's number, read after record has written the
        // entry.
        d->writeFought(planned.outcome.number, planned.outcome, planned.fought);
        if (planned.plan)
            d->markFought(planned.plan, planned.outcome.number);
        outcome = planned.outcome;
    });
    return outcome;
}

Outcome Campaign::grant(const GrantRequest &request) {
    Outcome outcome;
    d->changing([&](const State &state) {
        Private::Planned planned = d->planGrant(state, request);
        d->record(planned.outcome, EntryKind::Grant, planned.note, planned.shares);
        outcome = planned.outcome;
    });
    return outcome;
}

} // namespace ledger
