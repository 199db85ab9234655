#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

// How the window writes XP and shares, in the user's own way of writing numbers.

inline QString xpText(qint64 xp) {
    return QLocale().toString(xp);
}

// "ready for level 6", or nothing.
inline QString readyText(const std::optional<int> &level) {
    return level ? QStringLiteral("ready for level %1").arg(*level) : QString();
}

// "Aria 750 XP, Bren 750 XP (250 withheld)": what an entry or an award gives, as one line;
// for shares as given and as previewed alike.
template<typename Shares> QString sharesText(const Shares &shares) {
    QStringList parts;
    for (const auto &share : shares) {
        QString part = QStringLiteral("%1 %2 XP").arg(share.name, xpText(share.xp));
        if (share.withheld != 0)
            part += QStringLiteral(" (%1 withheld)").arg(xpText(share.withheld));
        parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}
