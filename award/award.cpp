/*
 * Turns one cell of the award table into the window's award, and words an encounter as one line of
 * text. cellAward parses a number cell, share multiplies it by the creature count and splits it
 * among the players, and calculate formats that as a Result. A marker cell gives no share, which
 * calculate shows as "N/A" in both fields with the help made visible. The Encounter overload of
 * awardLine builds its two phrases and hands them to the four-string overload, which lays out the
 * line.
 */
#include "award.h"

#include <limits>
#include <stdexcept>

namespace award {

int cellAward(QStringView cell) {
    bool ok = false;
    const int value = cell.toInt(&ok);
    if (!ok) {
        throw std::invalid_argument("'" + cell.toString().toStdString() +
                                    "' is not a valid integer value");
    }
    return value;
}

std::optional<Share> share(QStringView cell, int players, int creatures) {
    // Markers are checked before the player count, so a marker cell gives none even with 0
    // players.
    if (cell == tooStrong || cell == tooWeak)
        return std::nullopt;

    if (players == 0)
        throw std::domain_error("Floating point division by zero");
    // The product is taken in 64 bits so that it can be range-checked before anything is divided.
    const qint64 total = qint64(cellAward(cell)) * creatures;
    if (total > std::numeric_limits<int>::max() || total < std::numeric_limits<int>::min())
        throw std::overflow_error("Integer overflow");
    // Totals stay below 2^21, so a floating quotient truncated toward zero is exactly
    // the integer quotient; integer division gives the same share without the detour.
    return Share{total, total / players};
}

Result calculate(QStringView cell, int players, int creatures) {
    const std::optional<Share> award = share(cell, players, creatures);
    if (!award)
        return {notAvailable.toString(), notAvailable.toString(), true};
    return {QString::number(award->total), QString::number(award->each), false};
}

QString positionText(int position) {
    return QString::number(position);
}

QString counted(int count, QStringView thing) {
    QString text = QString::number(count).append(u' ').append(thing);
    // Only a count of exactly 1 is singular; 0 gives "0 players".
    return count == 1 ? text : text.append(u's');
}

QString awardLine(const Encounter &encounter, QStringView total, QStringView each) {
    const QString party =
        counted(encounter.players, u"player") + QStringLiteral(" of level %1").arg(encounter.level);
    const QString creatures = counted(encounter.creatures, u"creature") +
                              QStringLiteral(" of CR %1").arg(encounter.challengeRating);
    return awardLine(party, creatures, total, each);
}

QString awardLine(QStringView party, QStringView creatures, QStringView total, QStringView each) {
    QString line = party.toString().append(u" vs ").append(creatures).append(u": ");
    // If either field is "N/A", the line uses the no-award wording.
    if (total == notAvailable || each == notAvailable)
        line.append(u"no award in the table (").append(notAvailable).append(u')');
    else
        line.append(total).append(u" XP total, ").append(each).append(u" XP each");
    return line;
}

} // namespace award
