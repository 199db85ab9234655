/*
 * Checks the ledger's text functions against hand-written strings, mostly as Qt data-driven tests:
 * each *_data slot declares columns and adds named rows, and its partner slot runs once per row,
 * fetching that row's values and comparing the function's output with the expected text. Shares
 * and numbers are formatted with the C locale unless a test picks one, so no digit grouping
 * appears. The fought test also builds an award Entry from the same row, so both foughtText
 * overloads must give identical text.
 */
#include "texts.h"

#include <QTest>
#include <QTimeZone>

// The ledger's texts, each against a line written out by hand.

using ledger::FoughtGroup;
using ledger::ShareOutcome;

// These registrations let the custom and optional types serve as QTest columns and be fetched with
// QFETCH; a new column type needs one here too.
Q_DECLARE_METATYPE(ledger::ShareOutcome)
Q_DECLARE_METATYPE(award::Rules)
Q_DECLARE_METATYPE(QList<ledger::FoughtGroup>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::optional<award::ChallengeRating>)

class TestTexts : public QObject {
    Q_OBJECT

private slots:
    void shareLine_data();
    void shareLine();
    void numbersInTheUsersWay();
    void sharesOnOneLine();
    void readiness();
    void fought_data();
    void fought();
    void noteOnOneLine_data();
    void noteOnOneLine();
    void timeInUtc_data();
    void timeInUtc();
};

void TestTexts::shareLine_data() {
    QTest::addColumn<ShareOutcome>("share");
    QTest::addColumn<QString>("line");

    QTest::newRow("a share") << ShareOutcome{u"Cyn"_qs, 9, 225, 0, 36225, {}, false}
                             << u"Cyn: 225 XP, total 36225"_qs;
    QTest::newRow("a share that makes one ready")
        << ShareOutcome{u"Aria"_qs, 3, 1200, 0, 4200, 4, false}
        << u"Aria: 1200 XP, total 4200, ready for level 4"_qs;
    // A nonzero fourth field adds the parenthesised withheld amount right after the XP, before the
    // total.
    QTest::newRow("a share one level at a time held back")
        << ShareOutcome{u"Aria"_qs, 1, 2999, 13201, 2999, 2, false}
        << u"Aria: 2999 XP (13201 withheld: one level at a time), total 2999, ready for level 2"_qs;
    QTest::newRow("a penalty") << ShareOutcome{u"Bram"_qs, 5, -500, 0, 9500, {}, false}
                               << u"Bram: -500 XP, total 9500"_qs;
    QTest::newRow("a penalty that stopped at 0")
        << ShareOutcome{u"Bram"_qs, 5, -500, 0, 0, {}, true}
        << u"Bram: -500 XP, stopped at 0, total 0"_qs;
    // Same numbers as the row above but with the last field false: the "stopped at 0" wording
    // comes from that flag alone, not from a total of 0.
    QTest::newRow("a penalty of all there was, not cut short")
        << ShareOutcome{u"Bram"_qs, 5, -500, 0, 0, {}, false} << u"Bram: -500 XP, total 0"_qs;
}

void TestTexts::shareLine() {
    QFETCH(ShareOutcome, share);
    QFETCH(QString, line);
    // The C locale keeps the expected strings free of group separators, e.g. 36225 rather than
    // 36,225.
    QCOMPARE(ledger::shareLineText(share, QLocale::c()), line);
}

// The window writes numbers the user's way; the command line and the exports plainly.
void TestTexts::numbersInTheUsersWay() {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    QCOMPARE(ledger::xpText(1234567, QLocale::c()), u"1234567"_qs);
    QCOMPARE(ledger::xpText(1234567, english), u"1,234,567"_qs);
    // German groups with a dot, so -1500 becomes "-1.500"; the sign stays in front.
    QCOMPARE(ledger::xpText(-1500, german), u"-1.500"_qs);
    QCOMPARE(ledger::shareLineText({u"Aria"_qs, 3, 1200, 0, 4200, {}, false}, english),
             u"Aria: 1,200 XP, total 4,200"_qs);
}

