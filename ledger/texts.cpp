#include "texts.h"

#include "names.h"

#include <QStringList>

namespace ledger {

namespace {

template<typename Shares> QString sharesLine(const Shares &shares, const QLocale &locale) {
    QStringList parts;
    for (const auto &share : shares) {
        QString part = QStringLiteral("%1 %2 XP").arg(share.name, xpText(share.xp, locale));
        if (share.withheld != 0)
            part += QStringLiteral(" (%1 withheld)").arg(xpText(share.withheld, locale));
        parts.append(part);
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace

QString xpText(qint64 xp, const QLocale &locale) {
    return locale.toString(xp);
}

QString readyText(const std::optional<int> &level) {
    return level ? QStringLiteral("ready for level %1").arg(*level) : QString();
}

QString readyNoticeText(const QString &name, int level) {
    return QStringLiteral("%1 is %2").arg(name, readyText(level));
}

QString sharesText(const QList<Share> &shares, const QLocale &locale) {
    return sharesLine(shares, locale);
}

QString sharesText(const QList<ShareOutcome> &shares, const QLocale &locale) {
    return sharesLine(shares, locale);
}

QString shareLineText(const ShareOutcome &share, const QLocale &locale) {
    QString line = QStringLiteral("%1: %2 XP").arg(share.name, xpText(share.xp, locale));
    if (share.withheld != 0) {
        line += QStringLiteral(" (%1 withheld: one level at a time)")
                    .arg(xpText(share.withheld, locale));
    }
    if (share.stoppedAtZero)
        line += QStringLiteral(", stopped at 0");
    line += QStringLiteral(", total %1").arg(xpText(share.total, locale));
    if (share.readyFor)
        line += QStringLiteral(", ") + readyText(share.readyFor);
    return line;
}

QString groupsText(const QList<FoughtGroup> &groups) {
    QStringList parts;
    for (const FoughtGroup &fought : groups) {
        const QString rating =
            QStringLiteral("CR ") + award::challengeRatingText(fought.group.challengeRating);
        parts.append(QStringLiteral("%1 × %2")
                         .arg(fought.group.count)
                         .arg(fought.name.isEmpty()
                                  ? rating
                                  : QStringLiteral("%1 (%2)").arg(fought.name, rating)));
    }
    return parts.join(QStringLiteral(" + "));
}

QString foughtText(award::Rules rules, const QList<FoughtGroup> &groups,
                   const std::optional<int> &encounterLevel,
                   const std::optional<award::ChallengeRating> &encounterChallengeRating) {
    if (groups.isEmpty())
        return {};
    QString text = groupsText(groups);
    if (rules == award::Rules::Pathfinder) {
        if (encounterChallengeRating) {
            text += QStringLiteral(", CR %1 encounter")
                        .arg(award::challengeRatingText(*encounterChallengeRating));
        }
    } else {
        text += encounterLevel ? QStringLiteral(", EL %1").arg(*encounterLevel)
                               : QStringLiteral(", EL below 1");
    }
    return text;
}

QString foughtText(const Entry &entry) {
    return foughtText(entry.rules, entry.groups, entry.encounterLevel,
                      entry.encounterChallengeRating);
}

QString oneLineNote(const QString &note) {
    QString line;
    line.reserve(note.size());
    const QList<uint> characters = note.toUcs4();
    for (const uint c : characters) {
        if (c == u'\\')
            line += QStringLiteral("\\\\");
        else if (c == u'\n')
            line += QStringLiteral("\\n");
        else if (c == u'\t')
            line += QStringLiteral("\\t");
        else if (isHiddenFormatting(c) && c <= 0xffff)
            line += QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'));
        else if (isHiddenFormatting(c))
            line += QStringLiteral("\\U%1").arg(c, 8, 16, QLatin1Char('0'));
        else
            line += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    }
    return line;
}

} // namespace ledger
