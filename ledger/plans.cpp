/*
 * Keeps the game master's planned encounters. loadPlans reads every plan and its groups in id
 * order and holds each row to what the ledger writes, and planNamed finds one by sameName. addPlan
 * checks a request against the current settings' rules, then inserts a new plan or rewrites the
 * one named in replacing, and writes its groups afresh; removePlan deletes the groups and then the
 * plan. Both changes run inside changing, and plans() reads inside snapshot. Files below version 5
 * have no plans.
 */
#include "campaignprivate.h"

#include "names.h"
#include "rules.h"

#include <QHash>
#include <QSet>

#include <limits>

// The encounters the game master plans for the sessions to come: read with every row held to
// what the ledger writes, kept and taken away in a transaction each, and marked fought by the
// award made for them.
namespace ledger {

namespace {

using award::planner::Difficulty;

// The difficulty that aims at the party's own level.
Difficulty ownLevel(award::Rules rules) {
    // addPlan uses this when the request names no difficulty.
    return rules == award::Rules::Pathfinder ? Difficulty::Average : Difficulty::Challenging;
}

// Only a text value is read, so a number in the column fails rather than converting.
std::optional<award::Rules> storedRules(const QVariant &value) {
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return award::rulesFromName(value.toString());
}

std::optional<Difficulty> storedDifficulty(award::Rules rules, const QVariant &value) {
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    // Difficulty names are known per rule set, so unreadable rules leave the difficulty unread as
    // well.
    return award::planner::difficultyFromName(value.toString(), rules);
}

} // namespace

QList<StoredPlan> Campaign::Private::loadPlans() const {
    if (version < 5)
        return {};
    // The LEFT JOIN keeps unfought plans, whose entry columns come back null.
    QSqlQuery plans = prepared(QStringLiteral(
        "SELECT plans.id, plans.name, plans.rules, plans.difficulty, plans.note, plans.fought, "
        "entries.kind, entries.undone FROM plans "
        "LEFT JOIN entries ON entries.number = plans.fought ORDER BY plans.id"));
    run(plans);
    QList<StoredPlan> list;
    QHash<qint64, qsizetype> places;
    QSet<qint64> fought;
    while (plans.next()) {
        StoredPlan stored;
        stored.id = plans.value(0).toLongLong();
        const auto broken = [&] {
            return brokenRules(QStringLiteral("plan %1 breaks the ledger's rules").arg(stored.id));
        };
        const std::optional<QString> name = storedName(plans.value(1));
        const std::optional<award::Rules> rules = storedRules(plans.value(2));
        const std::optional<Difficulty> difficulty =
            rules ? storedDifficulty(*rules, plans.value(3)) : std::nullopt;
        const std::optional<QString> note = storedNote(plans.value(4));
        // rules is not tested on its own because difficulty is set only when rules are.
        if (!name || !difficulty || !note)
            throw broken();
        Plan &plan = stored.plan;
        plan.name = *name;
        plan.rules = *rules;
        plan.difficulty = *difficulty;
        plan.note = *note;
        // Fought by an award there is, which no other plan was fought by; fought still while
        // that award is not undone.
        if (!plans.value(5).isNull()) {
            const std::optional<qint64> entry =
                storedInteger(plans.value(5), 1, std::numeric_limits<qint64>::max());
            const std::optional<qint64> undone = storedInteger(plans.value(7), 0, 1);
            if (!entry || plans.value(6).toString() != entryKindName(EntryKind::Award) || !undone ||
                fought.contains(*entry))
                throw broken();
            fought.insert(*entry);
            if (*undone == 0)
                plan.foughtIn = *entry;
        }
        // Two plans whose names differ only in letter case or Unicode form also count as one name.
        for (const StoredPlan &other : std::as_const(list)) {
            if (sameName(other.plan.name, plan.name))
                throw brokenRules(QStringLiteral("two plans have one name"));
        }
        // Maps a plan's id to its index in list, so groups can be attached as they arrive.
        places.insert(stored.id, list.size());
        list.append(stored);
    }
    plans.finish();
    // Each plan's groups, numbered from 0 in the order given, each one its rules know.
    QSqlQuery groups = prepared(
        QStringLiteral("SELECT plan, position, challenge_rating, creatures, name FROM planned "
                       "ORDER BY plan, position"));
    run(groups);
    while (groups.next()) {
        const std::optional<qint64> id =
            storedInteger(groups.value(0), 1, std::numeric_limits<qint64>::max());
        // A group whose plan id is unreadable or belongs to no plan read above breaks the file.
        if (!id || !places.contains(*id))
            throw brokenRules(QStringLiteral("a planned group of no plan"));
        Plan &plan = list[places.value(*id)].plan;
        const std::optional<FoughtGroup> group =
            storedGroup(plan.rules, groups.value(2), groups.value(3), groups.value(4));
        // As with fought groups, positions must run 0, 1, 2 without a gap or a repeat.
        if (!group || storedInteger(groups.value(1), 0, plan.groups.size()) != plan.groups.size())
            throw brokenRules(
                QStringLiteral("a group of plan %1 breaks the ledger's rules").arg(*id));
        plan.groups.append(*group);
    }
    // Groups are attached only after every plan is read, so this runs last.
    for (const StoredPlan &stored : std::as_const(list)) {
        if (stored.plan.groups.isEmpty())
            throw brokenRules(QStringLiteral("plan %1 has no creatures").arg(stored.id));
    }
    return list;
}

// Every call reads all plans again, and a name not found throws with the trimmed name.
StoredPlan Campaign::Private::planNamed(const QString &name) const {
    // A campaign not made yet has none.
    for (const StoredPlan &stored : exists ? loadPlans() : QList<StoredPlan>()) {
        if (sameName(stored.plan.name, name))
            return stored;
    }
    throw badInput(QStringLiteral("no plan is named %1").arg(quotedName(name.trimmed())));
}

void Campaign::Private::markFought(qint64 plan, qint64 entry) {
    // The entry is not checked here. loadPlans holds it to an Award entry on the next read.
    QSqlQuery mark = prepared(QStringLiteral("UPDATE plans SET fought = ? WHERE id = ?"));
    mark.addBindValue(entry);
    mark.addBindValue(plan);
    run(mark);
}

QList<Plan> Campaign::plans() const {
    QList<Plan> list;
    if (!d->exists)
        return list;
    d->snapshot([&] {
        for (const StoredPlan &stored : d->loadPlans())
            list.append(stored.plan);
    });
    return list;
}

Plan Campaign::addPlan(const PlanRequest &request) {
    Plan plan;
    d->changing([&](const State &state) {
        // Starts from an empty plan, so groups appended by an earlier run of this callback are not
        // kept.
        plan = Plan();
        plan.name = validName(request.name);
        // The rules come from the campaign's current settings, so a replaced plan also takes the
        // current rules.
        plan.rules = state.settings.rules;
        plan.difficulty = request.difficulty.value_or(ownLevel(plan.rules));
        if (!award::planner::difficulties(plan.rules).contains(plan.difficulty)) {
            throw badInput(QStringLiteral("%1 is not a difficulty of the %2 rules")
                               .arg(award::planner::difficultyName(plan.difficulty),
                                    award::rulesName(plan.rules)));
        }
        if (request.groups.isEmpty())
            throw badInput(QStringLiteral("a plan needs at least one group of creatures"));
        for (const FoughtGroup &group : request.groups) {
            checkGroup(plan.rules, group.group);
            // A creature's name is held to a character's rules, as the record of what was
            // fought holds it.
            plan.groups.append(
                {group.group, group.name.trimmed().isEmpty() ? QString() : validName(group.name)});
        }
        plan.note = validNote(request.note);
        std::optional<StoredPlan> replaced;
        if (!request.replacing.isEmpty()) {
            // planNamed throws when replacing names no plan.
            replaced = d->planNamed(request.replacing);
            // Its award stands for what was fought: the plan changed would no longer say so.
            if (replaced->plan.foughtIn) {
                throw badInput(QStringLiteral("the plan %1 was fought in entry %2 and stays as "
                                              "it was; undoing that award lets it change")
                                   .arg(quotedName(replaced->plan.name))
                                   .arg(*replaced->plan.foughtIn));
            }
        }
        // The plan being replaced is skipped, so a plan may keep its own name or change only its
        // letter case.
        for (const StoredPlan &known : d->loadPlans()) {
            if (replaced && known.id == replaced->id)
                continue;
            if (sameName(known.plan.name, plan.name)) {
                throw badInput(QStringLiteral("there is a plan named %1 already")
                                   .arg(quotedName(known.plan.name)));
            }
        }
        qint64 id = 0;
        if (replaced) {
            // Its groups made again below; the plan keeps its row and so its place.
            QSqlQuery row = d->prepared(QStringLiteral(
                "UPDATE plans SET name = ?, rules = ?, difficulty = ?, note = ? WHERE id = ?"));
            row.addBindValue(plan.name);
            row.addBindValue(award::rulesName(plan.rules));
            row.addBindValue(award::planner::difficultyName(plan.difficulty));
            // A null note is bound as an empty string rather than SQL NULL.
            row.addBindValue(plan.note.isNull() ? QStringLiteral("") : plan.note);
            row.addBindValue(replaced->id);
            d->run(row);
            // All old groups go, and the request's groups are written again from position 0.
            QSqlQuery groups = d->prepared(QStringLiteral("DELETE FROM planned WHERE plan = ?"));
            groups.addBindValue(replaced->id);
            d->run(groups);
            id = replaced->id;
        } else {
            QSqlQuery row = d->prepared(
                QStringLiteral("INSERT INTO plans (name, rules, difficulty, note, fought) "
                               "VALUES (?, ?, ?, ?, NULL)"));
            row.addBindValue(plan.name);
            row.addBindValue(award::rulesName(plan.rules));
            row.addBindValue(award::planner::difficultyName(plan.difficulty));
            row.addBindValue(plan.note.isNull() ? QStringLiteral("") : plan.note);
            d->run(row);
            // A new row takes the id the insert gave it, and its groups are tied to that id.
            id = row.lastInsertId().toLongLong();
        }
        QSqlQuery group = d->prepared(
            QStringLiteral("INSERT INTO planned (plan, position, challenge_rating, creatures, "
                           "name) VALUES (?, ?, ?, ?, ?)"));
        // Positions follow the request's order from 0, as loadPlans requires.
        for (qsizetype position = 0; position < plan.groups.size(); ++position) {
            const FoughtGroup &planned = plan.groups.at(position);
            group.addBindValue(id);
            group.addBindValue(position);
            group.addBindValue(award::challengeRatingText(planned.group.challengeRating));
            group.addBindValue(planned.group.count);
            group.addBindValue(planned.name.isNull() ? QStringLiteral("") : planned.name);
            d->run(group);
        }
    });
    return plan;
}

Plan Campaign::removePlan(const QString &name) {
    Plan removed;
    d->changing([&](const State &) {
        // An unknown name throws before anything is deleted.
        const StoredPlan stored = d->planNamed(name);
        for (const QString &sql : {QStringLiteral("DELETE FROM planned WHERE plan = ?"),
                                   QStringLiteral("DELETE FROM plans WHERE id = ?")}) {
            QSqlQuery query = d->prepared(sql);
            query.addBindValue(stored.id);
            d->run(query);
        }
        // The caller gets the plan as it stood before it was removed.
        removed = stored.plan;
    });
    return removed;
}

} // namespace ledger