void TestTexts::sharesOnOneLine() {
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    // Only a nonzero withheld amount gets brackets: Aria's 0 shows nothing, Bren's 250 shows "(250
    // withheld)".
    QCOMPARE(ledger::sharesText(
                 QList<ledger::Share>{{u"Aria"_qs, 3, 750, 0}, {u"Bren"_qs, 3, 750, 250}}, english),
             u"Aria 750 XP, Bren 750 XP (250 withheld)"_qs);
    // A ShareOutcome list prints like a Share list; its total and readiness are left out of this
    // line.
    QCOMPARE(ledger::sharesText(QList<ShareOutcome>{{u"Aria"_qs, 3, 1200, 1500, 9999, 4, false}},
                                english),
             u"Aria 1,200 XP (1,500 withheld)"_qs);
    // An empty list yields a null QString, not a separator or placeholder.
    QCOMPARE(ledger::sharesText(QList<ledger::Share>{}), QString());
}

void TestTexts::readiness() {
    QCOMPARE(ledger::readyText(6), u"ready for level 6"_qs);
    // No level to reach gives an empty string, so callers can append it unconditionally.
    QCOMPARE(ledger::readyText(std::nullopt), QString());
    QCOMPARE(ledger::readyNoticeText(u"Aria"_qs, 2), u"Aria is ready for level 2"_qs);
}

void TestTexts::fought_data() {
    QTest::addColumn<award::Rules>("rules");
    QTest::addColumn<QList<FoughtGroup>>("groups");
    QTest::addColumn<std::optional<int>>("encounterLevel");
    QTest::addColumn<std::optional<award::ChallengeRating>>("encounterChallengeRating");
    QTest::addColumn<QString>("text");

    const auto d20 = award::Rules::D20;
    const auto pathfinder = award::Rules::Pathfinder;
    const std::optional<award::ChallengeRating> noRating;
    // Each group nests a rating as numerator and denominator, then a count, then an optional name;
    // {5, 1} prints as "CR 5" because a denominator of 1 drops the fraction.
    QTest::newRow("d20, one group") << d20 << QList<FoughtGroup>{{{{5, 1}, 2}, {}}}
                                    << std::optional(7) << noRating << u"2 × CR 5, EL 7"_qs;
    QTest::newRow("d20, groups in the order given")
        << d20 << QList<FoughtGroup>{{{{3, 1}, 2}, {}}, {{{1, 2}, 4}, {}}} << std::optional(6)
        << noRating << u"2 × CR 3 + 4 × CR 1/2, EL 6"_qs;
    // With the d20 rules an unset level is written as "EL below 1" rather than left out.
    QTest::newRow("d20, too weak for an Encounter Level")
        << d20 << QList<FoughtGroup>{{{{1, 10}, 1}, {}}} << std::optional<int>() << noRating
        << u"1 × CR 1/10, EL below 1"_qs;
    // Pathfinder rows leave the level unset and read the encounter's own rating instead, written
    // as "CR 7 encounter".
    QTest::newRow("Pathfinder") << pathfinder << QList<FoughtGroup>{{{{5, 1}, 2}, {}}}
                                << std::optional<int>()
                                << std::optional(award::ChallengeRating{7, 1})
                                << u"2 × CR 5, CR 7 encounter"_qs;
    QTest::newRow("Pathfinder, an encounter of a fraction")
        << pathfinder << QList<FoughtGroup>{{{{1, 8}, 3}, {}}} << std::optional<int>()
        << std::optional(award::ChallengeRating{1, 2}) << u"3 × CR 1/8, CR 1/2 encounter"_qs;
    // A named group shows the name with its rating in brackets; {1, 3} becomes "CR 1/3".
    QTest::newRow("creatures by name")
        << d20 << QList<FoughtGroup>{{{{1, 3}, 4}, u"Goblin"_qs}, {{{2, 1}, 1}, u"Bugbear"_qs}}
        << std::optional(4) << noRating << u"4 × Goblin (CR 1/3) + 1 × Bugbear (CR 2), EL 4"_qs;
    // With no groups the whole text is a null QString, whatever the rules.
    QTest::newRow("an award that kept no record")
        << d20 << QList<FoughtGroup>{} << std::optional<int>() << noRating << QString();
}

