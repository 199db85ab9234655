/*
 * Drives the ledger's main window end to end under QtTest. Each test builds a campaign file in a
 * fresh temporary folder through ledger::Campaign, opens it in a LedgerWindow, and works the
 * window's widgets, keys, actions and dialogs. It then checks what the models, status text,
 * announcer, clipboard and the file itself hold. Work the window hands to its campaign thread is
 * awaited with settled() before anything is read back. The file is reread through new Campaign
 * connections, to count entries or to prove that nothing was written. Settings go to one private
 * folder for the whole run, and each test gets its own campaign folder.
 */
#include "announcer.h"
#include "awardcomposer.h"
#include "creaturecompletion.h"
#include "grantcomposer.h"
#include "ledgerwindow.h"
#include "logmodel.h"
#include "partymodel.h"
#include "plancomposer.h"
#include "rules.h"
#include "testmain.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace {

// One character to put in a new campaign: a name, a starting level and, if given, a starting XP.
struct Joining {
    QString name;
    int level = 1;
    // Left empty, the XP is whatever the campaign gives a character who joins at that level. The
    // tests read that as the level's threshold: level 9 shows 36,000 and level 20 shows 190,000.
    std::optional<qint64> xp;
};

// A campaign file made through the ledger itself, as the command line makes one.
QString makeCampaign(const QTemporaryDir &folder, const QList<Joining> &party,
                     const QString &fileName = QStringLiteral("campaign.brackenfold")) {
    const QString path = folder.filePath(fileName);
    // Each add is made through this one connection, in the order of the list, so the first joining
    // becomes entry 1. The Campaign is destroyed when the function returns, before any window
    // opens the file.
    ledger::Campaign campaign(path);
    for (const Joining &joining : party)
        campaign.add(joining.name, joining.level, joining.xp);
    return path;
}

// An empty array when the file cannot be opened, so a missing file compares equal to another
// missing file rather than failing the test.
QByteArray contents(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString cell(const QAbstractItemModel *model, int row, int column) {
    return model->index(row, column).data().toString();
}

// The text of a character's column in the party table.
QString standing(const LedgerWindow &window, const QString &name, int column) {
    // rowOf gives a negative row for a name not in this model, as for one who has left.
    const PartyModel *model = window.partyModel();
    const int row = model->rowOf(name);
    // A readable marker in place of a cell, so that a failed QCOMPARE names the problem instead of
    // reading an invalid index.
    return row < 0 ? QStringLiteral("(not in the party)") : cell(model, row, column);
}

// Looks a child up by object name and kind. A missing one stops the whole run with qFatal instead
// of failing one test, because every test after it would dereference null.
template<class Child> Child *child(const QObject *parent, const char *name) {
    auto *found = parent->findChild<Child *>(QString::fromLatin1(name));
    if (!found)
        qFatal("the ledger window has no %s of the expected kind", name);
    return found;
}

// Everything the window asked of the campaign's thread answered, its previews among it.
[[nodiscard]] bool settled(const LedgerWindow &window) {
    // Polls isBusy through the event loop for up to 5 seconds, so queued replies from the
    // campaign's thread are delivered while it waits. Callers wrap it in QVERIFY, so a timeout
    // fails the test.
    return QTest::qWaitFor([&window] { return !window.isBusy(); }, 5000);
}

// The number of the log entry in a row; 0 for none.
qint64 entryIn(const LogModel *log, int row) {
    const ledger::Entry *entry = log->entryAt(row);
    return entry ? entry->number : 0;
}

// The name of the character in a row; empty for none.
QString characterIn(const PartyModel *party, int row) {
    const ledger::Character *character = party->characterAt(row);
    return character ? character->name : QString();
}

// Opens a separate connection each time, so the count reflects what is on disk rather than what
// the window shows.
qint64 entryCount(const QString &path) {
    return ledger::Campaign(path).entryCount();
}

// Ticks exactly the listed names and unticks every other row. A name with no row is ignored; an
// empty list unticks all.
void tick(QListWidget *list, const QStringList &names) {
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(names.contains(list->item(i)->text()) ? Qt::Checked
                                                                           : Qt::Unchecked);
}

// Root may write any file, and so nothing is read-only to a test run as root, as CI runs. While
// this lives, a process of root's has an ordinary real user: access(2), through which Qt and so
// the ledger tell whether a file may be written, checks the real user, as it does for a game
// master, while the process itself, its effective user still root, reads and writes as before.
// Nothing changes for a test run by an ordinary user.
class OrdinaryRealUser {
public:
    // Only root needs the change. For anyone else the guard does nothing, and isOrdinary is
    // already true.
    OrdinaryRealUser() {
        if (::geteuid() != 0)
            return;
        // An unset switched flag, whether because there is no such user, the user is root itself,
        // or the call fails, leaves isOrdinary false under root, and the test using this guard
        // skips.
        const passwd *nobody = ::getpwnam("nobody");
        // The -1 arguments leave the effective and saved users as root. Only the real user
        // changes, which is why the destructor can still switch back.
        switched = nobody && nobody->pw_uid != 0 && ::setresuid(nobody->pw_uid, -1, -1) == 0;
    }
    // The effective user is still root, so switching the real user back is allowed. If it failed,
    // the rest of the run would go on under the wrong real user, hence qFatal.
    ~OrdinaryRealUser() {
        if (switched && ::setresuid(0, -1, -1) != 0)
            qFatal("could not make root the real user again");
    }
    // A copy would carry switched as well, and both destructors would restore the real user.
    Q_DISABLE_COPY(OrdinaryRealUser)

    bool isOrdinary() const { return ::getuid() != 0; }

private:
    // True only once the real user was actually changed, so the destructor restores only what it
    // changed.
    bool switched = false;
};

// No XP is given, so each starts at level 9's 36,000. The share tests below add their awards to
// that figure.
const QList<Joining> fourOfLevel9{{QStringLiteral("Aria"), 9, {}},
                                  {QStringLiteral("Bren"), 9, {}},
                                  {QStringLiteral("Cara"), 9, {}},
                                  {QStringLiteral("Dain"), 9, {}}};

} // namespace

