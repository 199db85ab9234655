#pragma once

#include "award.h"
#include "rules.h"

#include <QString>
#include <QStringView>

#include <optional>

// How characters advance: the XP each level needs, when a character is ready for the next
// one, and how much of an award one level at a time lets a character keep.
namespace award {

// The highest level, the award table's.
inline constexpr int highestLevel = levels;

// Pathfinder's three speeds of advancement; d20 has one.
enum class Track { Slow, Medium, Fast };

// "slow", "medium" or "fast", as the command line takes them and a campaign stores them.
QString trackName(Track track);
std::optional<Track> trackFromName(QStringView name);

struct Advancement {
    Rules rules = Rules::D20;
    // Pathfinder only.
    Track track = Track::Medium;

    friend bool operator==(const Advancement &, const Advancement &) = default;
};

// The XP a character needs to be of the level, 1 to 20: 0 at level 1.
qint64 levelXp(int level, Advancement advancement = {});

// The level, one more than the character's, that their XP makes them ready for; none when
// they are not ready or are at level 20.
std::optional<int> readyFor(int level, qint64 xp, Advancement advancement = {});

// The XP needed for the next level; none at level 20.
std::optional<qint64> nextLevelXp(int level, Advancement advancement = {});

// What a change of XP gives a character of the level who has xp, and what it holds back.
struct Gain {
    qint64 given = 0;
    qint64 withheld = 0;

    friend bool operator==(const Gain &, const Gain &) = default;
};

// The XP of level + 2, which one level at a time keeps a character of the level below. d20's
// XP formula goes on past level 20 (the epic levels: 210000 for 21, 231000 for 22), so under
// d20 there is one at every level; Pathfinder's tracks end at 20, so there is none at levels
// 19 and 20, and nothing to withhold there.
std::optional<qint64> levelAfterNextXp(int level, Advancement advancement = {});

// A positive change that would take the character to or past levelAfterNextXp() gives only
// enough to stay 1 XP short of it when oneLevelAtATime is on, and withholds the rest. A
// negative change takes at most what the character has, so that no total goes below 0.
Gain gain(int level, qint64 xp, qint64 change, bool oneLevelAtATime, Advancement advancement = {});

// The XP a character of the level may start with: from levelXp(level) up to, not including,
// levelAfterNextXp(level) where there is one; what one level at a time would let them reach.
bool startingXpAllowed(int level, qint64 xp, Advancement advancement = {});

} // namespace award
