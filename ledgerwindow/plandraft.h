#pragma once

#include "campaign.h"
#include "planner.h"

#include <QList>
#include <QString>

#include <optional>

// An encounter being planned on the window's Plan page, worked out afresh at each change: the
// party's level and why, what the difficulty aims at, how far the creatures chosen go towards
// it, the treasure, the highest CR that still fits and each character's share. No widget, so
// that every figure the page shows can be checked without one.
class PlanDraft {
public:
    // The bar that shows the encounter against what the difficulty aims at, and its words.
    struct Gauge {
        int value = 0;
        int maximum = 1;
        // "Hard: 4,400 of 4,800 XP"; the rating leads, so the words say what a colour would.
        QString text;
    };

    // The campaign's rules, track and party (those who have left aside). The difficulty is
    // kept where the rules have it, else the one that aims at the party's own level.
    void setCampaign(award::Rules rules, award::Track track,
                     const QList<ledger::Character> &characters);
    award::Rules rules() const { return rules_; }
    bool hasParty() const { return !levels.isEmpty(); }

    QList<award::planner::Difficulty> difficulties() const;
    award::planner::Difficulty difficulty() const { return difficulty_; }
    void setDifficulty(award::planner::Difficulty difficulty);

    const QList<ledger::FoughtGroup> &groups() const { return groups_; }
    // Adds creatures: to a group of the same creature (or of the same CR, for a group without
    // one) when there is one. False, and nothing changed, when that would take a group past
    // award::mostCreatures or the rating is not one the rules award.
    bool add(const ledger::FoughtGroup &group);
    void remove(qsizetype index);
    void clear();
    // A plan kept, to change: its groups, difficulty, name and note.
    void load(const ledger::Plan &plan);
    // The plan loaded and not yet saved or cleared, by its name; empty for a new one.
    const QString &loadedName() const { return loaded_; }

    // The planner's answer for the party and the groups; none without a party.
    std::optional<award::planner::Plan> worked() const;

    // "APL 4: 3 characters of average level 5, −1 for three characters or fewer" (Pathfinder)
    // or "Party level 5: 4 characters" (d20).
    QString partyText() const;
    // "Hard: CR 6, a budget of 2,400 XP" or "Challenging: EL 5".
    QString targetText() const;
    Gauge gauge() const;
    // "Highest CR that still fits: 3", or "none".
    QString largestText() const;
    // "Treasure: 1,150 gp".
    QString treasureText() const;
    // "Aria 446 XP, Bram 446 XP", or what to do first.
    QString sharesText() const;
    // "4 × Goblin (CR 1/3): 540 XP" under Pathfinder, "4 × Goblin (CR 1/3)" under d20.
    QString groupText(qsizetype index) const;

    // The draft as the campaign keeps it; replacing the plan loaded, when there is one.
    ledger::PlanRequest request(const QString &name, const QString &note) const;

private:
    award::Rules rules_ = award::Rules::D20;
    award::Track track_ = award::Track::Medium;
    award::planner::Difficulty difficulty_ = award::planner::Difficulty::Challenging;
    QStringList names;
    QList<int> levels;
    QList<ledger::FoughtGroup> groups_;
    QString loaded_;
    bool hasRules_ = false;
};
