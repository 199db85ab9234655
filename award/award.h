#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The award for one encounter, from one cell of the award table and the party and
// encounter sizes. Pure calculation: the caller reads the sliders and the table and
// writes the results to the window.
namespace award {

// What the table and the window take: a party of 1 to mostPlayers, levels 1 to levels,
// whole Challenge Ratings 1 to challengeRatings and 1 to mostCreatures creatures of a kind.
// The command line's checks, help and completion and the window's sliders all follow these.
inline constexpr int mostPlayers = 10;
inline constexpr int levels = 20;
inline constexpr int challengeRatings = 20;
inline constexpr int mostCreatures = 25;
inline constexpr int tableLines = levels * challengeRatings;

// The no-award markers a cell may hold instead of a number.
inline constexpr QStringView tooStrong = u"**";
inline constexpr QStringView tooWeak = u"-";
inline constexpr QStringView notAvailable = u"N/A";

// Line of the table, counted from 0, for an average party level and a Challenge
// Rating, both 1 to 20: the table is stored row after row by level.
constexpr int tableLine(int level, int challengeRating) {
    return challengeRating + challengeRatings * (level - 1) - 1;
}

struct Result {
    QString total;
    QString each;
    bool helpVisible = false;

    friend bool operator==(const Result &, const Result &) = default;
};

// The award for one creature that a number cell holds. Throws std::invalid_argument when
// the cell is not a decimal number, as converting such text to an integer would.
int cellAward(QStringView cell);

// The award in numbers: the total for all the creatures and each player's share of it,
// truncated. None when the cell is a marker.
struct Share {
    qint64 total = 0;
    qint64 each = 0;
};
std::optional<Share> share(QStringView cell, int players, int creatures);

// The award as the window shows it. Throws std::invalid_argument when the cell is neither
// a marker nor a decimal number.
Result calculate(QStringView cell, int players, int creatures);

// The text a value label shows for a slider position.
QString positionText(int position);

// What the four sliders are set to.
struct Encounter {
    int players = 1;
    int level = 1;
    int challengeRating = 1;
    int creatures = 1;
};

// The award as one line of plain text for the group's chat or session log: the encounter,
// then the total and each share as the window shows them, or that the table has none.
QString awardLine(const Encounter &encounter, QStringView total, QStringView each);

// The same line from its parts: who ("4 players of level 9"), against what ("2 creatures of
// CR 12"), and the total and the share as they are to be read, either of them "N/A" when
// there is no award.
QString awardLine(QStringView party, QStringView creatures, QStringView total, QStringView each);

// A count and what is counted, in the plural unless the count is 1: "1 player", "4 players".
QString counted(int count, QStringView thing);

} // namespace award