// QtTest calls initTestCase once, then init before each test function. A function named with _data
// supplies the rows that its namesake QFETCHes.
class TestLedgerWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once for the whole run, before any window exists.
    void initTestCase() {
        // Thousands grouped as an English reader expects them in the rows below.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // Both formats point at the same private folder, whichever one the window uses. Everything
        // the window remembers stays inside it, and it persists across windows for the rest of the
        // run.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsFolder.path());
    }
    // Called before each test function, and before each of its data rows.
    void init() {
        failOnQtWarnings();
        // Assigning a new folder destroys the previous test's folder, which removes it and
        // everything made in it.
        folder = std::make_unique<QTemporaryDir>();
        QVERIFY(folder->isValid());
    }

    // Dunstan is made first and then leaves, so the party table and the departed table can be
    // checked against the same file.
    void partyTableShowsStandingAndThoseWhoLeft() {
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 5, 15000},
                                                    {QStringLiteral("Bren"), 5, 11400},
                                                    {QStringLiteral("Кира"), 20, {}},
                                                    {QStringLiteral("Dunstan"), 6, {}}});
        // The temporary Campaign is destroyed at the end of this statement, before the window
        // opens the file.
        ledger::Campaign(path).leave(QStringLiteral("Dunstan"));
        LedgerWindow window;
        QVERIFY2(window.openCampaign(path), qPrintable(window.problem()));

        const PartyModel *party = window.partyModel();
        QStringList headers;
        for (int column = 0; column < party->columnCount(); ++column)
            headers.append(party->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        QCOMPARE(headers, (QStringList{"Name", "Level", "XP", "Next level", "Needed", "Ready"}));
        // Four joined but Dunstan has left, so three rows remain here and his row moves to
        // departedModel.
        QCOMPARE(party->rowCount(), 3);
        // Aria's 15,000 is exactly level 6's threshold: nothing more is needed, and she reads as
        // ready.
        QCOMPARE(standing(window, "Aria", PartyModel::Xp), "15,000");
        QCOMPARE(standing(window, "Aria", PartyModel::StillNeeded), "0");
        QCOMPARE(standing(window, "Aria", PartyModel::Ready), "ready for level 6");
        QCOMPARE(standing(window, "Bren", PartyModel::NextLevel), "15,000");
        // Bren at 11,400 needs 15,000 − 11,400 = 3,600 more, short of the threshold, so Ready
        // stays empty.
        QCOMPARE(standing(window, "Bren", PartyModel::StillNeeded), "3,600");
        QCOMPARE(standing(window, "Bren", PartyModel::Ready), "");
        // Level 20 has no next level: 190,000 XP and nothing more to reach.
        QCOMPARE(standing(window, "Кира", PartyModel::Xp), "190,000");
        // A dash, not a number or an empty cell, marks that there is no next level.
        QCOMPARE(standing(window, "Кира", PartyModel::NextLevel), "—");
        QCOMPARE(window.departedModel()->rowCount(), 1);
        QCOMPARE(cell(window.departedModel(), 0, PartyModel::Name), "Dunstan");
        // The title carries the file's name without its suffix, as made by makeCampaign's default
        // file name.
        QCOMPARE(window.windowTitle(), "Party ledger — campaign");

        // The share of the way from the level's XP to the next level's, under what is still
        // needed: level 5 is 10,000 to 15,000.
        const auto progress = [party](const char *name) {
            return party->index(party->rowOf(name), PartyModel::StillNeeded)
                .data(PartyModel::ProgressRole);
        };
        // Aria: (15,000 − 10,000) / 5,000 = 1.0. Bren: (11,400 − 10,000) / 5,000 = 0.28.
        QCOMPARE(progress("Aria").toDouble(), 1.0);
        QCOMPARE(progress("Bren").toDouble(), 0.28);
        // At level 20 there is no span to measure, so the role gives no value rather than 0 or 1.
        QVERIFY(!progress("Кира").isValid());
        // Only the StillNeeded column carries progress; the XP column returns an invalid value for
        // the role.
        QVERIFY(!party->index(0, PartyModel::Xp).data(PartyModel::ProgressRole).isValid());
    }

    // Those who have left show, label and table, only while there are some.
    void thoseWhoLeftShowOnlyWhenThereAreSome() {
        // Nobody has left yet, so the departed label and table start hidden.
        const QString path = makeCampaign(*folder, fourOfLevel9);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        // isVisible is true only for a shown window, so the window must be exposed before
        // visibility is checked.
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto *label = child<QLabel>(&window, "departedLabel");
        QVERIFY(!window.departedTable()->isVisible());
        QVERIFY(!label->isVisible());
        // leaveOrReturn works by name and toggles: the first call makes Dain leave, and the second
        // below brings him back.
        window.leaveOrReturn("Dain");
        QVERIFY(settled(window));
        QVERIFY(window.departedTable()->isVisible());
        QVERIFY(label->isVisible());
        // The departed table holds the focus and a current row when Dain returns, and it must
        // still hide once it is empty.
        window.departedTable()->setFocus();
        window.departedTable()->setCurrentIndex(window.departedModel()->index(0, 0));
        window.leaveOrReturn("Dain");
        QVERIFY(settled(window));
        QCOMPARE(window.statusText(), "Dain returns to the party");
        QVERIFY(!window.departedTable()->isVisible());
    }

    // Each row gives the groups fought, who shares, and the expected share, new total and outcome
    // text for each sharer, read from preview columns 2 and 4.
    void previewShowsEachShareBeforeRecording_data() {
        QTest::addColumn<QList<award::Group>>("groups");
        QTest::addColumn<QStringList>("sharers");
        QTest::addColumn<QStringList>("xp");
        QTest::addColumn<QStringList>("totals");
        QTest::addColumn<QString>("outcome");

        // Level 9 against CR 12: 8,100 a creature; level 9 starts at 36,000 XP.
        QTest::newRow("four of level 9 against two of CR 12 share 16,200")
            << QList<award::Group>{{{12, 1}, 2}} << QStringList{"Aria", "Bren", "Cara", "Dain"}
            << QStringList{"4,050", "4,050", "4,050", "4,050"}
            << QStringList{"40,050", "40,050", "40,050", "40,050"} << "Encounter Level 14";
        // 16,200 / 3 = 5,400 a head, and 36,000 + 5,400 = 41,400, so leaving one out raises each
        // share instead of dropping a quarter.
        QTest::newRow("one left out: three share the same 16,200")
            << QList<award::Group>{{{12, 1}, 2}} << QStringList{"Aria", "Bren", "Cara"}
            << QStringList{"5,400", "5,400", "5,400"} << QStringList{"41,400", "41,400", "41,400"}
            << "Encounter Level 14";
        // 8,100 for the CR 12 and 506 for each of the two CR 4: 9,112 among four.
        QTest::newRow("two groups add up before the share is truncated")
            << QList<award::Group>{{{12, 1}, 1}, {{4, 1}, 2}}
            << QStringList{"Aria", "Bren", "Cara", "Dain"}
            << QStringList{"2,278", "2,278", "2,278", "2,278"}
            << QStringList{"38,278", "38,278", "38,278", "38,278"} << "";
    }
    // Sets the composer up as a data row describes, lets the preview settle, and compares it row
    // by row. The file is compared byte for byte with its state before.
    void previewShowsEachShareBeforeRecording() {
        QFETCH(QList<award::Group>, groups);
        QFETCH(QStringList, sharers);
        QFETCH(QStringList, xp);
        QFETCH(QStringList, totals);
        QFETCH(QString, outcome);
        const QString path = makeCampaign(*folder, fourOfLevel9);
        // Read before the window opens, so the later comparison covers anything the window might
        // write while previewing.
        const QByteArray before = contents(path);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        AwardComposer *composer = window.awardComposerWidget();
        QPushButton *addGroup = child<QPushButton>(composer, "addGroupButton");
        // The composer starts with one group, so Add Group is clicked only from the second group
        // on.
        for (int i = 0; i < groups.size(); ++i) {
            if (i > 0)
                addGroup->click();
            // The box is set by its text; challengeRatingText turns the numeric rating into the
            // text the box lists.
            composer->challengeRatingBox(i)->setCurrentText(
                award::challengeRatingText(groups[i].challengeRating));
            composer->countBox(i)->setValue(groups[i].count);
        }
        // Ticking sharers changes the preview, so it is done last and then settled once for all
        // changes.
        tick(composer->sharers(), sharers);
        QVERIFY(settled(window));

        const QTableWidget *preview = composer->preview();
        // One preview row for each ticked sharer, in the sharers list's order.
        QCOMPARE(preview->rowCount(), sharers.size());
        QStringList names, shares, newTotals;
        for (int row = 0; row < preview->rowCount(); ++row) {
            names.append(preview->item(row, 0)->text());
            shares.append(preview->item(row, 2)->text());
            newTotals.append(preview->item(row, 4)->text());
        }
        QCOMPARE(names, sharers);
        QCOMPARE(shares, xp);
        QCOMPARE(newTotals, totals);
        // The two-group row leaves outcome empty, so that row checks no outcome text.
        if (!outcome.isEmpty())
            QCOMPARE(composer->outcomeText(), outcome);
        // A complete encounter with sharers is enough to enable recording, even though nothing has
        // been written.
        QVERIFY(composer->recordAwardButton()->isEnabled());
        // Nothing is written until the award is recorded.
        QCOMPARE(contents(path), before);
        QCOMPARE(standing(window, "Aria", PartyModel::Xp), "36,000");
    }

    // Changing the rules must reach both the file and the composer, whose ratings and preview then
    // follow the new rules.
    void pathfinderCampaignPreviewsByItsOwnRules() {
        const QString path = makeCampaign(*folder, fourOfLevel9);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        ledger::Settings pathfinder;
        pathfinder.rules = award::Rules::Pathfinder;
        // Without one-level-at-a-time nothing is withheld, so the shares below are the plain
        // split.
        pathfinder.oneLevelAtATime = false;
        window.changeSettings(pathfinder);
        QVERIFY(settled(window));
        // Read through a new connection, so the setting was written to the file and not only held
        // by the window.
        QCOMPARE(ledger::Campaign(path).settings().rules, award::Rules::Pathfinder);
        QCOMPARE(window.settings().rules, award::Rules::Pathfinder);

        AwardComposer *composer = window.awardComposerWidget();
        const QComboBox *ratings = composer->challengeRatingBox(0);
        // The rating box is refilled for the new rules: its first and last items and a missing
        // 1/10 show the Pathfinder list.
        QCOMPARE(ratings->itemText(0), "1/8");
        QCOMPARE(ratings->itemText(ratings->count() - 1), "25");
        QCOMPARE(ratings->findText("1/10"), -1);
        QVERIFY(!window.grantComposerWidget()->story()->isHidden());

        // 19,200 XP a creature of CR 12, whatever the party's level: 38,400 among four; the
        // highest CR worth no more than 38,400 is 14.
        composer->challengeRatingBox(0)->setCurrentText("12");
        // Two creatures of CR 12: 2 × 19,200 = 38,400 XP in all.
        composer->countBox(0)->setValue(2);
        QVERIFY(settled(window));
        // 38,400 / 4 = 9,600, checked on the first and last of the four rows.
        QCOMPARE(composer->preview()->item(0, 2)->text(), "9,600");
        QCOMPARE(composer->preview()->item(3, 2)->text(), "9,600");
        QCOMPARE(composer->outcomeText(), "CR 14 encounter");
    }

    // A single character at level 1 gives the whole 7,200 to one sharer, which makes the
    // withholding visible.
    void withheldXpIsShownAndReadinessAnnounced() {
        // Level 1 against CR 9: 7,200; one level at a time keeps 2,999, 1 short of level 3.
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 1, {}}});
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        AwardComposer *composer = window.awardComposerWidget();
        composer->challengeRatingBox(0)->setCurrentText("9");
        QVERIFY(settled(window));
        const QTableWidget *preview = composer->preview();
        // Column 2 is what is given and column 3 what is held back: 2,999 + 4,201 = 7,200.
        QCOMPARE(preview->item(0, 2)->text(), "2,999");
        QCOMPARE(preview->item(0, 3)->text(), "4,201");
        // Column 5 already shows the readiness the award would bring, before anything is recorded.
        QCOMPARE(preview->item(0, 5)->text(), "ready for level 2");

        // The spy is created only now, so the count below covers just the recording.
        QSignalSpy announced(window.announcer(), &Announcer::announced);
        composer->recordAwardButton()->click();
        QVERIFY(settled(window));
        QCOMPARE(standing(window, "Aria", PartyModel::Xp), "2,999");
        QCOMPARE(standing(window, "Aria", PartyModel::Ready), "ready for level 2");
        // One award gives exactly one announcement, even though it also reports Aria's readiness.
        QCOMPARE(announced.size(), 1);
        const QString message = announced.first().first().toString();
        QCOMPARE(message,
                 "Award recorded: Aria 2,999 XP (4,201 withheld). Aria is ready for level 2");
        QCOMPARE(window.statusText(), message);
        QCOMPARE(cell(window.logModel(), 0, LogModel::Kind), "award");
        // Without a note, the log's Note column is made only from the groups and the Encounter
        // Level.
        QCOMPARE(cell(window.logModel(), 0, LogModel::Note), "1 × CR 9, EL 9");
        QCOMPARE(cell(window.logModel(), 0, LogModel::Shares), "Aria 2,999 XP (4,201 withheld)");
    }

    // Records an award and then undoes and redoes it with the keyboard shortcuts, tracing both the
    // standing and the entries written to the file.
    void undoAndRedoFromTheKeyboard() {
        const QString path = makeCampaign(*folder, fourOfLevel9);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        AwardComposer *composer = window.awardComposerWidget();
        composer->challengeRatingBox(0)->setCurrentText("12");
        composer->countBox(0)->setValue(2);
        composer->note()->setText("The ogre bridge");
        QVERIFY(settled(window));
        composer->recordAwardButton()->click();
        QVERIFY(settled(window));
        QCOMPARE(standing(window, "Aria", PartyModel::Xp), "40,050");
        // Counted after the award is recorded, so the undo and redo can each be measured as one
        // more entry.
        const qint64 entries = entryCount(path);

        // A focused text field would take Ctrl+Z as its own text undo, so the focus is put on the
        // party table to let the shortcut reach the window's Undo.
        window.partyTable()->setFocus();
        QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::Key_Z));
        QVERIFY(settled(window));
        QCOMPARE(standing(window, "Aria", PartyModel::Xp), "36,000");
        const LogModel *log = window.logModel();
        // The undo adds its own entry above the award, so the award's row is found by its kind
        // rather than assumed to be row 0.
        int award = -1;
        for (int row = 0; row < log->rowCount(); ++row) {
            if (cell(log, row, LogModel::Kind) == u"award")
                award = row;
        }
        QVERIFY(award >= 0);
        QCOMPARE(cell(log, award, LogModel::Note), "The ogre bridge — 2 × CR 12, EL 14");
        QCOMPARE(cell(log, award, LogModel::State), "undone");
        // An undo does not delete the award. It writes an entry of its own and marks the award as
        // undone.
        QCOMPARE(entryCount(path), entries + 1);

        QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QVERIFY(settled(window));
        QCOMPARE(standing(window, "Aria", PartyModel::Xp), "40,050");
        // The redo entry on top pushes the award down one row, hence award + 1, and clears its
        // undone mark.
        QCOMPARE(cell(log, award + 1, LogModel::State), "");
        // Two entries since the award: the undo and then the redo.
        QCOMPARE(entryCount(path), entries + 2);
        // The log, read again: the redo on top, the award one row further down and no longer
        // marked undone.
        QCOMPARE(cell(log, 0, LogModel::Kind), "redo");
        QCOMPARE(cell(log, award + 1, LogModel::Note), "The ogre bridge — 2 × CR 12, EL 14");

        // Nothing more to redo: said, not thrown, and nothing written.
        QSignalSpy announced(window.announcer(), &Announcer::announced);
        // A second redo finds nothing left to redo.
        QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
        QVERIFY(settled(window));
        QVERIFY2(window.statusText().contains("redo"), qPrintable(window.statusText()));
        QCOMPARE(entryCount(path), entries + 2);
        // The refusal is still announced, exactly once.
        QCOMPARE(announced.size(), 1);
    }

    // Each row gives the XP, whether it is split, who receives it and the three totals that
    // follow, in the order Aria, Bren, Cara.
    void grantGivesEachOrSplits_data() {
        QTest::addColumn<int>("xp");
        QTest::addColumn<bool>("split");
        QTest::addColumn<QStringList>("recipients");
        QTest::addColumn<QStringList>("totals");

        // Aria starts with 200 XP, Bren and Cara with 0, all of level 1.
        QTest::newRow("500 to each of two")
            << 500 << false << QStringList{"Aria", "Bren"} << QStringList{"700", "500", "0"};
        // 1,000 / 3 = 333.33… is truncated to 333, so Aria ends at 200 + 333 = 533, and one XP of
        // the grant goes to nobody.
        QTest::newRow("1,000 split among three is truncated to 333 each")
            << 1000 << true << QStringList{"Aria", "Bren", "Cara"}
            << QStringList{"533", "333", "333"};
        // 200 − 500 would be −300. The total stops at 0, and Bren and Cara, who were not named,
        // keep their 0.
        QTest::newRow("a penalty takes no total below 0")
            << -500 << false << QStringList{"Aria"} << QStringList{"0", "0", "0"};
    }
    // Fills the grant form from a data row, checks that Give XP waits for a reason, and compares
    // all three totals afterwards.
    void grantGivesEachOrSplits() {
        QFETCH(int, xp);
        QFETCH(bool, split);
        QFETCH(QStringList, recipients);
        QFETCH(QStringList, totals);
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 1, 200},
                                                    {QStringLiteral("Bren"), 1, {}},
                                                    {QStringLiteral("Cara"), 1, {}}});
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        GrantComposer *grant = window.grantComposerWidget();
        // Page 1 of the composer tabs is the grant form.
        child<QTabWidget>(&window, "composerTabs")->setCurrentIndex(1);
        grant->xp()->setValue(xp);
        grant->split()->setChecked(split);
        tick(grant->recipients(), recipients);
        QVERIFY(settled(window));
        // XP and recipients alone do not enable the button; a reason is also needed.
        QVERIFY(!grant->giveButton()->isEnabled());
        grant->reason()->setText("Story: the bridge held");
        QVERIFY(settled(window));
        QVERIFY(grant->giveButton()->isEnabled());
        grant->giveButton()->click();
        QVERIFY(settled(window));

        QStringList got;
        for (const char *name : {"Aria", "Bren", "Cara"})
            got.append(standing(window, name, PartyModel::Xp));
        // The totals are read for all three characters, so any change to one who was not a
        // recipient also fails.
        QCOMPARE(got, totals);
        QCOMPARE(cell(window.logModel(), 0, LogModel::Kind), "grant");
        QCOMPARE(cell(window.logModel(), 0, LogModel::Note), "Story: the bridge held");
        // Ready for the next grant.
        QCOMPARE(grant->reason()->text(), "");
    }

    // Given from the keyboard, a grant leaves the focus in the grant's form, ready for the next.
    void afterGiveXpTheFocusStaysInTheForm() {
        // The same grant as the form test, given by a Space key on the focused button instead of a
        // click.
        const QString path = makeCampaign(*folder, fourOfLevel9);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        GrantComposer *grant = window.grantComposerWidget();
        child<QTabWidget>(&window, "composerTabs")->setCurrentIndex(1);
        grant->xp()->setValue(500);
        grant->reason()->setText("Story: the bridge held");
        QVERIFY(settled(window));
        // The button must hold the focus for Space to press it, as it would after tabbing to it.
        grant->giveButton()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(grant->giveButton(), Qt::Key_Space);
        QVERIFY(settled(window));
        QCOMPARE(cell(window.logModel(), 0, LogModel::Kind), "grant");
        // The reason is cleared after giving, which disables the button again until a new reason
        // is typed.
        QVERIFY(!grant->giveButton()->isEnabled());
        // The focus goes to the XP field, the first field of the form, and not to the now disabled
        // button.
        QCOMPARE(QApplication::focusWidget(), grant->xp());
    }

    // Levels up through the party table's Level cell and through the Level Up action. The latter
    // asks before raising a character who lacks the XP.
    void levelUpInPlaceAndFromTheMenu() {
        const QString path = makeCampaign(
            *folder, {{QStringLiteral("Aria"), 1, 1000}, {QStringLiteral("Bren"), 1, {}}});
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        PartyModel *party = window.partyModel();
        // The Level cell is editable in a writable campaign.
        QVERIFY(party->flags(party->index(0, PartyModel::Level)) & Qt::ItemIsEditable);
        // Only one level up is taken.
        QVERIFY(!party->setData(party->index(0, PartyModel::Level), 3, Qt::EditRole));
        // 1 → 2 is a single step, and Aria's 1,000 XP cover it, so the edit is accepted.
        QVERIFY(party->setData(party->index(0, PartyModel::Level), 2, Qt::EditRole));
        // The change is carried out later, so QTRY waits for the model to show it.
        QTRY_COMPARE(standing(window, "Aria", PartyModel::Level), "2");
        QCOMPARE(standing(window, "Aria", PartyModel::Ready), "");
        QCOMPARE(window.statusText(), "Aria is now level 2");

        // Bren's 0 XP are not enough: the window asks first, for milestone play.
        window.partyTable()->setCurrentIndex(party->index(party->rowOf("Bren"), 0));
        QString question;
        // Enter takes the question's default, which is not to level up.
        const int refused = DialogGuard::instance().expectMessageBox(
            [](QMessageBox *box) {
                // Once the box waits for an answer, which it does only after it is shown.
                QMetaObject::invokeMethod(
                    box, [box] { QTest::keyClick(box, Qt::Key_Return); }, Qt::QueuedConnection);
            },
            [&window] { child<QAction>(&window, "actionLevelUp")->trigger(); });
        // The box appeared once and was refused, so Bren stays at level 1.
        QCOMPARE(refused, 1);
        QVERIFY(settled(window));
        QCOMPARE(standing(window, "Bren", PartyModel::Level), "1");
        // The second time the answer is Yes, and the question's wording is kept to check it below.
        const int dialogs = DialogGuard::instance().expectMessageBox(
            [&question](QMessageBox *box) {
                question = box->text();
                // Queued, so the click lands once the box is running its own loop and waiting for
                // an answer.
                QMetaObject::invokeMethod(box->button(QMessageBox::Yes), &QAbstractButton::click,
                                          Qt::QueuedConnection);
            },
            [&window] { child<QAction>(&window, "actionLevelUp")->trigger(); });
        QCOMPARE(dialogs, 1);
        QVERIFY2(question.contains("Bren's XP is not yet enough for level 2"),
                 qPrintable(question));
        // The level-up follows the dialog asynchronously, hence QTRY.
        QTRY_COMPARE(standing(window, "Bren", PartyModel::Level), "2");
    }

    // Renames through the Name cell, checking that spaces are trimmed and that a name differing
    // only in letter case is refused without writing.
    void renameInPlaceKeepsNamesUnique() {
        const QString path = makeCampaign(
            *folder, {{QStringLiteral("Aria"), 1, {}}, {QStringLiteral("Bren"), 1, {}}});
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        PartyModel *party = window.partyModel();
        // The surrounding spaces are trimmed, so the stored and shown name is "Ærin".
        QVERIFY(party->setData(party->index(0, PartyModel::Name), "  Ærin  ", Qt::EditRole));
        QTRY_COMPARE(cell(party, 0, PartyModel::Name), "Ærin");
        QCOMPARE(window.statusText(), "Aria is now Ærin");
        QVERIFY(settled(window));
        // Counted after the first rename has settled, so the refused rename can be shown to write
        // nothing.
        const qint64 entries = entryCount(path);
        // Bren may not take Ærin's name in another letter case.
        party->setData(party->index(1, PartyModel::Name), "ærin", Qt::EditRole);
        // The rename is queued: wait for its refusal, not for a status it has not yet changed.
        QTRY_VERIFY2(window.statusText().contains("already has a character named"),
                     qPrintable(window.statusText()));
        // The refused rename leaves Bren's cell and the entry count as they were.
        QCOMPARE(cell(party, 1, PartyModel::Name), "Bren");
        QCOMPARE(entryCount(path), entries);
    }

    // Both rows make the same two changes: one through a second connection in this process, the
    // other through the built program in its own process.
    void changeFromElsewhereShowsWithinTwoSeconds_data() {
        QTest::addColumn<bool>("ownProcess");
        QTest::newRow("another connection in this process adds Bren and grants Aria 1,000")
            << false;
        QTest::newRow("the command line in a process of its own adds Bren and grants Aria 1,000")
            << true;
    }

    // Makes a change the window did not ask for, then expects the party, the log, the sharers and
    // an announcement to follow within 2 seconds.
    void changeFromElsewhereShowsWithinTwoSeconds() {
        QFETCH(bool, ownProcess);
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 1, {}}});
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        QSignalSpy announced(window.announcer(), &Announcer::announced);

        // The spy is already listening, so any announcement the outside change causes is caught.
        if (ownProcess) {
            // The real program, as a game master types it beside the open window: a change
            // the window can only learn of from the file.
            for (const QStringList &arguments :
                 {QStringList{"ledger", "add", "Bren", "--level", "3"},
                  QStringList{"ledger", "grant", "1000", "--to", "Aria", "--note",
                              "Found the map"}}) {
                // Each command runs in its own process and must finish before the next starts, so
                // the grant finds Bren already added.
                QProcess commandLine;
                QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
                // The campaign is given through the environment, so the arguments hold only the
                // command, as a game master would type it.
                environment.insert(QStringLiteral("BRACKENFOLD_CAMPAIGN"), path);
                // The program's cache goes into the test's folder, away from the user's own.
                environment.insert(QStringLiteral("XDG_CACHE_HOME"), folder->filePath("cache"));
                commandLine.setProcessEnvironment(environment);
                // BRACKENFOLD_PROGRAM is a build-time string naming the program to run.
                commandLine.start(QStringLiteral(BRACKENFOLD_PROGRAM), arguments);
                // The timeout allows for a slow start of a separate program, and is separate from
                // the 2 seconds the window is given afterwards.
                QVERIFY(commandLine.waitForFinished(30000));
                // A crash or a non-zero exit fails the test, with the program's error output as
                // the message.
                QVERIFY2(commandLine.exitStatus() == QProcess::NormalExit &&
                             commandLine.exitCode() == 0,
                         commandLine.readAllStandardError().constData());
            }
        } else {
            // Through a connection of its own, as the command line opens one.
            ledger::Campaign elsewhere(path);
            elsewhere.add("Bren", 3);
            ledger::GrantRequest grant;
            grant.xp = 1000;
            // Only Aria receives the grant, so Bren, just added at level 3, keeps his XP.
            grant.sharers.mode = ledger::Sharers::Mode::Only;
            grant.sharers.names = {"Aria"};
            grant.note = "Found the map";
            elsewhere.grant(grant);
        }

        // The 2-second bound is the point of the test: the window must notice the file changing
        // within that time.
        QTRY_COMPARE_WITH_TIMEOUT(window.partyModel()->rowCount(), 2, 2000);
        QCOMPARE(standing(window, "Aria", PartyModel::Xp), "1,000");
        QCOMPARE(cell(window.logModel(), 0, LogModel::Note), "Found the map");
        // The award composer's sharers list also grows to include Bren.
        QCOMPARE(window.awardComposerWidget()->sharers()->count(), 2);
        QVERIFY(!announced.isEmpty());
        // Aria's 1,000 XP reach level 2, and the last announcement ends with that readiness.
        QVERIFY2(announced.last().first().toString().endsWith("Aria is ready for level 2"),
                 qPrintable(announced.last().first().toString()));
    }

    // newest is the number expected on the log's top entry once the change has landed.
    void aRefreshKeepsEveryonesPlace_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<qint64>("newest");
        // Seven joined and 40 grants; an undo before the redo.
        QTest::newRow("a grant made elsewhere") << "elsewhere" << qint64(48);
        QTest::newRow("an undo in the window") << "undo" << qint64(48);
        QTest::newRow("a redo in the window") << "redo" << qint64(49);
    }
    // The log's chosen entry and the entry at the top of its view, the party's current cell,
    // the sharers' rows and the focus all stay where they were when the campaign is read
    // afresh, and no view is reset.
    void aRefreshKeepsEveryonesPlace() {
        // Builds a long log and places the current entry, the scroll position, the party's current
        // cell, the sharers' current row and the focus. A change is then made, and every one of
        // those must be unmoved.
        QFETCH(QString, change);
        QFETCH(qint64, newest);
        QList<Joining> party;
        for (const char *name : {"Aria", "Bren", "Cara", "Dain", "Eluned", "Fenwick", "Gorm"})
            party.append({QString::fromLatin1(name), 3, {}});
        const QString path = makeCampaign(*folder, party);
        {
            // The setup runs in its own block, so this connection is closed before the window
            // opens the file.
            ledger::Campaign campaign(path);
            ledger::GrantRequest grant;
            grant.xp = 10;
            // 7 joinings and 40 grants make 47 entries, the last of them entry 47.
            for (int session = 1; session <= 40; ++session) {
                grant.note = QStringLiteral("Session %1").arg(session);
                campaign.grant(grant);
            }
            // The redo row undoes the last grant here, making entry 48, so that the window has
            // something to redo.
            if (change == u"redo")
                campaign.undo();
        }
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        // The window is made large enough that the log shows a screen of rows below row 20.
        window.resize(1100, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(settled(window));

        QTableView *log = window.logTable();
        const LogModel *entries = window.logModel();
        // Row 20 is put at the top of the view, and row 22 in the Note column becomes current.
        log->scrollTo(entries->index(20, 0), QAbstractItemView::PositionAtTop);
        log->setCurrentIndex(entries->index(22, LogModel::Note));
        // Entry numbers are kept rather than rows, because a new entry on top shifts every row
        // down by one.
        const qint64 chosen = entries->entryAt(22)->number;
        const qint64 atTop = entries->entryAt(log->rowAt(0))->number;
        QTableView *partyView = window.partyTable();
        PartyModel *partyModel = window.partyModel();
        // The current cell is Cara's XP, so both the row and the column can be checked after the
        // refresh.
        partyView->setCurrentIndex(partyModel->index(partyModel->rowOf("Cara"), PartyModel::Xp));
        AwardComposer *composer = window.awardComposerWidget();
        QListWidget *sharers = composer->sharers();
        // Row 3 of the sharers list is current.
        sharers->setCurrentRow(3);
        // The item pointers are kept, so the test can prove that the same items survive rather
        // than equal-looking new ones.
        QList<QListWidgetItem *> items;
        for (int row = 0; row < sharers->count(); ++row)
            items.append(sharers->item(row));
        // Focus on the first group's rating box, well away from the views being refreshed.
        QWidget *focused = composer->challengeRatingBox(0);
        focused->setFocus(Qt::TabFocusReason);
        // A reset or a row removal would lose the places being checked, so each is counted and
        // must stay at 0.
        QSignalSpy logResets(entries, &QAbstractItemModel::modelReset);
        QSignalSpy partyResets(partyModel, &QAbstractItemModel::modelReset);
        QSignalSpy sharersResets(sharers->model(), &QAbstractItemModel::modelReset);
        QSignalSpy sharersRemoved(sharers->model(), &QAbstractItemModel::rowsRemoved);

        if (change == u"elsewhere") {
            ledger::Campaign elsewhere(path);
            ledger::GrantRequest grant;
            grant.xp = 100;
            grant.sharers.mode = ledger::Sharers::Mode::Only;
            grant.sharers.names = {"Aria"};
            grant.note = "Found the map";
            elsewhere.grant(grant);
            // The window learns of an outside change only from the file, so the test waits up to 3
            // seconds for the status that reports it.
            QTRY_VERIFY_WITH_TIMEOUT(window.statusText().startsWith("The campaign was changed"),
                                     3000);
        } else {
            // The conditional expression is used only for which call it makes.
            change == u"undo" ? window.undo() : window.redo();
        }
        QVERIFY(settled(window));
        // Elsewhere: 47 + 1 = 48. Undo: the undo entry is 48. Redo: 48 came before the window
        // opened, so the redo is 49.
        QCOMPARE(entryIn(entries, 0), newest);
        // The same entry is current, even though it now sits one row lower, and it is the only
        // selected row.
        QCOMPARE(entryIn(entries, log->currentIndex().row()), chosen);
        QCOMPARE(log->currentIndex().column(), int(LogModel::Note));
        QCOMPARE(log->selectionModel()->selectedRows().size(), 1);
        // The entry at the top of the view is unchanged, so the view scrolled along with the new
        // row.
        QCOMPARE(entryIn(entries, log->rowAt(0)), atTop);
        QCOMPARE(characterIn(partyModel, partyView->currentIndex().row()), "Cara");
        QCOMPARE(partyView->currentIndex().column(), int(PartyModel::Xp));
        // Same count and same item objects in the same order, with row 3 still current.
        QCOMPARE(sharers->count(), items.size());
        for (int row = 0; row < sharers->count(); ++row)
            QCOMPARE(sharers->item(row), items[row]);
        QCOMPARE(sharers->currentRow(), 3);
        QCOMPARE(QApplication::focusWidget(), focused);
        QCOMPARE(logResets.size(), 0);
        QCOMPARE(partyResets.size(), 0);
        QCOMPARE(sharersResets.size(), 0);
        QCOMPARE(sharersRemoved.size(), 0);
    }

    // Cara leaves: the party's current cell goes to the next character in the same column,
    // the focus stays in the table, and the sharers lose Cara alone.
    void leaveKeepsTheCurrentCell() {
        // Four are in the party, so Cara's leaving moves Dain up into her row.
        const QString path = makeCampaign(*folder, fourOfLevel9);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(settled(window));
        QTableView *partyView = window.partyTable();
        PartyModel *partyModel = window.partyModel();
        partyView->setFocus(Qt::TabFocusReason);
        // Row 2 is Cara's, and the Level column must survive the move.
        partyView->setCurrentIndex(partyModel->index(2, PartyModel::Level));
        QListWidget *sharers = window.awardComposerWidget()->sharers();
        // Dain's item in the sharers list is kept, to prove that it moves up rather than being
        // made afresh.
        QListWidgetItem *dain = sharers->item(3);
        QSignalSpy partyResets(partyModel, &QAbstractItemModel::modelReset);

        // Ctrl+Shift+L makes the character in the party table's current row leave.
        QTest::keySequence(&window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
        QVERIFY(settled(window));
        QCOMPARE(window.statusText(), "Cara leaves the party");
        QCOMPARE(partyModel->rowCount(), 3);
        QCOMPARE(QApplication::focusWidget(), partyView);
        // Dain now holds row 2, so the current cell follows to him in the same Level column.
        QCOMPARE(characterIn(partyModel, partyView->currentIndex().row()), "Dain");
        QCOMPARE(partyView->currentIndex().column(), int(PartyModel::Level));
        QCOMPARE(partyResets.size(), 0);
        QCOMPARE(cell(window.departedModel(), 0, PartyModel::Name), "Cara");
        QCOMPARE(sharers->count(), 3);
        // The same item that was row 3 is now row 2: only Cara's item was removed.
        QCOMPARE(sharers->item(2), dain);
    }

    // The composer starts with no encounter: it says what to do, previews nothing and records
    // nothing.
    void composerStartsWithNoEncounter() {
        // A fresh campaign of four joinings, so the file holds 4 entries before anything is tried.
        const QString path = makeCampaign(*folder, fourOfLevel9);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        QVERIFY(settled(window));
        AwardComposer *composer = window.awardComposerWidget();
        QCOMPARE(composer->groupCount(), 1);
        // Index −1 means no rating has been chosen, which is why the preview is empty.
        QCOMPARE(composer->challengeRatingBox(0)->currentIndex(), -1);
        QCOMPARE(composer->preview()->rowCount(), 0);
        QCOMPARE(composer->outcomeText(),
                 "Choose the Challenge Rating of each group of creatures to see what the award "
                 "gives");
        QVERIFY(!composer->recordAwardButton()->isEnabled());
        QCOMPARE(composer->summary(), "");
        // Asking the window directly, bypassing the disabled button, must still record nothing.
        window.recordAward();
        QVERIFY(settled(window));
        // Still only the four joinings.
        QCOMPARE(entryCount(path), 4);
    }

    // Once recorded, the fight cannot be recorded again: the composer begins a new encounter,
    // says which entry the last one became, and keeps saying it while the campaign is read
    // afresh.
    void recordingBeginsANewEncounter() {
        // Records one award and checks that the composer resets, then that neither Return nor
        // recordAward records it a second time.
        const QString path = makeCampaign(*folder, fourOfLevel9);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        AwardComposer *composer = window.awardComposerWidget();
        // composeEncounter fills one group of 2 at CR 12 and moves the focus to Record Award.
        window.composeEncounter({{12, 1}, 2});
        composer->note()->setText("The ogre bridge");
        QVERIFY(settled(window));
        QCOMPARE(QApplication::focusWidget(), composer->recordAwardButton());
        QTest::keyClick(composer->recordAwardButton(), Qt::Key_Space);
        QVERIFY(settled(window));
        // 4 joinings + the award = entry 5, which the outcome text names.
        QCOMPARE(entryCount(path), 5);
        QCOMPARE(composer->outcomeText(), "Recorded as entry 5");
        QCOMPARE(composer->groupCount(), 1);
        QCOMPARE(composer->challengeRatingBox(0)->currentIndex(), -1);
        QCOMPARE(composer->note()->text(), "");
        QCOMPARE(composer->preview()->rowCount(), 0);
        QVERIFY(!composer->recordAwardButton()->isEnabled());
        // After recording, the focus returns to the new encounter's first rating box.
        QCOMPARE(QApplication::focusWidget(), composer->challengeRatingBox(0));

        // Pressed again at once, from where the focus went, or asked of the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Both tries come before settling, so neither could slip in while the first recording was
        // still pending.
        window.recordAward();
        QVERIFY(settled(window));
        // Still entry 5: neither try wrote anything.
        QCOMPARE(entryCount(path), 5);
        QCOMPARE(composer->outcomeText(), "Recorded as entry 5");
        // The next encounter begun, the preview takes the place of what was said.
        composer->challengeRatingBox(0)->setCurrentText("3");
        QVERIFY(settled(window));
        QCOMPARE(composer->preview()->rowCount(), 4);
        QCOMPARE(composer->outcomeText(), "Encounter Level 3");
    }

    // A name directly in the folder, and one under folders that do not exist yet.
    void aCampaignNotYetMadeSaysSo_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("a file of its own") << "new.brackenfold";
        QTest::newRow("a file in a folder not there") << "later/table/new.brackenfold";
    }
    // A campaign that does not exist yet opens empty and says that the first change makes it;
    // there is nothing to undo or redo, and nothing, not even a folder, is made meanwhile.
    void aCampaignNotYetMadeSaysSo() {
        // The file is not made beforehand, so opening must succeed for a path with nothing behind
        // it.
        QFETCH(QString, file);
        const QString path = folder->filePath(file);
        LedgerWindow window;
        QVERIFY2(window.openCampaign(path), qPrintable(window.problem()));
        QVERIFY(settled(window));
        // The path appears in the platform's own separators.
        QCOMPARE(window.statusText(), QDir::toNativeSeparators(path) +
                                          " does not exist yet: the first change will create it");
        QVERIFY(!child<QAction>(&window, "actionUndo")->isEnabled());
        QVERIFY(!child<QAction>(&window, "actionRedo")->isEnabled());
        QVERIFY(child<QAction>(&window, "actionAddCharacter")->isEnabled());
        window.undo();
        QVERIFY(settled(window));
        // The folder is empty: opening and the undo made neither the file nor, in the nested row,
        // any of the folders.
        QCOMPARE(QDir(folder->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        // Only the file directly in the folder goes on to be created by a first change.
        if (!file.contains(u'/')) {
            window.addCharacter("Aria", 1, {});
            QVERIFY(settled(window));
            QVERIFY(QFile::exists(path));
            QVERIFY(child<QAction>(&window, "actionUndo")->isEnabled());
        }
    }

    // Four kinds of file, none a campaign, each named notes.brackenfold.
    void aFileThatIsNotACampaignIsRefusedAndLeftAlone_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("random bytes") << "random";
        QTest::newRow("a text file") << "text";
        QTest::newRow("another program's SQLite file") << "foreign";
        QTest::newRow("a campaign cut short") << "truncated";
    }
    // Opening must fail, name the file, leave the window without a campaign, and leave the bytes
    // untouched. A window that already shows a campaign keeps it.
    void aFileThatIsNotACampaignIsRefusedAndLeftAlone() {
        QFETCH(QString, kind);
        const QString path = folder->filePath("notes.brackenfold");
        // An SQLite database with a table of its own, so the file is valid SQLite but not a
        // campaign.
        if (kind == u"foreign") {
            {
                // The named connection is kept out of Qt's default connection.
                QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "foreign");
                database.setDatabaseName(path);
                QVERIFY(database.open());
                QVERIFY(QSqlQuery(database).exec("CREATE TABLE recipes (name TEXT)"));
            }
            // The database handle is gone with its block by now. Removing a connection still in
            // use makes Qt warn.
            QSqlDatabase::removeDatabase("foreign");
        } else if (kind == u"truncated") {
            // A real campaign is written under another name so that its bytes can be cut.
            const QString made = makeCampaign(*folder, fourOfLevel9, "whole.brackenfold");
            QByteArray whole = contents(made);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // Only the first half of the bytes is written, so the file begins as a campaign but
            // does not hold one whole.
            file.write(whole.left(whole.size() / 2));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (kind == u"text") {
                file.write("Session notes: the party met Aria at the ford.\n");
            } else {
                // 4,096 bytes computed from each position, so the same bytes are written on every
                // run.
                QByteArray noise;
                for (int i = 0; i < 4096; ++i)
                    noise.append(char((i * 7919 + 13) % 251));
                file.write(noise);
            }
        }
        // Read once, to compare after each failed open.
        const QByteArray before = contents(path);

        LedgerWindow window;
        // openCampaign reports failure through its result and through problem().
        QVERIFY(!window.openCampaign(path));
        QVERIFY2(window.problem().contains("notes.brackenfold"), qPrintable(window.problem()));
        // With no dialog, the status repeats the problem word for word.
        QCOMPARE(window.statusText(), window.problem());
        QVERIFY(!window.hasCampaign());
        QVERIFY(!child<QAction>(&window, "actionUndo")->isEnabled());
        QVERIFY(!window.awardComposerWidget()->recordAwardButton()->isEnabled());
        // A failed open writes nothing to the file, not even a header or a journal change.
        QCOMPARE(contents(path), before);

        // A window showing a campaign keeps it when another file fails to open, and says so.
        const QString good = makeCampaign(*folder, {{QStringLiteral("Aria"), 1, {}}});
        QVERIFY(window.openCampaign(good));
        window.show();
        // The window is shown and already holds a campaign, so this time the failure comes as a
        // message box, which must name the file.
        const int dialogs = DialogGuard::instance().expectMessageBox(
            [](QMessageBox *box) { QVERIFY(box->text().contains("notes.brackenfold")); },
            [&] { QVERIFY(!window.openCampaign(path)); });
        QCOMPARE(dialogs, 1);
        // The open campaign stays the one shown.
        QCOMPARE(window.campaignPath(), good);
        QCOMPARE(contents(path), before);
    }

    // Opens a campaign whose file cannot be written. The window must show it read-only and still
    // preview, while every change is disabled and leaves the bytes as they were.
    void aFileThatCannotBeWrittenOpensReadOnly() {
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 1, 1000}});
        // Read permission for owner, group and others, and write permission for nobody.
        const auto readable =
            QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(path, readable));
        // The folder stays readable and searchable by everyone, so the ordinary real user below
        // can still reach the file.
        QVERIFY(QFile::setPermissions(folder->path(),
                                      readable | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ExeGroup | QFileDevice::ExeOther));
        // Made after the permissions are set and kept until the test ends, so every access check
        // in the test is made for the ordinary user.
        const OrdinaryRealUser ordinary;
        // Under root with no ordinary user to switch to, the file would look writable and the test
        // could not hold.
        if (!ordinary.isOrdinary())
            QSKIP("running as root, and no ordinary user to check the file's permissions for");
        const QByteArray before = contents(path);
        LedgerWindow window;
        QVERIFY2(window.openCampaign(path), qPrintable(window.problem()));
        // The title ends with a read-only marker, and the status says so too.
        QVERIFY(window.windowTitle().endsWith("(read-only)"));
        QVERIFY(window.statusText().contains("read-only"));
        QCOMPARE(standing(window, "Aria", PartyModel::Xp), "1,000");
        QVERIFY(!window.awardComposerWidget()->recordAwardButton()->isEnabled());
        QVERIFY(!window.grantComposerWidget()->giveButton()->isEnabled());
        QVERIFY(!child<QAction>(&window, "actionUndo")->isEnabled());
        // In-place edits are disabled as well as the buttons and Undo.
        QVERIFY(!(window.partyModel()->flags(window.partyModel()->index(0, PartyModel::Name)) &
                  Qt::ItemIsEditable));
        // The preview still works: reading is all it needs.
        window.awardComposerWidget()->challengeRatingBox(0)->setCurrentText("1");
        QVERIFY(settled(window));
        QCOMPARE(window.awardComposerWidget()->preview()->rowCount(), 1);
        // recordAward asked directly still writes nothing.
        window.recordAward();
        QVERIFY(settled(window));
        QCOMPARE(contents(path), before);
    }

    // Fills the log with 25 entries and reads it through a page size of 10, checking each fetch,
    // the end of the log, and a new entry arriving on top.
    void logIsReadAPageAtATime() {
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 1, {}}});
        {
            ledger::Campaign campaign(path);
            ledger::GrantRequest grant;
            grant.xp = 1;
            grant.sharers.mode = ledger::Sharers::Mode::Party;
            // The joining is entry 1, so grants 2 to 25 make entries 2 to 25, each note naming its
            // number.
            for (int i = 2; i <= 25; ++i) {
                grant.note = QStringLiteral("Session %1").arg(i);
                campaign.grant(grant);
            }
        }
        LedgerWindow window;
        // Pages of 10 entries, so that a short log shows what a long one does.
        window.logModel()->setPageSize(10);
        // The page size was set before opening, so even the first read uses pages of 10.
        QVERIFY(window.openCampaign(path));
        LogModel *log = window.logModel();
        // The newest ten are entries 25 down to 16.
        QCOMPARE(log->rowCount(), 10);
        QCOMPARE(cell(log, 0, LogModel::Number), "25");
        QCOMPARE(cell(log, 0, LogModel::Note), "Session 25");
        QCOMPARE(cell(log, 9, LogModel::Number), "16");
        QVERIFY(log->canFetchMore({}));
        // Each fetch adds the next page asynchronously: entries 15 to 6, then the last five, 5 to
        // 1.
        log->fetchMore({});
        QTRY_COMPARE(log->rowCount(), 20);
        log->fetchMore({});
        QTRY_COMPARE(log->rowCount(), 25);
        QCOMPARE(cell(log, 24, LogModel::Number), "1");
        QCOMPARE(cell(log, 24, LogModel::Kind), "add");
        // Once entry 1 has been read, no more can be fetched.
        QVERIFY(!log->canFetchMore({}));
        // A new entry keeps what was read, with the new one on top.
        window.grantComposerWidget()->xp()->setValue(5);
        window.grantComposerWidget()->reason()->setText("Session 26");
        // The grant is given straight through the window, with the form's fields filled.
        window.giveGrant();
        QVERIFY(settled(window));
        // The new entry is added to the rows already read, rather than starting again from a first
        // page.
        QCOMPARE(log->rowCount(), 26);
        QCOMPARE(cell(log, 0, LogModel::Note), "Session 26");
        // Each row's shares are its own entry's, not those of the row that was there before.
        QCOMPARE(cell(log, 0, LogModel::Shares), "Aria 5 XP");
        QCOMPARE(cell(log, 1, LogModel::Shares), "Aria 1 XP");
        QCOMPARE(cell(log, 25, LogModel::Number), "1");
        // Entry 1 is Aria's joining, which gave her 0 XP.
        QCOMPARE(cell(log, 25, LogModel::Shares), "Aria 0 XP");
    }

    // The first frame knows whether there is more of the log than its page before the
    // campaign's thread has counted the entries, and the count, when it comes, agrees.
    void logKnowsItsLengthAtTheFirstFrame_data() {
        // entries counts the joining as well, so 10 means nine grants after it.
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("more");
        QTest::newRow("a page less one entry") << 9 << false;
        QTest::newRow("exactly a page") << 10 << false;
        QTest::newRow("a page and one entry") << 11 << true;
    }

    // Before settling, the model must already know whether more than one page exists. After
    // settling it must still agree.
    void logKnowsItsLengthAtTheFirstFrame() {
        QFETCH(int, entries);
        QFETCH(bool, more);
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 1, {}}});
        {
            ledger::Campaign campaign(path);
            ledger::GrantRequest grant;
            grant.xp = 1;
            grant.sharers.mode = ledger::Sharers::Mode::Party;
            // Grants 2 to entries, so the log holds exactly entries entries.
            for (int i = 2; i <= entries; ++i) {
                grant.note = QStringLiteral("Session %1").arg(i);
                campaign.grant(grant);
            }
        }
        LedgerWindow window;
        window.logModel()->setPageSize(10);
        QVERIFY(window.openCampaign(path));
        LogModel *log = window.logModel();
        // At most a page is shown at the first frame: 9 for the first row, 10 for the others.
        QCOMPARE(log->rowCount(), std::min(entries, 10));
        QCOMPARE(log->canFetchMore({}), more);
        // After the thread has counted the entries, the answer must not change.
        QVERIFY(settled(window));
        QCOMPARE(log->canFetchMore({}), more);
    }

    // Exports a CSV to a new file, then tries to export over the campaign itself, which must be
    // refused with its bytes unchanged.
    void exportWritesTheFileChosenAndNeverTheCampaign() {
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 1, {}}});
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        const QString csv = folder->filePath("party.csv");
        // The export runs on the campaign thread, hence settling before the file is read.
        window.exportTo(csv, ledger::ExportFormat::Csv);
        QVERIFY(settled(window));
        // Rows end in carriage return and line feed, so splitting on line feed leaves \r at the
        // end of each line.
        const QList<QByteArray> lines = contents(csv).split('\n');
        QCOMPARE(lines.value(0),
                 "number,time,kind,note,undone,fought,id,name,current_name,level,xp,withheld\r");
        QVERIFY2(lines.value(1).startsWith("1,"), lines.value(1).constData());
        // Entry 1 is the joining, so the row ends with Aria's kind, note, not undone, and the
        // level, XP and withheld amount she joined with.
        QVERIFY(lines.value(1).endsWith(",add,Aria joins at level 1,no,,1,Aria,Aria,1,0,0\r"));
        QVERIFY(window.statusText().startsWith("Exported to "));

        const QByteArray before = contents(path);
        // Aimed at the campaign's own file, the export must write nothing and say why.
        window.exportTo(path, ledger::ExportFormat::Markdown);
        QCOMPARE(contents(path), before);
        QVERIFY2(window.statusText().contains("the campaign itself"),
                 qPrintable(window.statusText()));
    }

    // Ctrl+C gives a different line depending on which view holds the focus.
    void copyGivesOneLineForTheChat() {
        const QString path = makeCampaign(*folder, fourOfLevel9);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        AwardComposer *composer = window.awardComposerWidget();
        composer->challengeRatingBox(0)->setCurrentText("12");
        composer->countBox(0)->setValue(2);
        QVERIFY(settled(window));
        // With the preview focused, the award's shares are copied as one line.
        composer->preview()->setFocus();
        QTest::keySequence(&window, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 "Award for 2 creatures of CR 12: Aria 4,050 XP, Bren 4,050 XP, Cara 4,050 XP, "
                 "Dain 4,050 XP (Encounter Level 14)");

        window.logTable()->setFocus();
        window.logTable()->setCurrentIndex(window.logModel()->index(0, 0));
        // Row 0 of the log is the newest entry, the fourth joining, Dain's, at level 9's 36,000
        // XP.
        QTest::keySequence(&window, QKeySequence::Copy);
        const QString line = QGuiApplication::clipboard()->text();
        QVERIFY2(line.startsWith("Entry 4, add, "), qPrintable(line));
        QVERIFY2(line.endsWith(" — Dain 36,000 XP"), qPrintable(line));
    }

    // Each header stands over its column as the column's cells stand: the numbers' to the
    // right, the words' to the left.
    void headersAlignWithTheirColumns() {
        // Aria is given XP so every party column has text, and a CR 1 below gives the preview a
        // row.
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 5, 15000}});
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.awardComposerWidget()->challengeRatingBox(0)->setCurrentText("1");
        QVERIFY(settled(window));
        // Each model is paired with a name that identifies it in a failure message.
        const QList<std::pair<const QAbstractItemModel *, QString>> tables{
            {window.partyModel(), "party"},
            {window.logModel(), "log"},
            {window.awardComposerWidget()->preview()->model(), "preview"}};
        // Every column of every table is checked, not only the number columns.
        for (const auto &[model, name] : tables) {
            QVERIFY(model->rowCount() > 0);
            for (int column = 0; column < model->columnCount(); ++column) {
                // What a view does when the model says nothing: cells to the left, headers
                // in the middle.
                const auto horizontal = [](const QVariant &alignment, Qt::Alignment otherwise) {
                    // Only the horizontal bits are compared, because a model may add vertical
                    // alignment to the same value.
                    return alignment.isValid()
                               ? alignment.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask
                               : otherwise;
                };
                // Alignment is read from row 0 only, which the test treats as standing for the
                // whole column.
                const Qt::Alignment cells =
                    horizontal(model->index(0, column).data(Qt::TextAlignmentRole), Qt::AlignLeft);
                const Qt::Alignment header =
                    horizontal(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole),
                               Qt::AlignHCenter);
                // The message names the table, the column and both alignments as integers.
                QVERIFY2(header == cells,
                         qPrintable(QStringLiteral("the %1's column %2: header %3, cells %4")
                                        .arg(name)
                                        .arg(column)
                                        .arg(int(header))
                                        .arg(int(cells))));
            }
        }
        // Numbers go right.
        QCOMPARE(window.partyModel()
                         ->headerData(PartyModel::Xp, Qt::Horizontal, Qt::TextAlignmentRole)
                         .value<Qt::Alignment>() &
                     Qt::AlignHorizontal_Mask,
                 Qt::AlignRight);
    }

    // Each row gives a character and the line Ctrl+C should copy for them.
    void copyGivesACharactersLine_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        // Level 5 is 10,000 to 15,000 XP, level 6 15,000 to 21,000; level 20 has no next.
        QTest::newRow("on the way") << "Bren"
                                    << "Bren, level 5: 11,400 XP, 3,600 to level 6";
        QTest::newRow("ready") << "Aria"
                               << "Aria, level 5: 15,000 XP, ready for level 6";
        QTest::newRow("at level 20") << "Кира"
                                     << "Кира, level 20: 190,000 XP";
        // Dunstan joined at level 6 with no XP, so 15,000; level 7 at 21,000 leaves 6,000. Having
        // left does not stop the line being copied.
        QTest::newRow("who has left")
            << "Dunstan"
            << "Dunstan, level 6: 15,000 XP, 6,000 to level 7 (has left the party)";
    }
    // Ctrl+C in a party table copies the chosen character's standing as one line.
    void copyGivesACharactersLine() {
        // The four are made as in the party table test, and Dunstan leaves.
        QFETCH(QString, name);
        QFETCH(QString, line);
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 5, 15000},
                                                    {QStringLiteral("Bren"), 5, 11400},
                                                    {QStringLiteral("Кира"), 20, {}},
                                                    {QStringLiteral("Dunstan"), 6, {}}});
        ledger::Campaign(path).leave(QStringLiteral("Dunstan"));
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Dunstan is only in the departed table, so both the view and the model are chosen by who
        // is copied.
        const bool left = name == u"Dunstan";
        QTableView *view = left ? window.departedTable() : window.partyTable();
        const PartyModel *model = left ? window.departedModel() : window.partyModel();
        view->setFocus();
        // The current cell is the XP column, but the line covers the character's whole standing.
        view->setCurrentIndex(model->index(model->rowOf(name), PartyModel::Xp));
        QTest::keySequence(&window, QKeySequence::Copy);
        QCOMPARE(QGuiApplication::clipboard()->text(), line);
    }

    // Every key that presses a focused button; the keypad's Enter is a separate key code.
    void recordThisEncounterFromTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("the keypad's Enter") << int(Qt::Key_Enter);
    }
    // composeEncounter replaces whatever the composer held, then each key on the focused Record
    // Award must record it.
    void recordThisEncounterFromTheKeyboard() {
        QFETCH(int, key);
        const QString path = makeCampaign(*folder, fourOfLevel9);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        AwardComposer *composer = window.awardComposerWidget();
        // A narrowed set of sharers and a note are left behind, for composeEncounter to clear.
        tick(composer->sharers(), {"Aria"});
        composer->note()->setText("an earlier fight");
        window.composeEncounter({{12, 1}, 2});
        QCOMPARE(composer->groupCount(), 1);
        QCOMPARE(composer->challengeRatingBox(0)->currentText(), "12");
        QCOMPARE(composer->countBox(0)->value(), 2);
        // The earlier note is cleared, and the four-row preview shows all four sharers ticked
        // again.
        QCOMPARE(composer->note()->text(), "");
        QVERIFY(settled(window));
        QCOMPARE(composer->preview()->rowCount(), 4);
        QCOMPARE(QApplication::focusWidget(), composer->recordAwardButton());

        // The keypad's Enter counts as that key only with the keypad modifier; the other keys go
        // without one.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                        key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        QVERIFY(settled(window));
        // Dain, unticked before composeEncounter, gets his share of 4,050 on top of 36,000.
        QCOMPARE(standing(window, "Dain", PartyModel::Xp), "40,050");
        QCOMPARE(cell(window.logModel(), 0, LogModel::Kind), "award");
        QCOMPARE(entryCount(path), 5);
    }

    // control names the widget to press Return in; then names what must follow: a kind of log
    // entry, a group count, or nothing.
    void enterPressesTheFocusedControl_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QStringList>("sharers");
        QTest::addColumn<QString>("then");

        const QStringList all{"Aria", "Bren", "Cara", "Dain"};
        // The test starts with two groups, so Add Group makes three, and Remove on the second
        // leaves one.
        QTest::newRow("Add Group adds a third group") << "addGroupButton" << all << "3 groups";
        QTest::newRow("the second group's Remove removes it") << "remove" << all << "1 group";
        QTest::newRow("Give XP gives the grant") << "grantButton" << all << "grant";
        QTest::newRow("Record Award records") << "recordButton" << all << "award";
        QTest::newRow("in the note, the award is recorded") << "noteEdit" << all << "award";
        QTest::newRow("in a group's count, the award is recorded") << "count" << all << "award";
        QTest::newRow("in a group's Challenge Rating, the award is recorded")
            << "rating" << all << "award";
        // With nobody ticked, Return in the note must not record.
        QTest::newRow("in the note, an award without sharers is not recorded")
            << "noteEdit" << QStringList{} << "nothing";
    }
    // Puts the focus on one control, presses Return, and checks that exactly that control's action
    // followed.
    void enterPressesTheFocusedControl() {
        QFETCH(QString, control);
        QFETCH(QStringList, sharers);
        QFETCH(QString, then);
        const QString path = makeCampaign(*folder, fourOfLevel9);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        AwardComposer *composer = window.awardComposerWidget();
        GrantComposer *grant = window.grantComposerWidget();
        // A second group is added so that its Remove button exists and removing it can be seen.
        child<QPushButton>(composer, "addGroupButton")->click();
        composer->challengeRatingBox(0)->setCurrentText("12");
        composer->challengeRatingBox(1)->setCurrentText("4");
        tick(composer->sharers(), sharers);
        // Only the grant row needs a filled grant form, on its own tab page.
        if (control == u"grantButton") {
            child<QTabWidget>(&window, "composerTabs")->setCurrentIndex(1);
            grant->xp()->setValue(500);
            grant->reason()->setText("Story: the bridge held");
        }
        QVERIFY(settled(window));
        // The last tool button in the composer is taken as the second group's Remove; the three
        // input controls are reached through the composer, and the rest by object name.
        QWidget *target = control == u"remove"   ? composer->findChildren<QToolButton *>().last()
                          : control == u"count"  ? composer->countBox(0)
                          : control == u"rating" ? composer->challengeRatingBox(0)
                                                 : child<QWidget>(&window, qPrintable(control));
        // The focus is confirmed before the key, so a failure cannot come from pressing Return in
        // the wrong place.
        target->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(settled(window));

        const QString kind = cell(window.logModel(), 0, LogModel::Kind);
        // An award or a grant adds one entry after the four joinings, making 5.
        if (then == u"award" || then == u"grant") {
            QCOMPARE(kind, then);
            QCOMPARE(entryCount(path), 5);
        } else {
            // Otherwise the newest entry is still Dain's joining, and the file holds only the
            // four.
            QCOMPARE(kind, "add");
            QCOMPARE(entryCount(path), 4);
            // Add Group and Remove are checked by the group count they leave.
            if (then != u"nothing")
                QCOMPARE(QStringLiteral("%1 group%2")
                             .arg(composer->groupCount())
                             .arg(composer->groupCount() == 1 ? "" : "s"),
                         then);
        }
    }

    // A session prepared and played from the window: creatures found as they are typed, a
    // slip forgiven, kept as a plan; the plan fought from the award composer and recorded as
    // `ledger award --plan` records it; undo reopens it, and an open plan changes in place.
    // Shares by hand at level 3 under d20: a CR 1/3 is 100 XP, a CR 2 600, so four goblins
    // and a CR 2 are 1,000 XP, 500 each, at EL 4.
    void planKeptFoughtAndReopened() {
        // Two at level 3 give the party level the plan's gauge and the preview use.
        const QString path = makeCampaign(
            *folder, {{QStringLiteral("Aria"), 3, {}}, {QStringLiteral("Bram"), 3, {}}});
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(settled(window));
        PlanComposer *plan = window.planComposerWidget();
        // The tab page for a composer is two parents up from it.
        window.composerTabWidget()->setCurrentWidget(plan->parentWidget()->parentWidget());
        QCOMPARE(plan->partyText(), "Party level 3: 2 characters");

        // "gobiln": a slip away from the goblin, the first suggestion, chosen with Down and
        // Enter in the list that drops down.
        QLineEdit *field = plan->creatureField();
        field->setFocus();
        // Typed key by key, as a person types, so completion works on each keystroke.
        QTest::keyClicks(field, "gobiln");
        const QStringList suggested = plan->creatureCompletion()->suggestions();
        QVERIFY2(!suggested.isEmpty() && suggested.first() == "Goblin — CR 1/3, SRD 3.5",
                 qPrintable(suggested.join(" | ")));
        QAbstractItemView *popup = plan->creatureCompletion()->completer()->popup();
        // The completion popup shows asynchronously after the typing.
        QTRY_VERIFY(popup->isVisible());
        // The count is set before the creature is chosen, so the group is added as 4.
        plan->countBox()->setValue(4);
        // Down picks the first suggestion and Return adds it, which also empties the creature
        // field.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
        QCOMPARE(plan->groupList()->count(), 1);
        QCOMPARE(plan->groupList()->item(0)->text(), "4 × Goblin (CR 1/3)");
        QCOMPARE(field->text(), QString());
        // A CR 2 group of one with no creature name.
        QVERIFY(plan->addGroup({{{2, 1}, 1}, {}}));
        // Goblins 4 × 100 + 600 = 1,000 XP, EL 4 against the party's 3, hence 1 over.
        QCOMPARE(plan->gaugeText(), "Very difficult: EL 4 of EL 3, 1 over");

        // Return in the name field saves the plan as Ambush.
        QTest::keyClicks(plan->nameField(), "Ambush");
        QTest::keyClick(plan->nameField(), Qt::Key_Return);
        QVERIFY(settled(window));
        // The plan is read back from the file, and its table cell shows it is still to be fought.
        QCOMPARE(ledger::Campaign(path).plans().value(0).name, "Ambush");
        QCOMPARE(cell(plan->planTable()->model(), 0, 3), "to be fought");

        plan->planTable()->selectRow(0);
        // Fighting the chosen plan switches to the award composer and loads its groups.
        plan->fightThisButton()->click();
        AwardComposer *composer = window.awardComposerWidget();
        QCOMPARE(window.composerTabWidget()->currentWidget(),
                 composer->parentWidget()->parentWidget());
        QCOMPARE(composer->plan(), "Ambush");
        QCOMPARE(composer->creatureField(0)->text(), "Goblin");
        QVERIFY(settled(window));
        // 1,000 XP between two: 500 each.
        QCOMPARE(cell(composer->preview()->model(), 0, 2), "500");
        const qint64 before = entryCount(path);
        window.recordAward();
        QVERIFY(settled(window));
        QCOMPARE(entryCount(path), before + 1);
        QCOMPARE(cell(window.logModel(), 0, LogModel::Note),
                 "Ambush — 4 × Goblin (CR 1/3) + 1 × CR 2, EL 4");
        // Level 3's 3,000 + 500 = 3,500.
        QCOMPARE(standing(window, "Aria", PartyModel::Xp), "3,500");
        // The plan now names the entry its award became.
        QCOMPARE(cell(plan->planTable()->model(), 0, 3),
                 QStringLiteral("fought, entry %1").arg(before + 1));
        // A fought plan cannot be fought again.
        QVERIFY(!plan->fightThisButton()->isEnabled());

        // Undoing the award sets the plan back to be fought.
        window.undo();
        QVERIFY(settled(window));
        QCOMPARE(cell(plan->planTable()->model(), 0, 3), "to be fought");

        // Opened again and changed: the same plan, in its place, with its new creatures.
        plan->openPlan("ambush");
        // Two more goblins bring the first group from 4 to 6, and the difficulty becomes easy.
        plan->chooseDifficulty(award::planner::Difficulty::Easy);
        QVERIFY(plan->addGroup({{{1, 3}, 2}, "Goblin"}));
        plan->saveButton()->click();
        QVERIFY(settled(window));
        const QList<ledger::Plan> plans = ledger::Campaign(path).plans();
        // Still one plan, so saving changed it in place rather than adding another.
        QCOMPARE(plans.size(), 1);
        QCOMPARE(plans.first().difficulty, award::planner::Difficulty::Easy);
        QCOMPARE(plans.first().groups.first().group.count, 6);
    }

    // Tab goes through the window in reading order, a group added later in its place among the
    // groups, and Shift+Tab goes back the same way.
    void tabFollowsReadingOrder() {
        // Builds the expected focus chain for one group and then for two, and walks it with Tab
        // and with Shift+Tab.
        const QString path = makeCampaign(*folder, fourOfLevel9);
        // Dain leaves so that the departed table is shown and takes part in the chain.
        ledger::Campaign(path).leave("Dain");
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        AwardComposer *composer = window.awardComposerWidget();
        // A rating is set so that the controls that depend on a complete encounter take part in
        // the chain.
        composer->challengeRatingBox(0)->setCurrentText("12");
        QVERIFY(settled(window));

        // As the window opens with one group, then with a second added.
        for (const int groups : {1, 2}) {
            // The second group's rating is set too, so both groups are complete.
            if (groups == 2) {
                child<QPushButton>(composer, "addGroupButton")->click();
                composer->challengeRatingBox(1)->setCurrentText("4");
                QVERIFY(settled(window));
            }
            // The chain starts with the party table, the departed table and the composer tabs' own
            // tab bar.
            QList<std::pair<QWidget *, QString>> expected{
                {window.partyTable(), "Party"},
                {window.departedTable(), "Those who have left"},
                {child<QTabWidget>(&window, "composerTabs")->findChild<QTabBar *>(), "the tabs"}};
            for (int group = 0; group < groups; ++group) {
                // The group's row holds its Remove button, found as the row's tool button.
                const QWidget *row = composer->countBox(group)->parentWidget();
                expected.append(
                    {composer->countBox(group), QStringLiteral("group %1's count").arg(group + 1)});
                expected.append({composer->challengeRatingBox(group),
                                 QStringLiteral("group %1's Challenge Rating").arg(group + 1)});
                expected.append({composer->creatureField(group),
                                 QStringLiteral("group %1's creature").arg(group + 1)});
                // One group alone cannot be removed.
                if (groups > 1) {
                    expected.append({row->findChild<QToolButton *>(),
                                     QStringLiteral("group %1's Remove").arg(group + 1)});
                }
            }
            // After the groups come the composer's remaining controls, then the log.
            for (const char *name :
                 {"addGroupButton", "sharersList", "noteEdit", "previewTable", "recordButton"})
                expected.append({child<QWidget>(composer, name), QString::fromLatin1(name)});
            expected.append({window.logTable(), "Log"});
            // Turns each widget into its expected name; a widget off the chain is shown by class
            // and object name, so a failure says where the focus went.
            const auto named = [&expected](QWidget *widget) {
                for (const auto &[known, name] : expected) {
                    if (known == widget)
                        return name;
                }
                return widget ? widget->metaObject()->className() + (u' ' + widget->objectName())
                              : QStringLiteral("nothing");
            };
            QStringList wanted;
            for (const auto &[widget, name] : expected)
                wanted.append(name);

            // Forward starts at the first widget, backward at the last.
            for (const bool forward : {true, false}) {
                QWidget *start = forward ? expected.first().first : expected.last().first;
                start->setFocus(Qt::TabFocusReason);
                QStringList went;
                // One press per expected widget, recording the focus before each.
                for (qsizetype i = 0; i < expected.size(); ++i) {
                    went.append(named(QApplication::focusWidget()));
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab,
                                    forward ? Qt::NoModifier : Qt::ShiftModifier);
                }
                // After a full lap the focus must wrap to where it began, hence the first name
                // appended to the order.
                went.append(named(QApplication::focusWidget()));
                QStringList order = wanted;
                if (!forward)
                    std::reverse(order.begin(), order.end());
                order.append(order.first());
                QCOMPARE(went, order);
            }
        }
    }

    // What a screen reader calls the controls whose text says little by itself: each group's
    // count and Challenge Rating by their group, once, whatever they show; the dividers by
    // what they divide.
    void controlsAreNamedForAScreenReader() {
        // Two groups, given different values, show that the names do not depend on what the boxes
        // show.
        const QString path = makeCampaign(*folder, fourOfLevel9);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AwardComposer *composer = window.awardComposerWidget();
        child<QPushButton>(composer, "addGroupButton")->click();
        composer->challengeRatingBox(0)->setCurrentText("12");
        // Group 1 gets a rating and group 2 a count, so the names must hold whatever the boxes
        // show.
        composer->countBox(1)->setValue(3);
        QVERIFY(settled(window));
        // The accessible name, or a marker if the object has no accessible interface.
        const auto named = [](QObject *object) {
            QAccessibleInterface *found = QAccessible::queryAccessibleInterface(object);
            return found ? found->text(QAccessible::Name) : QStringLiteral("(no interface)");
        };
        // Labelled by the words beside them as well, a reader would say their names twice.
        const auto labels = [](QObject *object) {
            QAccessibleInterface *found = QAccessible::queryAccessibleInterface(object);
            return found ? found->relations(QAccessible::Labelled).size() : -1;
        };
        // Each group's boxes are named by group number, counting from 1.
        for (int group = 0; group < 2; ++group) {
            QCOMPARE(named(composer->challengeRatingBox(group)),
                     QStringLiteral("Challenge Rating of group %1").arg(group + 1));
            QCOMPARE(named(composer->countBox(group)),
                     QStringLiteral("Creatures in group %1").arg(group + 1));
            // No Labelled relation at all; −1 would mean no interface.
            QCOMPARE(labels(composer->challengeRatingBox(group)), 0);
            QCOMPARE(labels(composer->countBox(group)), 0);
        }
        // Handle 1 is the divider between the first and second panes.
        QCOMPARE(named(child<QSplitter>(&window, "upperSplitter")->handle(1)),
                 "Divider between the party and the composers");
        QCOMPARE(named(child<QSplitter>(&window, "mainSplitter")->handle(1)),
                 "Divider above the log");
    }

    // One object at a time says it has the focus: the composers' tabs, not the page they
    // stand for as well.
    void oneObjectHasTheFocus() {
        // Every widget in the window is asked for its accessible focus state while only the tab
        // bar has the focus.
        const QString path = makeCampaign(*folder, fourOfLevel9);
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *tabs = child<QTabWidget>(&window, "composerTabs");
        tabs->findChild<QTabBar *>()->setFocus(Qt::TabFocusReason);
        QList<QWidget *> focused;
        // A widget without an accessible interface is skipped.
        for (QWidget *widget : window.findChildren<QWidget *>()) {
            QAccessibleInterface *found = QAccessible::queryAccessibleInterface(widget);
            if (found && found->state().focused)
                focused.append(widget);
        }
        // Only the tab bar says it has the focus, and not the tab widget or its current page as
        // well.
        QCOMPARE(focused, QList<QWidget *>{tabs->findChild<QTabBar *>()});
    }

    // No campaign is opened, because access keys are fixed by the window's texts alone.
    void everyAccessKeyOpensOneThing() {
        LedgerWindow window;
        // The keys of what shows with one page of the composers: the menus, the tabs, the
        // labels and buttons outside the composers, and those of that page.
        const auto keysWith = [&window](QWidget *page) {
            // Each key is stored with its text after a space, so a collision names both texts.
            QStringList keys;
            const auto add = [&keys](const QString &text) {
                // mnemonic gives the key for a text marked with &, and an empty key for one that
                // has none.
                const QKeySequence key = QKeySequence::mnemonic(text);
                if (!key.isEmpty())
                    keys.append(key.toString() + u' ' + text);
            };
            for (const QAction *menu : child<QMenuBar>(&window, "ledgerMenuBar")->actions())
                add(menu->text());
            const auto *tabs = child<QTabWidget>(&window, "composerTabs");
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i));
            const auto widgets = window.findChildren<QWidget *>();
            for (const QWidget *widget : widgets) {
                // Widgets on the other composer page are skipped; what is outside the tabs always
                // counts.
                if (tabs->isAncestorOf(widget) && !page->isAncestorOf(widget))
                    continue;
                // Only a label with a buddy passes the focus on, so only those labels count.
                if (const auto *label = qobject_cast<const QLabel *>(widget);
                    label && label->buddy())
                    add(label->text());
                // Tool buttons are skipped; every other button counts.
                if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
                    button && !qobject_cast<const QToolButton *>(button))
                    add(button->text());
            }
            return keys;
        };
        for (QWidget *page :
             QList<QWidget *>{window.awardComposerWidget(), window.grantComposerWidget()}) {
            // Sorting case-insensitively puts keys that clash next to each other, so neighbours
            // are enough to compare.
            QStringList keys = keysWith(page);
            keys.sort(Qt::CaseInsensitive);
            for (int i = 1; i < keys.size(); ++i) {
                // Only the key, the text before the first space, is compared.
                QVERIFY2(keys[i].section(u' ', 0, 0)
                                 .compare(keys[i - 1].section(u' ', 0, 0), Qt::CaseInsensitive) !=
                             0,
                         qPrintable(keys[i - 1] + " and " + keys[i]));
            }
        }
    }

    // Each row gives what is asked while the lock is held, how long it is held, the status's
    // ending afterwards, and the entries the file must hold.
    void anotherProgramsLockHoldsUpNothing_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("heldFor");
        QTest::addColumn<QString>("then");
        // The joining and the grant made below make 2; a successful undo adds the 3rd.
        QTest::addColumn<qint64>("entries");

        QTest::newRow("an undo waits for a lock held a second, then is made")
            << "undo" << 1000 << "Undone: entry 2, grant" << qint64(3);
        QTest::newRow("a preview waits for a lock held a second, then the notice goes")
            << "preview" << 1000 << "" << qint64(2);
        // The campaign's own wait, as the command line's.
        QTest::newRow("an undo held up past 10 seconds is given up, with nothing changed")
            << "undo" << 11000
            << "still in use by another program after 10 seconds; nothing was changed, try again"
            << qint64(2);
    }
    // Another connection holds an exclusive transaction on the file while the window asks for an
    // undo or a preview. The window must show its waiting notice and stay responsive, then finish
    // once the lock goes or give up after 10 seconds.
    void anotherProgramsLockHoldsUpNothing() {
        QFETCH(QString, asked);
        QFETCH(int, heldFor);
        QFETCH(QString, then);
        QFETCH(qint64, entries);
        // Entry 2 is the grant, which the undo rows undo.
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 1, {}}});
        {
            ledger::Campaign campaign(path);
            ledger::GrantRequest grant;
            grant.xp = 100;
            grant.note = "Found the map";
            campaign.grant(grant);
        }
        LedgerWindow window;
        // The notice is set to appear after 100 ms, so the 2-second check below sees it.
        window.setWaitingNotice(std::chrono::milliseconds(100));
        QVERIFY(window.openCampaign(path));
        // A CR 1 preview is in place first, so changing the count asks for a new one.
        window.awardComposerWidget()->challengeRatingBox(0)->setCurrentText("1");
        QVERIFY(settled(window));

        // Another program's transaction, as sqlite3 holds one: exclusive, it keeps readers out
        // as well as writers.
        const QString connection = QStringLiteral("another program");
        // Closes and removes the connection however the test ends, including a failed QVERIFY that
        // returns early.
        const auto closing = qScopeGuard([&connection] {
            QSqlDatabase::database(connection, false).close();
            QSqlDatabase::removeDatabase(connection);
        });
        {
            // The handle lives only in this block, so the guard's removeDatabase finds the
            // connection no longer in use.
            QSqlDatabase other = QSqlDatabase::addDatabase("QSQLITE", connection);
            other.setDatabaseName(path);
            QVERIFY(other.open());
            // Nothing the window reads or writes can pass this lock until COMMIT.
            QVERIFY(QSqlQuery(other).exec("BEGIN EXCLUSIVE"));
        }
        // Either a write or a read that must wait.
        if (asked == u"undo")
            window.undo();
        else
            window.awardComposerWidget()->countBox(0)->setValue(2);
        // The notice must appear within 2 seconds, while the lock is still held.
        QTRY_COMPARE_WITH_TIMEOUT(window.statusText(),
                                  "Waiting for another program to finish with the campaign…", 2000);
        // The window goes on meanwhile: this wait is its own event loop's.
        QTest::qWait(heldFor);
        // Committing releases the lock; in the 11-second row the window has already given up by
        // then.
        QVERIFY(QSqlQuery(QSqlDatabase::database(connection)).exec("COMMIT"));
        QVERIFY(settled(window));
        // For a preview, the notice is cleared and the preview's single row arrives.
        if (then.isEmpty()) {
            QCOMPARE(window.statusText(), "");
            QCOMPARE(window.awardComposerWidget()->preview()->rowCount(), 1);
        } else {
            QVERIFY2(window.statusText().endsWith(then), qPrintable(window.statusText()));
        }
        // The given-up undo leaves 2 entries, the same as before.
        QCOMPARE(entryCount(path), entries);
    }

    // Help ▸ About names the program's version, the campaign file and the window's keys.
    void aboutGivesTheVersionTheFileAndTheKeys() {
        // The About box is expected once, and its text is kept to check.
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 1, {}}});
        LedgerWindow window;
        QVERIFY(window.openCampaign(path));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QString said;
        const int dialogs = DialogGuard::instance().expectMessageBox(
            [&said](QMessageBox *box) { said = box->text(); },
            [&window] { child<QAction>(&window, "actionAbout")->trigger(); });
        QCOMPARE(dialogs, 1);
        // BRACKENFOLD_VERSION is a string literal joined to the program's name at compile time.
        QVERIFY2(said.contains("Brackenfold " BRACKENFOLD_VERSION), qPrintable(said));
        QVERIFY2(said.contains(QDir::toNativeSeparators(path)), qPrintable(said));
        // Each action's keys, the platform's own among them, beside what it does.
        for (const char *keys :
             {"Ctrl\\+Z[^<]*</td><td>Undo<", "Ctrl\\+Shift\\+Z[^<]*</td><td>Redo<",
              "Ctrl\\+U</td><td>Level Up<", "F2</td><td>Rename<",
              "Enter</td><td>Press the focused button"}) {
            // Each pattern allows other text after Ctrl+Z within the cell, for platform keys shown
            // beside it; each key is in the cell before its action's.
            QVERIFY2(said.contains(QRegularExpression(QString::fromLatin1(keys))),
                     qPrintable(QString::fromLatin1(keys) + " is not in: " + said));
        }
    }

    // One window is closed with a size and splitter sizes, and a second window must come back with
    // them and with the campaign in its recent menu.
    void windowRemembersItsSizeAndSplitters() {
        const QString path = makeCampaign(*folder, {{QStringLiteral("Aria"), 1, {}}});
        QList<int> sizes;
        {
            // The first window is closed and destroyed within the block, before the second window
            // is built.
            LedgerWindow window;
            QVERIFY(window.openCampaign(path));
            window.resize(900, 640);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            auto *splitter = child<QSplitter>(&window, "upperSplitter");
            // The splitter may adjust the sizes asked for, so the sizes it actually took are kept.
            splitter->setSizes({300, 500});
            sizes = splitter->sizes();
            window.close();
        }
        LedgerWindow again;
        // The size is already restored in the constructor, before showing and before any campaign
        // is opened.
        QCOMPARE(again.size(), QSize(900, 640));
        again.show();
        QVERIFY(QTest::qWaitForWindowExposed(&again));
        QCOMPARE(child<QSplitter>(&again, "upperSplitter")->sizes(), sizes);
        QVERIFY(again.openCampaign(path));
        // Opening the campaign again puts it first in the recent menu, numbered with an access
        // key.
        const auto recent = child<QMenu>(&again, "recentMenu")->actions();
        QVERIFY(!recent.isEmpty());
        QCOMPARE(recent.first()->text(), "&1 " + path);
    }

private:
    // Replaced by init before each test, so no test sees another's files.
    std::unique_ptr<QTemporaryDir> folder;
    // Made once with the test object and used by initTestCase for the whole run, so settings
    // persist from window to window.
    QTemporaryDir settingsFolder;
};

BRACKENFOLD_TEST_MAIN(TestLedgerWindow)
#include "tst_ledgerwindow.moc"
