/*
 * Works out experience thresholds for levels under two rule sets: Pathfinder's three fixed tables,
 * or the d20 formula. levelXp is the base that the other functions ask for later levels; gain and
 * startingXpAllowed keep a total below the level after next's threshold.
 */
#include "advancement.h"

#include <algorithm>
#include <array>

namespace award {

namespace {

// Pathfinder's XP for levels 1 to 20 on each track.
constexpr std::array<qint64, highestLevel> slowTrack{
    0,      3000,   7500,   14000,  23000,  35000,   53000,   77000,   115000,  160000,
    235000, 330000, 475000, 665000, 955000, 1350000, 1900000, 2700000, 3850000, 5350000};
constexpr std::array<qint64, highestLevel> mediumTrack{
    0,      2000,   5000,   9000,   15000,  23000,  35000,   51000,   75000,   105000,
    155000, 220000, 315000, 445000, 635000, 890000, 1300000, 1800000, 2550000, 3600000};
constexpr std::array<qint64, highestLevel> fastTrack{
    0,      1300,   3300,   6000,   10000,  15000,  23000,  34000,   50000,   71000,
    105000, 145000, 210000, 295000, 425000, 600000, 850000, 1200000, 1700000, 2400000};

// Any track but Slow or Fast, including a value outside the enum, falls through to the medium
// table.
const std::array<qint64, highestLevel> &trackTable(Track track) {
    switch (track) {
    case Track::Slow:
        return slowTrack;
    case Track::Fast:
        return fastTrack;
    case Track::Medium:
        break;
    }
    return mediumTrack;
}

// 1000 × L × (L − 1) / 2, at any level.
qint64 d20LevelXp(int level) {
    // Example: level 3 gives 500 × 3 × 2 = 3000, and level 1 gives 0.
    return 500 * qint64(level) * (level - 1);
}

} // namespace

QString trackName(Track track) {
    switch (track) {
    case Track::Slow:
        return QStringLiteral("slow");
    case Track::Fast:
        return QStringLiteral("fast");
    case Track::Medium:
        break;
    }
    return QStringLiteral("medium");
}

std::optional<Track> trackFromName(QStringView name) {
    for (const Track track : {Track::Slow, Track::Medium, Track::Fast}) {
        if (name == trackName(track))
            return track;
    }
    return std::nullopt;
}

qint64 levelXp(int level, Advancement advancement) {
    // Clamping first keeps the table index in range: level 0 reads as level 1.
    level = std::clamp(level, 1, highestLevel);
    if (advancement.rules == Rules::Pathfinder)
        return trackTable(advancement.track)[level - 1];
    return d20LevelXp(level);
}

std::optional<qint64> levelAfterNextXp(int level, Advancement advancement) {
    // Under d20 rules this is not capped at highestLevel; only Pathfinder's tables end.
    const int afterNext = std::max(level, 1) + 2;
    if (advancement.rules != Rules::Pathfinder)
        return d20LevelXp(afterNext);
    if (afterNext > highestLevel)
        return std::nullopt;
    return levelXp(afterNext, advancement);
}

std::optional<qint64> nextLevelXp(int level, Advancement advancement) {
    if (level >= highestLevel)
        return std::nullopt;
    return levelXp(level + 1, advancement);
}

std::optional<int> readyFor(int level, qint64 xp, Advancement advancement) {
    const std::optional<qint64> next = nextLevelXp(level, advancement);
    // At the highest level there is no next threshold, so the total never counts as ready.
    if (!next || xp < *next)
        return std::nullopt;
    return level + 1;
}

Gain gain(int level, qint64 xp, qint64 change, bool oneLevelAtATime, Advancement advancement) {
    // A loss never takes the total below zero: 300 XP losing 500 gives -300.
    if (change < 0)
        return {std::max(change, -xp), 0};
    const std::optional<qint64> limit = levelAfterNextXp(level, advancement);
    if (!oneLevelAtATime || !limit)
        return {change, 0};
    // Example: medium track, level 3, 5000 XP, limit 15000; room is 9999, so a gain of 12000 gives
    // 9999 and holds back 2001.
    const qint64 room = std::max<qint64>(0, *limit - 1 - xp);
    const qint64 given = std::min(change, room);
    return {given, change - given};
}

bool startingXpAllowed(int level, qint64 xp, Advancement advancement) {
    // A starting total may reach the next level's threshold but not the one after.
    if (level < 1 || level > highestLevel || xp < levelXp(level, advancement))
        return false;
    const std::optional<qint64> limit = levelAfterNextXp(level, advancement);
    return !limit || xp < *limit;
}

} // namespace award
