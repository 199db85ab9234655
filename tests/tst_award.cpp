/*
 * Checks the experience award table that awardTableFromLayout returns, and the arithmetic built on
 * it. The table is a flat list of 400 lines, 20 challenge ratings for each of 20 levels, reached
 * through award::tableLine. Each cell is a positive number, '**' for a creature too strong or '-'
 * for one too weak. calculate turns a cell, a player count and a creature count into a total, a
 * per-player share and a help flag. awardLine turns the four slider values and those two figures
 * into one sentence. initTestCase loads the table once, and every later test reads that copy.
 */
#include "award.h"
#include "layouttable.h"

#include <QRegularExpression>
#include <QTest>

#include <stdexcept>

using award::Result;

// Registers Result so it can be a QTest column.
Q_DECLARE_METATYPE(award::Result)

namespace award {
// Found by argument-dependent lookup when a Result comparison fails, so both figures and the help
// flag appear in the message.
char *toString(const Result &result) {
    return QTest::toString(
        result.total + QStringLiteral(" / ") + result.each +
        (result.helpVisible ? QStringLiteral(", help shown") : QStringLiteral(", help hidden")));
}
} // namespace award

class TestAward : public QObject {
    Q_OBJECT

    QStringList table;

    // QStringList::value gives an empty string for an out-of-range index instead of asserting as
    // at() would, and calculate rejects that string as malformed.
    QString cell(int level, int challengeRating) const {
        return table.value(award::tableLine(level, challengeRating));
    }

private Q_SLOTS:
    void initTestCase();
    void cells_data();
    void cells();
    void results_data();
    void results();
    void tableShape();
    void everySliderCombination();
    void malformedCellIsReported_data();
    void malformedCellIsReported();
    void awardLine_data();
    void awardLine();
};

void TestAward::initTestCase() {
    table = awardTableFromLayout();
    // A failure here stops the suite before any other test indexes the table.
    QCOMPARE(table.size(), award::tableLines);
}

void TestAward::cells_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("challengeRating");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");

    // Lines run row by row, 20 to a level: line = (level − 1) × 20 + (cr − 1), so level 9 cr 16 is
    // 8 × 20 + 15 = 175.
    QTest::newRow("level 1 cr 1: first line") << 1 << 1 << 0 << "300";
    QTest::newRow("level 1 cr 20: end of first row") << 1 << 20 << 19 << "**";
    QTest::newRow("level 2 cr 1: start of second row") << 2 << 1 << 20 << "300";
    QTest::newRow("level 20 cr 20: last line") << 20 << 20 << 399 << "6000";
    QTest::newRow("level 1 cr 11: too strong") << 1 << 11 << 10 << "**";
    QTest::newRow("level 3 cr 10: last award of row 3") << 3 << 10 << 49 << "10800";
    QTest::newRow("level 9 cr 1: too weak") << 9 << 1 << 160 << "-";
    QTest::newRow("level 9 cr 15: doubling goes on") << 9 << 15 << 174 << "21600";
    QTest::newRow("level 9 cr 16: last award of row 9") << 9 << 16 << 175 << "32400";
    QTest::newRow("level 9 cr 17: eight above the level") << 9 << 17 << 176 << "**";
    QTest::newRow("level 13 cr 20: largest award") << 13 << 20 << 259 << "46800";
    QTest::newRow("level 7 cr 1: odd award") << 7 << 1 << 120 << "263";
    QTest::newRow("level 8 cr 1: smallest award") << 8 << 1 << 140 << "200";
}

void TestAward::cells() {
    QFETCH(int, level);
    QFETCH(int, challengeRating);
    QFETCH(int, line);
    QFETCH(QString, text);

    QCOMPARE(award::tableLine(level, challengeRating), line);
    QCOMPARE(table.at(line), text);
}

