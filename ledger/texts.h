#pragma once

#include "campaign.h"

#include <QLocale>
#include <QString>

#include <optional>

// How the ledger is written out for people, one wording for the command line, the window,
// its announcements and the exports. Numbers are written in the user's own way unless a
// locale is given: the command line and the exports give QLocale::c(), plain digits as
// scripts read them.
namespace ledger {

// "1,200" in the user's way, "1200" under QLocale::c().
QString xpText(qint64 xp, const QLocale &locale = QLocale());

// "ready for level 6", or nothing.
QString readyText(const std::optional<int> &level);

// "Aria is ready for level 6": what is announced when a character becomes ready.
QString readyNoticeText(const QString &name, int level);

// "Aria 750 XP, Bren 750 XP (250 withheld)": what an entry or an award gives, as one line;
// for shares as given and as previewed alike.
QString sharesText(const QList<Share> &shares, const QLocale &locale = QLocale());
QString sharesText(const QList<ShareOutcome> &shares, const QLocale &locale = QLocale());

// One sharer's line: "Aria: 1200 XP, total 4200, ready for level 4". What one level at a
// time held back follows the XP, "Aria: 2999 XP (13201 withheld: one level at a time), total
// 2999", and a penalty that stopped at 0 says so: "Bram: -500 XP, stopped at 0, total 0".
QString shareLineText(const ShareOutcome &share, const QLocale &locale = QLocale());

// Groups of creatures joined by " + " in the order given: "4 × Goblin (CR 1/3) + 1 × CR 2",
// a group with a creature name giving the name, its rating in brackets.
QString groupsText(const QList<FoughtGroup> &groups);

// What an award was for, its groups joined by " + " in the order given, then the encounter's
// rating: "2 × CR 5, EL 7" under d20 ("EL below 1" when it has none), "2 × CR 5, CR 7
// encounter" under Pathfinder. A group with a creature name gives the name, its rating in
// brackets: "4 × Goblin (CR 1/3) + 1 × Bugbear (CR 2), EL 4". Nothing for an entry that
// keeps no record of what was fought.
QString foughtText(award::Rules rules, const QList<FoughtGroup> &groups,
                   const std::optional<int> &encounterLevel,
                   const std::optional<award::ChallengeRating> &encounterChallengeRating);
QString foughtText(const Entry &entry);

// A time as the log and the exports write it, in UTC to the second as Qt's ISO form writes
// it: "2026-03-01T19:00:00Z".
QString utcTimeText(const QDateTime &time);

// A note on one line, so that nothing in it can pass for something else: a backslash as
// "\\", a line break as "\n", a tab as "\t", and invisible formatting that an older version
// let into a note as "\u202e" ("\U000e0001" beyond four digits). A typed "\n" is written
// "\\n", unlike a line break.
QString oneLineNote(const QString &note);

} // namespace ledger
