/*
 * Checks that the window and the command line give the same award line for the same slider
 * positions. spread lists three positions for every level and Challenge Rating pair. everyCell
 * sets the form's sliders, calls CopyAward and reads the clipboard, then runs cli::run in this
 * process with matching arguments and compares the two lines. theProgramItself repeats the
 * comparison against the built program, started with QProcess, for a sample of the positions.
 */
#include "formfixture.h"

#include "commandline.h"
#include "ttrackbar.h"

#include <QClipboard>
#include <QProcess>
#include <QTextStream>

namespace {

struct Sliders {
    int players;
    int level;
    int challengeRating;
    int creatures;
};

// Builds only the award command and its options; callers add the program name themselves when
// cli::run needs it, and QProcess supplies its own.
QStringList awardArguments(const Sliders &sliders) {
    return {QStringLiteral("award"),
            QStringLiteral("--players"),
            QString::number(sliders.players),
            QStringLiteral("--level"),
            QString::number(sliders.level),
            QStringLiteral("--cr"),
            QString::number(sliders.challengeRating),
            QStringLiteral("--creatures"),
            QString::number(sliders.creatures)};
}

// The first line the command line prints for the sliders, run here in the test's process.
QString commandLineAward(const Sliders &sliders) {
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = cli::run(
        QStringList{QStringLiteral("brackenfold")} + awardArguments(sliders), outStream, errStream);
    // A failure returns a line naming the status and the error text; it can never match the
    // window's line, so the QFAIL message shows what went wrong.
    if (status != 0 || !err.isEmpty())
        return QStringLiteral("status %1: %2").arg(status).arg(err);
    // Only the first printed line is kept, the one the window copies.
    return out.section(u'\n', 0, 0);
}

// Every cell, each at three slider positions for the party and the creatures: the smallest,
// the largest, and one that moves through all the others as the cells go by.
QList<Sliders> spread() {
    QList<Sliders> positions;
    for (int level = 1; level <= 20; ++level) {
        for (int cr = 1; cr <= 20; ++cr) {
            // cell counts 0 to 399 across the table; for level 3 and CR 5 it is 44, giving 1 + 44
            // % 10 = 5 players and 1 + 308 % 25 = 9 creatures.
            const int cell = (level - 1) * 20 + cr - 1;
            positions.append({1, level, cr, 1});
            positions.append({10, level, cr, 25});
            positions.append({1 + cell % 10, level, cr, 1 + (cell * 7) % 25});
        }
    }
    return positions;
}

} // namespace

class TestAgreement : public QObject {
    Q_OBJECT

    QString windowAward(FormFixture &fixture, const Sliders &sliders) {
        const std::array<int, 4> positions{sliders.players, sliders.level, sliders.challengeRating,
                                           sliders.creatures};
        for (std::size_t i = 0; i < positions.size(); ++i)
            fixture.control<TTrackBar>(FormFixture::sliders.at(i))->setValue(positions.at(i));
        // Cleared first, so that a copy that writes nothing reads as empty and not as the previous
        // position's line.
        QGuiApplication::clipboard()->clear();
        // CopyAward is called directly, with the form as its argument; no key press is involved.
        fixture.form->CopyAward(fixture.form.get());
        return QGuiApplication::clipboard()->text();
    }

private Q_SLOTS:
    void init();
    void everyCell();
    void theProgramItself();
};

void TestAgreement::init() {
    failOnQtWarnings();
}

void TestAgreement::everyCell() {
    FormFixture fixture;
    for (const Sliders &sliders : spread()) {
        const QString window = windowAward(fixture, sliders);
        const QString commandLine = commandLineAward(sliders);
        // Two empty lines would compare equal, so an empty window line fails on its own.
        if (window != commandLine || window.isEmpty()) {
            QFAIL(qPrintable(
                QStringLiteral("window: %1\ncommand line: %2").arg(window, commandLine)));
        }
    }
}

void TestAgreement::theProgramItself() {
    // A sample through the installed road, argument decoding and entry included.
    FormFixture fixture;
    const QList<Sliders> positions = spread();
    // Every 61st of the 1200 positions, twenty program runs in all.
    for (qsizetype i = 0; i < positions.size(); i += 61) {
        const Sliders &sliders = positions.at(i);
        QProcess program;
        program.start(QStringLiteral(BRACKENFOLD_PROGRAM), awardArguments(sliders));
        // A run that takes over a minute fails the test instead of hanging it.
        QVERIFY(program.waitForFinished(60000));
        QCOMPARE(program.exitCode(), 0);
        const QString firstLine =
            QString::fromUtf8(program.readAllStandardOutput()).section(u'\n', 0, 0);
        QCOMPARE(firstLine, windowAward(fixture, sliders));
    }
}

BRACKENFOLD_TEST_MAIN(TestAgreement)
#include "tst_agreement.moc"
