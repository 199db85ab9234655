/*
 * Keeps the draft encounter for the Plan page: the campaign's rules and track, the party's names
 * and levels, the chosen difficulty and the creature groups. It turns that draft into the
 * planner's answer and into the lines the page shows. setCampaign has to run first, since worked
 * gives nothing while levels is empty. Each text method calls worked again, so every figure is
 * worked out from the current state and none is cached. load and clear set the loaded plan's name,
 * which request passes on as the plan to replace.
 */
#include "plandraft.h"

#include "rules.h"
#include "texts.h"

#include <algorithm>
#include <stdexcept>

using award::planner::Difficulty;
using ledger::xpText;

namespace {

// The difficulty that aims at the party's own level, as the ledger keeps a plan without one.
Difficulty ownLevel(award::Rules rules) {
    // Rules other than Pathfinder get Challenging, the same difficulty the header starts
    // difficulty_ at.
    return rules == award::Rules::Pathfinder ? Difficulty::Average : Difficulty::Challenging;
}

QString encounterLevelText(std::optional<int> level) {
    // An absent level or one below 1, such as 0, reads "EL below 1"; a level of 5 reads "EL 5".
    return level && *level >= 1 ? QStringLiteral("EL %1").arg(*level)
                                : QStringLiteral("EL below 1");
}

bool sameCreature(const ledger::FoughtGroup &left, const ledger::FoughtGroup &right) {
    // The names match ignoring case, so "goblin" and "Goblin" at the same CR merge. Two unnamed
    // groups of one CR also match, because their empty names compare equal.
    return left.group.challengeRating == right.group.challengeRating &&
           left.name.compare(right.name, Qt::CaseInsensitive) == 0;
}

} // namespace

void PlanDraft::setCampaign(award::Rules rules, award::Track track,
                            const QList<ledger::Character> &characters) {
    // This runs only when the rules change, and before rules_ is overwritten. A rating is kept
    // only if writing it as text and reading it back under the new rules gives the same rating.
    if (rules != rules_) {
        // Each rules' ratings are their own: a group of the others' is no longer one to add.
        groups_.erase(
            std::remove_if(groups_.begin(), groups_.end(),
                           [rules](const ledger::FoughtGroup &group) {
                               return award::challengeRatingFromText(
                                          award::challengeRatingText(group.group.challengeRating),
                                          rules) != group.group.challengeRating;
                           }),
            groups_.end());
    }
    // A first campaign, or other rules, start at the difficulty of the party's own level.
    if (!hasRules_ || rules != rules_ || !award::planner::difficulties(rules).contains(difficulty_))
        difficulty_ = ownLevel(rules);
    // Set only after the test above, which has to see whether a campaign was set before.
    hasRules_ = true;
    rules_ = rules;
    track_ = track;
    // Rebuilt from nothing on every call and filled in one order, so names[i] and levels[i] are
    // the same character. sharesText pairs them by that index.
    names.clear();
    levels.clear();
    for (const ledger::Character &character : characters) {
        if (!character.inParty)
            continue;
        names.append(character.name);
        levels.append(character.level);
    }
}

QList<Difficulty> PlanDraft::difficulties() const {
    return award::planner::difficulties(rules_);
}

void PlanDraft::setDifficulty(Difficulty difficulty) {
    // A difficulty the current rules do not offer is ignored and the old one is kept.
    if (difficulties().contains(difficulty))
        difficulty_ = difficulty;
}

bool PlanDraft::add(const ledger::FoughtGroup &group) {
    // This is the same text round trip as in setCampaign, so a rating foreign to the current rules
    // is refused. Counts below 1 are refused too.
    if (group.group.count < 1 ||
        award::challengeRatingFromText(award::challengeRatingText(group.group.challengeRating),
                                       rules_) != group.group.challengeRating)
        return false;
    const auto found =
        std::find_if(groups_.begin(), groups_.end(),
                     [&](const ledger::FoughtGroup &held) { return sameCreature(held, group); });
    if (found == groups_.end()) {
        // A new group is checked alone against the limit.
        if (group.group.count > award::mostCreatures)
            return false;
        groups_.append(group);
        return true;
    }
    // A merged group is checked on its total: holding 3 and adding 2 is accepted only if 5 is
    // within award::mostCreatures. A merge keeps the held group's spelling of the name.
    if (found->group.count + group.group.count > award::mostCreatures)
        return false;
    found->group.count += group.group.count;
    return true;
}