void TestAward::results_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("challengeRating");
    QTest::addColumn<int>("creatures");
    QTest::addColumn<Result>("expected");

    const Result none{"N/A", "N/A", true};
    QTest::newRow("all at 1") << 1 << 1 << 1 << 1 << Result{"300", "300", false};
    // 263 shared by 3 gives 87, since 87 × 3 = 261 and 88 × 3 would pass 263; the share is never
    // rounded up.
    QTest::newRow("share truncated, not rounded") << 3 << 7 << 1 << 1 << Result{"263", "87", false};
    // 46800 for each of 25 creatures is 1170000, and shared by 10 players that is 117000.
    QTest::newRow("largest total") << 10 << 13 << 20 << 25 << Result{"1170000", "117000", false};
    QTest::newRow("smallest award, seven creatures")
        << 4 << 8 << 1 << 7 << Result{"1400", "350", false};
    QTest::newRow("level 10 cr 17: last award of row 10")
        << 1 << 10 << 17 << 1 << Result{"36000", "36000", false};
    QTest::newRow("level 9 cr 16: mended row 9")
        << 2 << 9 << 16 << 3 << Result{"97200", "48600", false};
    // Both markers give the same Result: N/A in both fields and help shown.
    QTest::newRow("level 1 cr 11: too strong") << 1 << 1 << 11 << 1 << none;
    QTest::newRow("level 9 cr 1: too weak") << 1 << 9 << 1 << 1 << none;
    QTest::newRow("level 9 cr 17: too strong") << 5 << 9 << 17 << 25 << none;
}

void TestAward::results() {
    QFETCH(int, players);
    QFETCH(int, level);
    QFETCH(int, challengeRating);
    QFETCH(int, creatures);
    QFETCH(Result, expected);

    QCOMPARE(award::calculate(cell(level, challengeRating), players, creatures), expected);
}

void TestAward::tableShape() {
    // Matches a positive integer with no sign, leading zero or separator.
    static const QRegularExpression number(QStringLiteral("^[1-9][0-9]*$"));
    int numbers = 0, tooStrong = 0, tooWeak = 0, smallest = INT_MAX, largest = 0;
    for (int level = 1; level <= award::levels; ++level) {
        int firstTooStrong = 0;
        for (int cr = 1; cr <= award::challengeRatings; ++cr) {
            const QString text = cell(level, cr);
            const QByteArray where = QByteArray("level ") + QByteArray::number(level) + " cr " +
                                     QByteArray::number(cr) + ": " + text.toUtf8();
            QVERIFY2(text == u"**" || text == u"-" || number.match(text).hasMatch(), where);
            // A cell is '-' exactly when the challenge rating is at most level − 8, so level 9 has
            // one such cell and level 20 twelve: 1 + 2 + … + 12 = 78 overall.
            QVERIFY2((text == u"-") == (cr <= level - 8), where);
            if (text == u"**") {
                ++tooStrong;
                if (firstTooStrong == 0)
                    firstTooStrong = cr;
            } else {
                // Once a row turns '**' it stays so to its end.
                QVERIFY2(firstTooStrong == 0, where + " after a too-strong cell");
            }
            if (text == u"-")
                ++tooWeak;
            if (number.match(text).hasMatch()) {
                ++numbers;
                smallest = std::min(smallest, text.toInt());
                largest = std::max(largest, text.toInt());
            }
        }
        // Rows 1 to 12 reach a too-strong cell and rows 13 to 20 never do; from level 3 it starts
        // eight above the level, leaving 13 − level such cells, 55 over rows 3 to 12, so the count
        // of 75 leaves 20 for rows 1 and 2.
        QCOMPARE(firstTooStrong != 0, level <= 12);
        if (level >= 3 && level <= 12)
            QCOMPARE(firstTooStrong, level + 8);
    }
    // 400 − 75 − 78 = 247 numbered cells.
    QCOMPARE(numbers, 247);
    QCOMPARE(tooStrong, 75);
    QCOMPARE(tooWeak, 78);
    QCOMPARE(smallest, 200);
    QCOMPARE(largest, 46800);
}

