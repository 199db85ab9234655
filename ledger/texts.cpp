/*
 * Turns ledger values into the text people read: XP through a locale, shares as one line or one
 * sharer's line, fought groups with the encounter's rating, times in UTC, and notes escaped onto
 * one line. Both sharesText overloads go through one template, and groupsText and foughtText both
 * write their groups through appendGroups, so each wording exists once. Nothing is kept between
 * calls.
 */
#include "texts.h"

#include "names.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace ledger {

namespace {

// Any list whose items have name, xp and withheld works here: shares of 750 and 750 with 250
// withheld give "A 750 XP, B 750 XP (250 withheld)".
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
    // An empty optional gives an empty string, so a caller that appends it adds nothing.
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
    // The parts keep a fixed order: XP, what was withheld, the stop at 0, the total, then
    // readiness.
    if (share.stoppedAtZero)
        line += QStringLiteral(", stopped at 0");
    line += QStringLiteral(", total %1").arg(xpText(share.total, locale));
    if (share.readyFor)
        line += QStringLiteral(", ") + readyText(share.readyFor);
    return line;
}

namespace {

// Appended piece by piece: the log and the exports write this for every award.
void appendGroups(QString &text, const QList<FoughtGroup> &groups) {
    for (const FoughtGroup &fought : groups) {
        // The separator goes before every group but the first only because both callers start from
        // empty text.
        if (!text.isEmpty())
            text += QStringLiteral(" + ");
        text += QString::number(fought.group.count);
        text += QStringLiteral(" × ");
        // A nameless group reads "2 × CR 5"; a named one brackets its rating, "4 × Goblin (CR
        // 1/3)".
        if (!fought.name.isEmpty()) {
            text += fought.name;
            text += QStringLiteral(" (");
        }
        text += QStringLiteral("CR ");
        text += award::challengeRatingText(fought.group.challengeRating);
        if (!fought.name.isEmpty())
            text += u')';
    }
}

} // namespace

QString groupsText(const QList<FoughtGroup> &groups) {
    QString text;
    appendGroups(text, groups);
    return text;
}

QString foughtText(award::Rules rules, const QList<FoughtGroup> &groups,
                   const std::optional<int> &encounterLevel,
                   const std::optional<award::ChallengeRating> &encounterChallengeRating) {
    // No groups means an empty string, with no encounter rating either.
    if (groups.isEmpty())
        return {};
    QString text;
    text.reserve(64);
    appendGroups(text, groups);
    // Under Pathfinder a missing encounter rating adds nothing, while the other rules always add
    // an EL, or "EL below 1".
    if (rules == award::Rules::Pathfinder) {
        if (encounterChallengeRating) {
            text += QStringLiteral(", CR ");
            text += award::challengeRatingText(*encounterChallengeRating);
            text += QStringLiteral(" encounter");
        }
    } else if (encounterLevel) {
        text += QStringLiteral(", EL ");
        text += QString::number(*encounterLevel);
    } else {
        text += QStringLiteral(", EL below 1");
    }
    return text;
}

QString foughtText(const Entry &entry) {
    return foughtText(entry.rules, entry.groups, entry.encounterLevel,
                      entry.encounterChallengeRating);
}

QString utcTimeText(const QDateTime &time) {
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    // An invalid time, or a year outside 1 to 9999, cannot fill the four-digit year field, so Qt's
    // own form writes it.
    if (!date.isValid() || !clock.isValid() || date.year() < 1 || date.year() > 9999)
        return utc.toString(Qt::ISODate);
    // Written digit by digit: Qt's own form prints each part through a format string, which
    // was a tenth of the cost of writing out a long log.
    QString text(20, Qt::Uninitialized);
    // The buffer holds exactly 20 characters: six fields of 4, 2, 2, 2, 2 and 2 digits, each
    // followed by one separator.
    QChar *at = text.data();
    const auto put = [&at](int value, int digits, char16_t after) {
        // Digits fill from the right while the value is divided by ten, so month 3 with two digits
        // becomes "03".
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            at[i] = QChar(char16_t(u'0' + value % 10));
        at[digits] = QChar(after);
        at += digits + 1;
    };
    put(date.year(), 4, u'-');
    put(date.month(), 2, u'-');
    put(date.day(), 2, u'T');
    put(clock.hour(), 2, u':');
    put(clock.minute(), 2, u':');
    put(clock.second(), 2, u'Z');
    return text;
}

QString oneLineNote(const QString &note) {
    // Nearly every note has nothing to escape, and is given back as it is. No character of
    // ASCII is invisible formatting.
    const bool plain = std::ranges::none_of(note, [](QChar c) {
        // A character past 0xffff arrives as a surrogate pair, so any surrogate takes the slow
        // path, where the whole code point can be judged.
        return c == u'\\' || c == u'\n' || c == u'\t' ||
               (c.unicode() >= 0x80 && (c.isSurrogate() || isHiddenFormatting(c.unicode())));
    });
    if (plain)
        return note;
    QString line;
    line.reserve(note.size());
    // toUcs4 joins surrogate pairs, so code point 0xe0001 is written "\U000e0001" with eight hex
    // digits.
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