void TestTexts::fought() {
    QFETCH(award::Rules, rules);
    QFETCH(QList<FoughtGroup>, groups);
    QFETCH(std::optional<int>, encounterLevel);
    QFETCH(std::optional<award::ChallengeRating>, encounterChallengeRating);
    QFETCH(QString, text);
    QCOMPARE(ledger::foughtText(rules, groups, encounterLevel, encounterChallengeRating), text);
    // The Entry overload must read the same fields from an award entry and agree with the direct
    // call.
    ledger::Entry entry;
    entry.kind = ledger::EntryKind::Award;
    entry.rules = rules;
    entry.groups = groups;
    entry.encounterLevel = encounterLevel;
    entry.encounterChallengeRating = encounterChallengeRating;
    QCOMPARE(ledger::foughtText(entry), text);
}

void TestTexts::noteOnOneLine_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("line");

    QTest::newRow("a plain note") << u"the ogre at the ford"_qs << u"the ogre at the ford"_qs;
    // Escaping keeps a note on one line: a newline becomes backslash-n, and a typed backslash is
    // doubled so the two stay distinguishable.
    QTest::newRow("a line break") << u"the ford\nthe ogre"_qs << u"the ford\\nthe ogre"_qs;
    QTest::newRow("a typed backslash and n is not a line break")
        << u"the ford\\nthe ogre"_qs << u"the ford\\\\nthe ogre"_qs;
    QTest::newRow("a tab") << u"loot:\tgold"_qs << u"loot:\\tgold"_qs;
    QTest::newRow("a backslash of its own") << u"C:\\maps"_qs << u"C:\\\\maps"_qs;
    QTest::newRow("a change of writing direction an older version let in")
        << u"paid\u202eevil"_qs << u"paid\\u202eevil"_qs;
    QTest::newRow("invisible formatting beyond four digits")
        << u"tag\U000e0041"_qs << u"tag\\U000e0041"_qs;
    // A zero-width joiner inside an emoji sequence and letters of other scripts pass through
    // unchanged.
    QTest::newRow("an emoji's joiner and other scripts stay")
        << u"\U0001f469\u200d\U0001f680 Ærin \u6625"_qs
        << u"\U0001f469\u200d\U0001f680 Ærin \u6625"_qs;
}

void TestTexts::noteOnOneLine() {
    QFETCH(QString, note);
    QFETCH(QString, line);
    QCOMPARE(ledger::oneLineNote(note), line);
}

void TestTexts::timeInUtc_data() {
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<QString>("text");

    // Times are converted to UTC, end in Z, and drop milliseconds.
    QTest::newRow("a time in UTC")
        << QDateTime(QDate(1987, 1, 4), QTime(1, 0), Qt::UTC) << u"1987-01-04T01:00:00Z"_qs;
    QTest::newRow("the last second of a year")
        << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::UTC) << u"2026-12-31T23:59:59Z"_qs;
    QTest::newRow("milliseconds left out")
        << QDateTime(QDate(2026, 3, 1), QTime(19, 0, 0, 999), Qt::UTC)
        << u"2026-03-01T19:00:00Z"_qs;
    // 00:30:05 at an offset of +3600 seconds is 23:30:05 UTC on the previous day, which crosses
    // back into the previous year.
    QTest::newRow("an hour ahead of UTC, into the year before")
        << QDateTime(QDate(2027, 1, 1), QTime(0, 30, 5), QTimeZone(3600))
        << u"2026-12-31T23:30:05Z"_qs;
    // The year is zero-padded to four digits, so 999 prints as 0999.
    QTest::newRow("a year of three digits")
        << QDateTime(QDate(999, 5, 6), QTime(7, 8, 9), Qt::UTC) << u"0999-05-06T07:08:09Z"_qs;
}

// What the log and the exports give as an entry's time.
void TestTexts::timeInUtc() {
    QFETCH(QDateTime, time);
    QFETCH(QString, text);
    QCOMPARE(ledger::utcTimeText(time), text);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication without a GUI; the .moc include is
// needed because the Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TestTexts)
#include "tst_texts.moc"