void TestAward::everySliderCombination() {
    // Properties the results must have, checked for every position of the four sliders,
    // rather than the formula again: a total that does not grow with the creatures, a share
    // rounded up or one that depends on the wrong slider shows here.
    static const QRegularExpression plainNumber(QStringLiteral("^[1-9][0-9]*$"));
    // 20 × 20 × 10 × 25 = 100000 combinations, and all but the one-creature ones make a second
    // calculate call for one creature fewer.
    for (int level = 1; level <= 20; ++level) {
        for (int cr = 1; cr <= 20; ++cr) {
            const QString text = cell(level, cr);
            const bool marker = text == u"**" || text == u"-";
            for (int players = 1; players <= 10; ++players) {
                for (int creatures = 1; creatures <= 25; ++creatures) {
                    const Result got = award::calculate(text, players, creatures);
                    const QByteArray where =
                        QStringLiteral("players %1 level %2 cr %3 creatures %4")
                            .arg(players)
                            .arg(level)
                            .arg(cr)
                            .arg(creatures)
                            .toUtf8();
                    QVERIFY2(got.helpVisible == marker, where);
                    if (marker) {
                        QVERIFY2(got.total == u"N/A" && got.each == u"N/A", where);
                        continue;
                    }
                    QVERIFY2(plainNumber.match(got.total).hasMatch(), where);
                    QVERIFY2(plainNumber.match(got.each).hasMatch(), where);
                    const qint64 total = got.total.toLongLong();
                    const qint64 each = got.each.toLongLong();
                    // One creature earns the cell as it stands; each one more, the same again.
                    const qint64 fewer =
                        creatures == 1
                            ? 0
                            : award::calculate(text, players, creatures - 1).total.toLongLong();
                    if (creatures == 1)
                        QVERIFY2(got.total == text, where);
                    // By induction from the single-creature case this pins the total to creatures
                    // × cell without restating that product.
                    QVERIFY2(total == fewer + text.toLongLong(), where);
                    // The share is the largest whole number that all players can be given.
                    QVERIFY2(each * players <= total && total < (each + 1) * players, where);
                }
            }
        }
    }
}

void TestAward::malformedCellIsReported_data() {
    QTest::addColumn<QString>("cell");
    // calculate must throw std::invalid_argument for each of these rather than return a Result;
    // the trailing space shows a marker must match whole.
    QTest::newRow("empty line") << "";
    QTest::newRow("marker with a space") << "** ";
    QTest::newRow("words") << "none";
}

void TestAward::malformedCellIsReported() {
    QFETCH(QString, cell);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, award::calculate(cell, 1, 1));
}

void TestAward::awardLine_data() {
    QTest::addColumn<QList<int>>("sliders");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("each");
    QTest::addColumn<QString>("line");

    // Sliders in window order: players, level, Challenge Rating, creatures.
    QTest::newRow("award, counts in the plural")
        << QList<int>{4, 9, 12, 2} << "16200"
        << "4050"
        << "4 players of level 9 vs 2 creatures of CR 12: 16200 XP total, 4050 XP each";
    QTest::newRow("one player and one creature in the singular")
        << QList<int>{1, 1, 1, 1} << "300"
        << "300"
        << "1 player of level 1 vs 1 creature of CR 1: 300 XP total, 300 XP each";
    QTest::newRow("largest figures without thousands separators")
        << QList<int>{10, 13, 20, 25} << "1170000"
        << "117000"
        << "10 players of level 13 vs 25 creatures of CR 20: 1170000 XP total, 117000 XP each";
    // The share is passed in as a string, so the sentence shows 87 exactly as given, with no
    // recomputation.
    QTest::newRow("share shown truncated is copied as shown")
        << QList<int>{3, 7, 1, 1} << "263"
        << "87"
        << "3 players of level 7 vs 1 creature of CR 1: 263 XP total, 87 XP each";
    // Too strong and too weak lead to the same wording, with N/A in brackets.
    QTest::newRow("too strong: no award")
        << QList<int>{4, 9, 18, 2} << "N/A"
        << "N/A"
        << "4 players of level 9 vs 2 creatures of CR 18: no award in the table (N/A)";
    QTest::newRow("too weak, one of each: no award")
        << QList<int>{1, 9, 1, 1} << "N/A"
        << "N/A"
        << "1 player of level 9 vs 1 creature of CR 1: no award in the table (N/A)";
}

void TestAward::awardLine() {
    QFETCH(QList<int>, sliders);
    QFETCH(QString, total);
    QFETCH(QString, each);
    QFETCH(QString, line);

    // Aggregate initialisation fills Encounter's fields in declaration order from the sliders in
    // window order.
    const award::Encounter encounter{sliders[0], sliders[1], sliders[2], sliders[3]};
    QCOMPARE(award::awardLine(encounter, total, each), line);
}

// Runs without an application object.
QTEST_APPLESS_MAIN(TestAward)
#include "tst_award.moc"
