#include "award.h"

#include <limits>
#include <stdexcept>

namespace award {

namespace {

int cellAward(QStringView cell) {
    bool ok = false;
    const int value = cell.toInt(&ok);
    if (!ok) {
        throw std::invalid_argument("'" + cell.toString().toStdString() +
                                    "' is not a valid integer value");
    }
    return value;
}

} // namespace

Result calculate(QStringView cell, int players, int creatures) {
    if (cell == tooStrong || cell == tooWeak)
        return {notAvailable.toString(), notAvailable.toString(), true};

    if (players == 0)
        throw std::domain_error("Floating point division by zero");
    const qint64 total = qint64(cellAward(cell)) * creatures;
    if (total > std::numeric_limits<int>::max() || total < std::numeric_limits<int>::min())
        throw std::overflow_error("Integer overflow");
    // Totals stay below 2^21, so a floating quotient truncated toward zero is exactly
    // the integer quotient; integer division gives the same share without the detour.
    const qint64 each = total / players;
    return {QString::number(total), QString::number(each), false};
}

QString positionText(int position) {
    return QString::number(position);
}

QString awardLine(const Encounter &encounter, QStringView total, QStringView each) {
    const auto counted = [](int count, QStringView thing) {
        QString text = QString::number(count).append(u' ').append(thing);
        return count == 1 ? text : text.append(u's');
    };
    QString line = QStringLiteral("%1 of level %2 vs %3 of CR %4: ")
                       .arg(counted(encounter.players, u"player"))
                       .arg(encounter.level)
                       .arg(counted(encounter.creatures, u"creature"))
                       .arg(encounter.challengeRating);
    if (total == notAvailable || each == notAvailable)
        line.append(u"no award in the table (").append(notAvailable).append(u')');
    else
        line.append(total).append(u" XP total, ").append(each).append(u" XP each");
    return line;
}

} // namespace award