void PlanDraft::remove(qsizetype index) {
    // An index outside the list is ignored.
    if (index >= 0 && index < groups_.size())
        groups_.removeAt(index);
}

void PlanDraft::clear() {
    groups_.clear();
    loaded_.clear();
    // Forgetting the loaded name makes the next request a new plan rather than a replacement.
    difficulty_ = ownLevel(rules_);
}

void PlanDraft::load(const ledger::Plan &plan) {
    // The groups are taken as the plan holds them, without the count and rating tests that add
    // makes.
    groups_ = plan.groups;
    loaded_ = plan.name;
    // A plan's difficulty the current rules do not offer falls back to the party's own level.
    difficulty_ = difficulties().contains(plan.difficulty) ? plan.difficulty : ownLevel(rules_);
}

std::optional<award::planner::Plan> PlanDraft::worked() const {
    // No party means no answer, which each text method turns into its empty or hint text.
    if (levels.isEmpty())
        return std::nullopt;
    award::planner::Request request;
    request.rules = rules_;
    request.track = track_;
    request.party.levels = levels;
    request.difficulty = difficulty_;
    for (const ledger::FoughtGroup &group : groups_)
        request.groups.append(group.group);
    // Only invalid_argument is caught; any other exception reaches the caller.
    try {
        return award::planner::plan(request);
    } catch (const std::invalid_argument &) {
        // A level the tables do not hold, from a file of another version's rules.
        return std::nullopt;
    }
}

QString PlanDraft::partyText() const {
    const std::optional<award::planner::Plan> planned = worked();
    if (!planned)
        return QStringLiteral("No one is in the party: add characters to plan for them");
    award::Party party;
    party.levels = levels;
    // The plain average is worked out apart from the planner's party level, so the text can show
    // why the two differ.
    const int average = award::averageLevel(party);
    const QString characters = award::counted(int(levels.size()), u"character");
    if (rules_ == award::Rules::D20)
        return QStringLiteral("Party level %1: %2").arg(planned->partyLevel).arg(characters);
    QString text = QStringLiteral("APL %1: %2 of average level %3")
                       .arg(planned->partyLevel)
                       .arg(characters)
                       .arg(average);
    // Only the party's size is given as the reason for a difference. With 3 characters of average
    // level 5 and an APL of 4, the line ends with the −1 note.
    if (planned->partyLevel > average)
        text += QStringLiteral(", +1 for six characters or more");
    else if (planned->partyLevel < average)
        text += QStringLiteral(", −1 for three characters or fewer");
    return text;
}

QString PlanDraft::targetText() const {
    const std::optional<award::planner::Plan> planned = worked();
    if (!planned)
        return {};
    const QString difficulty = award::planner::difficultyText(difficulty_);
    // Under Pathfinder the budget rating and the XP budget are read without a check, so the
    // planner must fill them for these rules.
    if (rules_ == award::Rules::Pathfinder) {
        return QStringLiteral("%1: CR %2, a budget of %3 XP")
            .arg(difficulty, award::challengeRatingText(*planned->budgetChallengeRating),
                 xpText(*planned->xpBudget));
    }
    return QStringLiteral("%1: %2").arg(difficulty,
                                        encounterLevelText(planned->targetEncounterLevel));
}

PlanDraft::Gauge PlanDraft::gauge() const {
    Gauge gauge;
    const std::optional<award::planner::Plan> planned = worked();
    if (!planned)
        return gauge;
    const QString rating = planned->rating ? award::planner::difficultyText(*planned->rating)
                                           : QStringLiteral("No creatures yet");
    if (rules_ == award::Rules::Pathfinder) {
        // With no creatures the XP counts as 0, which gives an empty bar.
        const qint64 xp = planned->xp.value_or(0);
        const qint64 budget = *planned->xpBudget;
        // The maximum is at least 1, so a zero budget still gives the bar a range. An XP total of
        // 5,000 against a budget of 4,800 fills the bar, and the text adds "200 over".
        gauge.maximum = int(std::max<qint64>(budget, 1));
        gauge.value = int(std::min(xp, budget));
        gauge.text = QStringLiteral("%1: %2 of %3 XP").arg(rating, xpText(xp), xpText(budget));
        if (xp > budget)
            gauge.text += QStringLiteral(", %1 over").arg(xpText(xp - budget));
        return gauge;
    }
    // If either encounter level is missing it counts as 0. With a target of 5 and a level of 7,
    // the bar is full at 5 of 5 and the text adds ", 2 over".
    const int target = planned->targetEncounterLevel.value_or(0);
    const int level = planned->award ? planned->award->encounterLevel.value_or(0) : 0;
    gauge.maximum = std::max(target, 1);
    gauge.value = std::min(level, gauge.maximum);
    gauge.text = QStringLiteral("%1: %2 of %3")
                     .arg(rating,
                          planned->award ? encounterLevelText(planned->award->encounterLevel)
                                         : QStringLiteral("nothing"),
                          encounterLevelText(planned->targetEncounterLevel));
    if (level > target)
        gauge.text += QStringLiteral(", %1 over").arg(level - target);
    return gauge;
}

QString PlanDraft::largestText() const {
    const std::optional<award::planner::Plan> planned = worked();
    if (!planned)
        return {};
    return QStringLiteral("Highest CR that still fits: %1")
        .arg(planned->largestCreature ? award::challengeRatingText(*planned->largestCreature)
                                      : QStringLiteral("none"));
}

QString PlanDraft::treasureText() const {
    const std::optional<award::planner::Plan> planned = worked();
    if (!planned)
        return {};
    return QStringLiteral("Treasure: %1 gp").arg(xpText(planned->treasure));
}

QString PlanDraft::sharesText() const {
    const std::optional<award::planner::Plan> planned = worked();
    if (!planned)
        return {};
    if (!planned->award)
        return QStringLiteral("Add creatures to see what each character would earn");
    QStringList shares;
    const QList<award::CharacterAward> &characters = planned->award->shares.characters;
    // Stops at the shorter of the two lists, and a missing XP figure shows as 0.
    for (qsizetype i = 0; i < names.size() && i < characters.size(); ++i) {
        shares.append(
            QStringLiteral("%1 %2 XP").arg(names.at(i), xpText(characters.at(i).xp.value_or(0))));
    }
    return QStringLiteral("Each would earn: ") + shares.join(QStringLiteral(", "));
}

QString PlanDraft::groupText(qsizetype index) const {
    // The index must be within groups(); it is not checked here.
    const ledger::FoughtGroup &group = groups_.at(index);
    const QString rating = award::challengeRatingText(group.group.challengeRating);
    // An unnamed group reads "4 × CR 1/3".
    QString text = QStringLiteral("%1 × ").arg(group.group.count) +
                   (group.name.isEmpty() ? QStringLiteral("CR ") + rating
                                         : QStringLiteral("%1 (CR %2)").arg(group.name, rating));
    // Under Pathfinder a group is worth the same to any party; under d20 it depends on the
    // characters' levels, and only the shares say it.
    if (rules_ == award::Rules::Pathfinder) {
        if (const std::optional<award::planner::Plan> planned = worked();
            planned && planned->award && index < planned->award->shares.groups.size()) {
            const std::optional<qint64> xp = planned->award->shares.groups.at(index).xp;
            text += QStringLiteral(": %1 XP").arg(xpText(xp.value_or(0)));
        }
    }
    return text;
}

ledger::PlanRequest PlanDraft::request(const QString &name, const QString &note) const {
    ledger::PlanRequest request;
    request.name = name;
    request.groups = groups_;
    request.difficulty = difficulty_;
    request.note = note;
    // Empty for a new plan, because clear empties the loaded name and load sets it.
    request.replacing = loaded_;
    return request;
}
