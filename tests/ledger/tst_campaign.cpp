#include "campaign.h"
#include "planner.h"
#include "schema.h"
#include "verified.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>
#include <unistd.h>

using ledger::Campaign;
using ledger::Error;
using ledger::Sharers;

// Makes a file at the path.
using MakeFile = std::function<void(const QString &)>;
using Change = std::function<void(Campaign &)>;
// A change to a campaign open twice: in a window that reads it, and in another program.
using ChangeSeen = std::function<void(Campaign &window, Campaign &other)>;

// Registered so that these types can be QTest data columns; the std::function aliases let a data
// row carry the steps that build a file or make a change.
Q_DECLARE_METATYPE(ledger::GrantRequest)
Q_DECLARE_METATYPE(ledger::Sharers)
Q_DECLARE_METATYPE(ledger::Settings)
Q_DECLARE_METATYPE(ledger::SettingsChange)
Q_DECLARE_METATYPE(award::Rules)
Q_DECLARE_METATYPE(QList<award::Group>)
Q_DECLARE_METATYPE(MakeFile)
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(ChangeSeen)

namespace {

const QString currentVersion = QString::number(ledger::schema::currentVersion);

// The party in one line: "Aria 3 3000, Bram 5 11000 left, Cyn 2 1000 ready 3".
QString party(const Campaign &campaign) {
    // Characters appear in the order characters() returns them; the roster tests expect those who
    // left to come after the party.
    QStringList characters;
    for (const ledger::Character &character : campaign.characters()) {
        QString text =
            QStringLiteral("%1 %2 %3").arg(character.name).arg(character.level).arg(character.xp);
        // "ready" appears only when readyFor holds a level, and "left" only for someone outside
        // the party; a plain member is just name, level and XP.
        if (character.readyFor)
            text += QStringLiteral(" ready %1").arg(*character.readyFor);
        if (!character.inParty)
            text += QStringLiteral(" left");
        characters.append(text);
    }
    return characters.join(QStringLiteral(", "));
}

// "pathfinder fast, one level at a time off"
QString settingsText(const ledger::Settings &settings) {
    return QStringLiteral("%1 %2, one level at a time %3")
        .arg(award::rulesName(settings.rules), award::trackName(settings.track),
             settings.oneLevelAtATime ? u"on"_qs : u"off"_qs);
}

// What an award entry was for, in one line: "d20: 3x2 1/2x4, EL 6", "pathfinder: 12x2, CR 14";
// "nothing kept" for an entry without a record of it.
QString foughtText(const ledger::Entry &entry) {
    // An entry with no groups and no rating is one whose record of the fight was never written,
    // such as a grant, a joining, or an award in a file older than that record. Those entries read
    // "nothing kept".
    if (entry.groups.isEmpty() && !entry.encounterLevel && !entry.encounterChallengeRating)
        return u"nothing kept"_qs;
    QStringList groups;
    for (const ledger::FoughtGroup &fought : entry.groups) {
        groups.append(QStringLiteral("%1x%2%3")
                          .arg(award::challengeRatingText(fought.group.challengeRating))
                          .arg(fought.group.count)
                          .arg(fought.name.isEmpty() ? QString() : u" "_qs + fought.name));
    }
    // d20 entries carry an Encounter Level and Pathfinder ones an encounter CR. If a row ever had
    // both, the CR would win because it is assigned last.
    QString rating = u"no rating"_qs;
    if (entry.encounterLevel)
        rating = QStringLiteral("EL %1").arg(*entry.encounterLevel);
    if (entry.encounterChallengeRating)
        rating = u"CR "_qs + award::challengeRatingText(*entry.encounterChallengeRating);
    return QStringLiteral("%1: %2, %3")
        .arg(award::rulesName(entry.rules), groups.join(u' '), rating);
}

// The plans in one line: "Ambush d20 very-difficult [1/3x4 Goblin, 2x1] at the ford, open;
// Bridge d20 challenging [5x1 Troll], fought 4".
QString plansText(const Campaign &campaign) {
    // Each plan is written as name, rules, difficulty, its groups in brackets, an optional note,
    // and then either "open" or the number of the award entry that fought it.
    QStringList plans;
    for (const ledger::Plan &plan : campaign.plans()) {
        QStringList groups;
        for (const ledger::FoughtGroup &planned : plan.groups) {
            groups.append(QStringLiteral("%1x%2%3")
                              .arg(award::challengeRatingText(planned.group.challengeRating))
                              .arg(planned.group.count)
                              .arg(planned.name.isEmpty() ? QString() : u" "_qs + planned.name));
        }
        plans.append(
            QStringLiteral("%1 %2 %3 [%4]%5, %6")
                .arg(plan.name, award::rulesName(plan.rules),
                     award::planner::difficultyName(plan.difficulty), groups.join(u", "_qs),
                     plan.note.isEmpty() ? QString() : u" "_qs + plan.note,
                     plan.foughtIn ? QStringLiteral("fought %1").arg(*plan.foughtIn) : u"open"_qs));
    }
    return plans.join(u"; "_qs);
}

ledger::PlanRequest planOf(const QString &name, const QList<ledger::FoughtGroup> &groups,
                           std::optional<award::planner::Difficulty> difficulty = {},
                           const QString &note = {}) {
    return {name, groups, difficulty, note, {}};
}

ledger::AwardRequest awardForPlan(const QString &plan, Sharers sharers = {}) {
    ledger::AwardRequest request;
    request.plan = plan;
    request.sharers = sharers;
    return request;
}

// What an award of one creature of CR 1 to the party would give, with the totals after it:
// "Aria +150 = 200, Bram +150 = 3150".
QString previewOfCrOne(const Campaign &campaign) {
    QStringList shares;
    // One group of a single CR 1 creature shared by the whole party, with the other request fields
    // left empty.
    const ledger::AwardRequest request{{{{1, 1}, 1}}, {}, QString(), QString(), {}};
    // A preview returns the same shares an award would, each with the character's total after it,
    // but writes no entry.
    for (const ledger::ShareOutcome &share : campaign.previewAward(request).shares)
        shares.append(QStringLiteral("%1 +%2 = %3").arg(share.name).arg(share.xp).arg(share.total));
    return shares.join(QStringLiteral(", "));
}

// What a change gave: "Aria 600, Bram 500 (withheld 20), Cyn -100 (stopped at 0)", or the
// kind of error it threw.
QString given(const std::function<ledger::Outcome()> &change) {
    // Turns an outcome into one string and catches the ledger's Error as its kind, so a data row
    // can expect success or refusal in the same column. Only Error is caught; any other exception
    // escapes and fails the test.
    try {
        QStringList shares;
        for (const ledger::ShareOutcome &share : change().shares) {
            QString text = QStringLiteral("%1 %2").arg(share.name).arg(share.xp);
            if (share.withheld)
                text += QStringLiteral(" (withheld %1)").arg(share.withheld);
            if (share.stoppedAtZero)
                text += QStringLiteral(" (stopped at 0)");
            shares.append(text);
        }
        return shares.join(QStringLiteral(", "));
    } catch (const Error &error) {
        return error.kind() == Error::Kind::BadInput ? QStringLiteral("bad input")
                                                     : QStringLiteral("file problem");
    }
}

QByteArray digestOf(const QString &file) {
    QFile read(file);
    // An unreadable file digests to an empty array, so two missing files compare equal while any
    // content change shows as a different hash.
    if (!read.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(read.readAll(), QCryptographicHash::Sha256);
}

// A connection of the test's own, beside the program's, to look at or tamper with a file.
class RawFile {
public:
    explicit RawFile(const QString &file) {
        // QSqlDatabase connections are looked up by name, so each RawFile takes a new one from a
        // shared counter and never disturbs another connection or the program's own.
        static int counter = 0;
        m_name = QStringLiteral("test-raw-%1").arg(++counter);
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        database.setDatabaseName(file);
        // The result of open is not checked; if it failed, every later exec returns false and
        // value returns "error", which then fails the comparison.
        database.open();
    }
    ~RawFile() {
        // The connection is closed before it is removed; the queries below are locals, so none
        // still holds it when removeDatabase runs.
        QSqlDatabase::database(m_name).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QString value(const QString &sql) {
        QSqlQuery query(QSqlDatabase::database(m_name));
        // A failed statement and a statement with no row both read as "error", so a comparison
        // against a real value fails visibly instead of throwing.
        if (!query.exec(sql) || !query.next())
            return QStringLiteral("error");
        return query.value(0).toString();
    }
    bool exec(const QString &sql) {
        QSqlQuery query(QSqlDatabase::database(m_name));
        return query.exec(sql);
    }

private:
    QString m_name;
};

// Takes a campaign of this version back to the fourth version, as that version would have
// written the same entries: without plans.
void makeFourthVersion(const QString &file) {
    RawFile raw(file);
    // The plan tables go first and the version number is set last, so the file ends up as a
    // version-4 file with that version's tables.
    QVERIFY(raw.exec(u"DROP TABLE planned"_qs));
    QVERIFY(raw.exec(u"DROP TABLE plans"_qs));
    QVERIFY(raw.exec(u"PRAGMA user_version = 4"_qs));
}

// And back to the third: without what the awards were for.
void makeThirdVersion(const QString &file) {
    // Each older maker builds on the next newer one and opens its own RawFile only after the
    // previous one has closed, so the steps never overlap on one connection.
    makeFourthVersion(file);
    RawFile raw(file);
    QVERIFY(raw.exec(u"DROP TABLE fought"_qs));
    QVERIFY(raw.exec(u"DROP TABLE encounters"_qs));
    QVERIFY(raw.exec(u"PRAGMA user_version = 3"_qs));
}

// And back to the second: without the table of standings either.
void makeSecondVersion(const QString &file) {
    makeThirdVersion(file);
    RawFile raw(file);
    QVERIFY(raw.exec(u"DROP TABLE standings"_qs));
    QVERIFY(raw.exec(u"PRAGMA user_version = 2"_qs));
}

// The party as a first opening reads it, every row of the file checked: from a copy under a
// name that was never opened, which no note of files already found whole can vouch for. Or
// the message of the error that refused it.
QString partyOfAFreshCopy(const QString &file) {
    static int copies = 0;
    // The counter gives every copy a new name, so no record of an earlier opening can stand in for
    // the full check; a refusal comes back as its message, so a test sees why instead of an
    // unexpected exception.
    const QString copy = file + QStringLiteral(".copy-%1").arg(++copies);
    if (!QFile::copy(file, copy))
        return QStringLiteral("not copied");
    try {
        return party(Campaign(copy, Campaign::Missing::Refuse));
    } catch (const Error &error) {
        return error.message();
    }
}

ledger::AwardRequest awardOf(int challengeRating, int count, Sharers sharers = {}) {
    // One group of `count` creatures, all of the whole-number CR given, with no note and no named
    // creatures.
    return {{{{challengeRating, 1}, count}}, sharers, QString(), QString(), {}};
}

// The note defaults to non-empty because a grant without a note is refused as bad input; the
// grants data passes an empty or blank note to show exactly that.
ledger::GrantRequest grantOf(qint64 xp, Sharers sharers, bool split = false,
                             QString note = QStringLiteral("for the test")) {
    ledger::GrantRequest grant;
    grant.xp = xp;
    grant.sharers = sharers;
    grant.split = split;
    grant.note = note;
    return grant;
}

Sharers only(const QStringList &names) {
    return {Sharers::Mode::Only, names};
}

Sharers without(const QStringList &names) {
    return {Sharers::Mode::Without, names};
}

// Keeps a file unwritable for the test's span: permissions for a user, the immutable
// attribute for root, whom permissions do not stop.
class ReadOnly {
public:
    explicit ReadOnly(const QString &file)
        : m_file(file) {
        // The effective user decides the method: as root, chattr +i makes the file immutable;
        // otherwise the write bits are dropped. done stays false when that fails, and callers skip
        // rather than test a writable file.
        if (::geteuid() == 0)
            m_done = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), file}) == 0;
        else
            m_done = QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup);
    }
    ~ReadOnly() {
        // The destructor gives the owner read and write again, not whatever mode the file had
        // before.
        if (::geteuid() == 0)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_file});
        else
            QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
    }
    bool done() const { return m_done; }

private:
    QString m_file;
    bool m_done = false;
};

// The ledger writer, another program on the same machine: it keeps its list of the campaigns
// found whole where this suite's ledger keeps it, Qt's test folder for caches, as two programs
// of one user share theirs.
void startWriter(QProcess &writer, const QStringList &arguments) {
    // XDG_CACHE_HOME is pointed at Qt's test-mode cache folder, so the writer process keeps its
    // record of files found whole in the same place as this process's ledger. LEDGER_WRITER is the
    // path of the helper program, set at build time.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                       QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation));
    writer.setProcessEnvironment(environment);
    writer.start(QStringLiteral(LEDGER_WRITER), arguments);
}

} // namespace

class TestCampaign : public QObject {
    Q_OBJECT

private slots:
    void rosterChanges();
    void names_data();
    void names();
    void awardSharers_data();
    void awardSharers();
    void grants_data();
    void grants();
    void whoLeftSharesNothing_data();
    void whoLeftSharesNothing();
    void levelUp();
    void undoAndRedoAcrossEveryKind();
    void historyKeepsWhatWasGiven();
    void logInPages();
    void readingAMissingFileCreatesNothing();
    void badInputOnANewCampaignCreatesNothing();
    void aNamedCampaignsFolderMustBeThere_data();
    void aNamedCampaignsFolderMustBeThere();
    void theDataFolderIsMadeByTheFirstChange();
    void upgradeFromTheFirstVersion();
    void upgradeByTheFirstChange_data();
    void upgradeByTheFirstChange();
    void firstVersionReadOnlyIsReadNotUpgraded();
    void badFiles_data();
    void badFiles();
    void statisticsOfSQLiteItself_data();
    void statisticsOfSQLiteItself();
    void rowsTheLedgerNeverWrites_data();
    void rowsTheLedgerNeverWrites();
    void readingLeavesTheFileAsItWas_data();
    void readingLeavesTheFileAsItWas();
    void foreignFileWithAJournalIsNotRolledBack();
    void readOnlyFile();
    void unfinishedChangeInAReadOnlyFolder();
    void changedElsewhere();
    void aChangeChecksWhatAnotherProgramWrote();
    void commitsLeftInAWriteAheadLogAreChecked();
    void readingsFollowEveryChange_data();
    void readingsFollowEveryChange();
    void lockedLongerThanTheWait();
    void exports();
    void notesOverSeveralLines();
    void hiddenTextInNotes_data();
    void hiddenTextInNotes();
    void pathfinderFromMidway();
    void whatWasFought_data();
    void whatWasFought();
    void whatWasFoughtAcrossVersions_data();
    void whatWasFoughtAcrossVersions();
    void changesAfterAnotherProgramUpgradedTheFile();
    void alteredRecordsOfWhatWasFought_data();
    void alteredRecordsOfWhatWasFought();
    void plansKeptAndFought();
    void planRequestsRefused_data();
    void planRequestsRefused();
    void plansAcrossVersions();
    void alteredPlans_data();
    void alteredPlans();
    void settingsChanges_data();
    void settingsChanges();
    void aChangeOfSettingsThatChangesNothing();
    void settingsChangedMeanwhileStay();
    void twoWritersAtOnce();
    void writerKilledAtAnyMoment();

private:
    // One temporary folder for the whole object; newFile numbers the files so every test and data
    // row starts from a campaign of its own.
    QTemporaryDir m_dir;
    int m_files = 0;
    QString newFile() {
        return m_dir.filePath(QStringLiteral("campaign-%1.brackenfold").arg(++m_files));
    }
};

// Names are matched without regard to case, so "aria" and "BRAM" find Aria and Bram, and
// surrounding spaces are trimmed before a name is stored. Refused changes come back through given
// as "bad input".
void TestCampaign::rosterChanges() {
    Campaign campaign(newFile());
    campaign.add(QStringLiteral("Aria"), 3);
    campaign.add(QStringLiteral("  Bram "), 5, 11000);
    campaign.add(QStringLiteral("Cyn"), 1);
    QCOMPARE(party(campaign), QStringLiteral("Aria 3 3000, Bram 5 11000, Cyn 1 0"));
    campaign.rename(QStringLiteral("aria"), QStringLiteral("Arya"));
    campaign.leave(QStringLiteral("BRAM"));
    QCOMPARE(party(campaign), QStringLiteral("Arya 3 3000, Cyn 1 0, Bram 5 11000 left"));
    // Leaving twice and coming back while still in the party are both refused.
    QCOMPARE(given([&] { return campaign.leave(QStringLiteral("Bram")); }),
             QStringLiteral("bad input"));
    QCOMPARE(given([&] { return campaign.comeBack(QStringLiteral("Cyn")); }),
             QStringLiteral("bad input"));
    campaign.comeBack(QStringLiteral("Bram"));
    QCOMPARE(party(campaign), QStringLiteral("Arya 3 3000, Bram 5 11000, Cyn 1 0"));
    QCOMPARE(given([&] { return campaign.rename(QStringLiteral("Nobody"), QStringLiteral("X")); }),
             QStringLiteral("bad input"));
    // Renaming Cyn to "arya" clashes with Arya regardless of case.
    QCOMPARE(given([&] { return campaign.rename(QStringLiteral("Cyn"), QStringLiteral("arya")); }),
             QStringLiteral("bad input"));
    // Starting XP: from the level's own up to, not including, level + 2's.
    QCOMPARE(given([&] { return campaign.add(QStringLiteral("Dov"), 3, 2999); }),
             QStringLiteral("bad input"));
    // At level 3 the allowed range is 3000 up to 9999: 10000 is level 5's threshold (level + 2),
    // so it is refused, while 9999 below is accepted.
    QCOMPARE(given([&] { return campaign.add(QStringLiteral("Dov"), 3, 10000); }),
             QStringLiteral("bad input"));
    // 21 is above the highest level the ledger accepts.
    QCOMPARE(given([&] { return campaign.add(QStringLiteral("Dov"), 21); }),
             QStringLiteral("bad input"));
    // A successful add returns one share holding the starting XP, so given shows "Dov 9999".
    QCOMPARE(given([&] { return campaign.add(QStringLiteral("Dov"), 3, 9999); }),
             QStringLiteral("Dov 9999"));
}

// Each row adds `first` at level 1 and then tries to add `second`; the result is either second's
// share as stored (name and 0 XP) or the refusal. This shows both how names are compared and how
// they are kept.
void TestCampaign::names_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("result");

    const QString sixtyFour(64, u'x');
    // Names that differ only in letter case clash, in Latin and Cyrillic alike.
    QTest::newRow("Ærin and ærin are one name") << u"Ærin"_qs << u"ærin"_qs << u"bad input"_qs;
    QTest::newRow("Кира and кира are one name") << u"Кира"_qs << u"кира"_qs << u"bad input"_qs;
    // The sharp s and its capital fold to the same name, so case folding here covers more than a
    // simple upper-to-lower mapping.
    QTest::newRow("straße and STRAẞE fold alike")
        << u"straße"_qs << u"STRAẞE"_qs << u"bad input"_qs;
    QTest::newRow("names differing by a letter are two")
        << u"Aria"_qs << u"Arya"_qs << u"Arya 0"_qs;
    QTest::newRow("a Chinese name") << u"Aria"_qs << u"李"_qs << u"李 0"_qs;
    QTest::newRow("quotes and SQL are only a name")
        << u"Aria"_qs << u"Robert'); DROP TABLE entries;--"_qs
        << u"Robert'); DROP TABLE entries;-- 0"_qs;
    // The limit is 64 characters: 64 accepted, 65 refused.
    QTest::newRow("64 characters are allowed") << u"Aria"_qs << sixtyFour << sixtyFour + u" 0"_qs;
    // Each 𝔄 takes two UTF-16 units, yet 64 of them pass, so the length is counted in characters,
    // not in QChar units.
    QTest::newRow("64 characters outside the Basic Plane are allowed")
        << u"Aria"_qs << QString(64, u'x').replace(u'x', QStringLiteral("𝔄"))
        << QString(64, u'x').replace(u'x', QStringLiteral("𝔄")) + u" 0"_qs;
    QTest::newRow("65 characters are too many")
        << u"Aria"_qs << sixtyFour + u'x' << u"bad input"_qs;
    QTest::newRow("spaces around a name are trimmed")
        << u"Aria"_qs << u"  Bram  "_qs << u"Bram 0"_qs;
    QTest::newRow("a name of spaces is empty") << u"Aria"_qs << u"   "_qs << u"bad input"_qs;
    QTest::newRow("a tab is a control character") << u"Aria"_qs << u"Br\tam"_qs << u"bad input"_qs;
    QTest::newRow("a line break is refused") << u"Aria"_qs << u"Br\nam"_qs << u"bad input"_qs;
    // Invisible marks are refused alone, inside a name, and around it; the zero-width joiner of an
    // emoji sequence is the exception allowed further down.
    QTest::newRow("a name of only a zero-width space is refused")
        << u"Aria"_qs << u"\u200b"_qs << u"bad input"_qs;
    QTest::newRow("a name of only soft hyphens is refused")
        << u"Aria"_qs << u"\u00ad\u00ad"_qs << u"bad input"_qs;
    QTest::newRow("a name of only a combining accent is refused")
        << u"Aria"_qs << u"\u0301"_qs << u"bad input"_qs;
    QTest::newRow("a change of writing direction inside a name is refused")
        << u"Aria"_qs << u"Bram\u202emal"_qs << u"bad input"_qs;
    QTest::newRow("a zero-width space inside a name is refused")
        << u"Aria"_qs << u"Ar\u200bia"_qs << u"bad input"_qs;
    QTest::newRow("a byte-order mark before a name is refused")
        << u"Aria"_qs << u"\ufeffBram"_qs << u"bad input"_qs;
    QTest::newRow("a byte-order mark after a name is refused")
        << u"Aria"_qs << u"Bram\ufeff"_qs << u"bad input"_qs;
    QTest::newRow("an emoji joined by a zero-width joiner is a name")
        << u"Aria"_qs << u"\U0001f469\u200d\U0001f680"_qs << u"\U0001f469\u200d\U0001f680 0"_qs;
    // A precomposed É and E with a combining accent clash, so names are compared after
    // normalization.
    QTest::newRow("É composed and É decomposed are one name")
        << u"\u00c9mile"_qs << u"E\u0301mile"_qs << u"bad input"_qs;
    // A decomposed name is stored composed: E plus U+0301 comes back as the single character É.
    QTest::newRow("a decomposed name is kept composed")
        << u"Aria"_qs << u"E\u0301mile"_qs << u"\u00c9mile 0"_qs;
    QTest::newRow("é decomposed and É composed are one name whatever the case")
        << u"\u00c9mile"_qs << u"e\u0301mile"_qs << u"bad input"_qs;
}

void TestCampaign::names() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, result);
    Campaign campaign(newFile());
    campaign.add(first, 1);
    QCOMPARE(given([&] { return campaign.add(second, 1); }), result);
}

// Each row previews and then gives an award against Aria 3, Bram 5, Cyn 9 and Dov 4 (who has
// left), and expects the shares or a refusal.
void TestCampaign::awardSharers_data() {
    QTest::addColumn<int>("challengeRating");
    QTest::addColumn<int>("creatures");
    QTest::addColumn<Sharers>("sharers");
    QTest::addColumn<QString>("shares");

    // The table's cells for CR 5: level 3 1800, level 4 1600, level 5 1500, level 9 675;
    // each sharer gets their own level's cell divided by the number of sharers.
    QTest::newRow("the party shares, not one who left")
        << 5 << 1 << Sharers{} << u"Aria 600, Bram 500, Cyn 225"_qs;
    // Dov has left, so naming him refuses the whole award instead of skipping him.
    QTest::newRow("only those named, one who left among them")
        << 5 << 1 << only({u"aria"_qs, u"Dov"_qs}) << u"bad input"_qs;
    // Aria's cell is 1800 and Cyn's 675, each halved for two sharers: 900 and 337, the half XP
    // truncated.
    QTest::newRow("only those named, all in the party")
        << 5 << 1 << only({u"aria"_qs, u"Cyn"_qs}) << u"Aria 900, Cyn 337"_qs;
    // Leaving out Cyn leaves two sharers: 1800/2 = 900 and 1500/2 = 750.
    QTest::newRow("the party without one")
        << 5 << 1 << without({u"Cyn"_qs}) << u"Aria 900, Bram 750"_qs;
    QTest::newRow("an unknown name among those named")
        << 5 << 1 << only({u"Aria"_qs, u"Eve"_qs}) << u"bad input"_qs;
    // Leaving out a name that is not in the campaign is as much an error as naming one.
    QTest::newRow("an unknown name left out") << 5 << 1 << without({u"Eve"_qs}) << u"bad input"_qs;
    QTest::newRow("a name given twice")
        << 5 << 1 << only({u"Aria"_qs, u"ARIA"_qs}) << u"bad input"_qs;
    QTest::newRow("nobody left to share")
        << 5 << 1 << without({u"Aria"_qs, u"Bram"_qs, u"Cyn"_qs}) << u"bad input"_qs;
    // CR 21 is beyond the d20 award table, so the award is refused before any shares are worked
    // out.
    QTest::newRow("a CR the d20 table lacks") << 21 << 1 << Sharers{} << u"bad input"_qs;
    // Level 9 at CR 1 has no award in the table: Cyn gets 0.
    QTest::newRow("a sharer for whom the table has none gets 0")
        << 1 << 1 << only({u"Aria"_qs, u"Cyn"_qs}) << u"Aria 150, Cyn 0"_qs;
    // 25 times 1800 is 45000; one level at a time, level 3 (3000 XP) stops one short of
    // level 5 (10000), so 6999 are given and 38001 withheld.
    QTest::newRow("25 creatures, the most a group holds")
        << 5 << 25 << only({u"Aria"_qs}) << u"Aria 6999 (withheld 38001)"_qs;
    // 26 is one above the most a group may hold; the row before it shows 25 still accepted.
    QTest::newRow("26 creatures are more than a group holds")
        << 5 << 26 << only({u"Aria"_qs}) << u"bad input"_qs;
}

// Sets up the party, checks that a preview writes no entry and changes no standing, then gives the
// same award, which adds exactly one entry only when it succeeds.
void TestCampaign::awardSharers() {
    QFETCH(int, challengeRating);
    QFETCH(int, creatures);
    QFETCH(Sharers, sharers);
    QFETCH(QString, shares);
    Campaign campaign(newFile());
    campaign.add(u"Aria"_qs, 3);
    campaign.add(u"Bram"_qs, 5);
    campaign.add(u"Cyn"_qs, 9);
    campaign.add(u"Dov"_qs, 4);
    campaign.leave(u"Dov"_qs);
    const QString before = party(campaign);
    const qint64 entries = campaign.entryCount();
    QCOMPARE(
        given([&] { return campaign.previewAward(awardOf(challengeRating, creatures, sharers)); }),
        shares);
    QCOMPARE(campaign.entryCount(), entries);
    QCOMPARE(party(campaign), before);
    QCOMPARE(given([&] { return campaign.award(awardOf(challengeRating, creatures, sharers)); }),
             shares);
    QCOMPARE(campaign.entryCount(), shares == u"bad input" ? entries : entries + 1);
}

// The rows start from Aria 3 at 3000, Bram 5 at 10000 and Cyn 1 at 0, the starting XP of each
// level. In the one-level-at-a-time row, Cyn at 0 can reach 2999, one short of level 3, so 2999 of
// 8000 is given and 5001 withheld; Aria at 3000 can reach 9999, so 6999 is given and 1001
// withheld, and both are marked ready for their next level.
void TestCampaign::grants_data() {
    QTest::addColumn<ledger::GrantRequest>("grant");
    QTest::addColumn<QString>("shares");
    QTest::addColumn<QString>("partyAfter");

    // Aria is level 3 with 3000 XP, Bram level 5 with 10000, Cyn level 1 with 0.
    QTest::newRow("XP to each of those named")
        << grantOf(500, only({u"Aria"_qs, u"Bram"_qs})) << u"Aria 500, Bram 500"_qs
        << u"Aria 3 3500, Bram 5 10500, Cyn 1 0"_qs;
    // 1001 split three ways is 333 each after truncation; the remaining 2 XP go to nobody.
    QTest::newRow("XP split among the party, truncated")
        << grantOf(1001, {}, true) << u"Aria 333, Bram 333, Cyn 333"_qs
        << u"Aria 3 3333, Bram 5 10333, Cyn 1 333"_qs;
    QTest::newRow("a penalty") << grantOf(-500, only({u"Bram"_qs})) << u"Bram -500"_qs
                               << u"Aria 3 3000, Bram 5 9500, Cyn 1 0"_qs;
    // A penalty never takes a total below 0: Aria loses only her 3000, Cyn, already at 0, loses
    // nothing, and both shares are marked as stopped.
    QTest::newRow("a penalty floored at 0") << grantOf(-5000, only({u"Aria"_qs, u"Cyn"_qs}))
                                            << u"Aria -3000 (stopped at 0), Cyn 0 (stopped at 0)"_qs
                                            << u"Aria 3 0, Bram 5 10000, Cyn 1 0"_qs;
    // A penalty that lands exactly on 0 is not marked as stopped; the mark appears only when some
    // of the penalty could not be applied.
    QTest::newRow("a penalty of exactly what is left does not stop short")
        << grantOf(-3000, only({u"Aria"_qs})) << u"Aria -3000"_qs
        << u"Aria 3 0, Bram 5 10000, Cyn 1 0"_qs;
    // -1000/3 truncates toward zero to -333. Cyn, at 0, takes none of it and is marked as stopped.
    QTest::newRow("a penalty split, truncated toward 0")
        << grantOf(-1000, {}, true) << u"Aria -333, Bram -333, Cyn 0 (stopped at 0)"_qs
        << u"Aria 3 2667, Bram 5 9667, Cyn 1 0"_qs;
    QTest::newRow("a grant of nothing to one with nothing")
        << grantOf(0, only({u"Cyn"_qs})) << u"Cyn 0"_qs << u"Aria 3 3000, Bram 5 10000, Cyn 1 0"_qs;
    // Cyn: level 3 is at 3000; Aria: level 5 at 10000.
    QTest::newRow("one level at a time holds back the rest")
        << grantOf(8000, only({u"Cyn"_qs, u"Aria"_qs}))
        << u"Cyn 2999 (withheld 5001), Aria 6999 (withheld 1001)"_qs
        << u"Aria 3 9999 ready 4, Bram 5 10000, Cyn 1 2999 ready 2"_qs;
    // A grant must carry a note; empty and blank notes are both refused, and the party stays as it
    // was.
    QTest::newRow("no note") << grantOf(100, {}, false, QString()) << u"bad input"_qs
                             << u"Aria 3 3000, Bram 5 10000, Cyn 1 0"_qs;
    QTest::newRow("a note of spaces") << grantOf(100, {}, false, u"  "_qs) << u"bad input"_qs
                                      << u"Aria 3 3000, Bram 5 10000, Cyn 1 0"_qs;
    // Story awards depend on the rules; under d20 one is refused, while pathfinderFromMidway shows
    // one given under Pathfinder.
    QTest::newRow("a story award under d20") << [] {
        ledger::GrantRequest story = grantOf(0, {});
        story.story = true;
        return story;
    }() << u"bad input"_qs << u"Aria 3 3000, Bram 5 10000, Cyn 1 0"_qs;
}

void TestCampaign::grants() {
    QFETCH(ledger::GrantRequest, grant);
    QFETCH(QString, shares);
    QFETCH(QString, partyAfter);
    Campaign campaign(newFile());
    campaign.add(u"Aria"_qs, 3);
    campaign.add(u"Bram"_qs, 5);
    campaign.add(u"Cyn"_qs, 1);
    // The preview and the grant must produce the same shares, and only the grant changes the
    // party.
    QCOMPARE(given([&] { return campaign.previewGrant(grant); }), shares);
    QCOMPARE(given([&] { return campaign.grant(grant); }), shares);
    QCOMPARE(party(campaign), partyAfter);
}

// Each row is either an award or a grant, previewed and then given, with sharers that include
// Dorn, who has left.
void TestCampaign::whoLeftSharesNothing_data() {
    QTest::addColumn<bool>("award");
    QTest::addColumn<Sharers>("sharers");

    QTest::newRow("an award only for one who left") << true << only({u"Dorn"_qs});
    QTest::newRow("an award for one in the party and one who left")
        << true << only({u"Aria"_qs, u"Dorn"_qs});
    QTest::newRow("an award for one who left, named in another case") << true << only({u"dORN"_qs});
    QTest::newRow("a grant to one who left") << false << only({u"Dorn"_qs});
    QTest::newRow("a grant to one in the party and one who left")
        << false << only({u"Aria"_qs, u"dorn"_qs});
}

// Named or not, a character who left shares nothing, and the refusal says how to bring them
// back, naming them as the campaign does.
void TestCampaign::whoLeftSharesNothing() {
    QFETCH(bool, award);
    QFETCH(Sharers, sharers);
    const QString file = newFile();
    Campaign campaign(file);
    campaign.add(u"Aria"_qs, 3);
    campaign.add(u"Dorn"_qs, 3);
    campaign.leave(u"Dorn"_qs);
    // The digest taken here shows at the end that neither refused preview nor refused change
    // touched the file.
    const QByteArray before = digestOf(file);
    const QList<std::function<ledger::Outcome()>> attempts{
        [&] {
            return award ? campaign.previewAward(awardOf(5, 1, sharers))
                         : campaign.previewGrant(grantOf(100, sharers));
        },
        [&] {
            return award ? campaign.award(awardOf(5, 1, sharers))
                         : campaign.grant(grantOf(100, sharers));
        },
    };
    // Both the preview and the change must throw; reaching QFAIL means someone who left was given
    // a share.
    for (const auto &attempt : attempts) {
        try {
            attempt();
            QFAIL("one who left shared");
        } catch (const Error &error) {
            QCOMPARE(error.kind(), Error::Kind::BadInput);
            // The message names Dorn as stored, whatever case the request used, and gives the
            // command that brings him back.
            QCOMPARE(
                error.message(),
                u"Dorn has left the party; `brackenfold ledger return Dorn` brings them back"_qs);
        }
    }
    QCOMPARE(digestOf(file), before);
    QCOMPARE(party(campaign), u"Aria 3 3000, Dorn 3 3000 left"_qs);
}

// A level-up needs the XP of the next level unless the second argument is true. Aria at level 1 is
// refused with 0 and with 999 XP and accepted at 1000; the forced level-up then takes her to 3
// with her XP unchanged.
void TestCampaign::levelUp() {
    Campaign campaign(newFile());
    campaign.add(u"Aria"_qs, 1);
    campaign.add(u"Bram"_qs, 19, 171000);
    QCOMPARE(given([&] { return campaign.levelUp(u"Aria"_qs); }), u"bad input"_qs);
    campaign.grant(grantOf(999, only({u"Aria"_qs})));
    QCOMPARE(given([&] { return campaign.levelUp(u"Aria"_qs); }), u"bad input"_qs);
    campaign.grant(grantOf(1, only({u"Aria"_qs})));
    QCOMPARE(party(campaign), u"Aria 1 1000 ready 2, Bram 19 171000"_qs);
    campaign.levelUp(u"aria"_qs);
    QCOMPARE(party(campaign), u"Aria 2 1000, Bram 19 171000"_qs);
    campaign.levelUp(u"Aria"_qs, true);
    QCOMPARE(party(campaign), u"Aria 3 1000, Bram 19 171000"_qs);
    // Bram is forced from 19 to 20; a second forced level-up is refused, as 20 is the top.
    campaign.levelUp(u"Bram"_qs, true);
    QCOMPARE(given([&] { return campaign.levelUp(u"Bram"_qs, true); }), u"bad input"_qs);
    QCOMPARE(party(campaign), u"Aria 3 1000, Bram 20 171000"_qs);
}

// Applies one change of each kind, records the party and the one-level setting after each, undoes
// them all back to the start and redoes them all, comparing every state with the recorded one. A
// fresh copy is read each time, so the stored standings are checked against the shares after every
// undo and redo.
void TestCampaign::undoAndRedoAcrossEveryKind() {
    const QString file = newFile();
    Campaign campaign(file);
    const QList<Change> changes{
        [](Campaign &c) { c.add(u"Aria"_qs, 1); },
        [](Campaign &c) { c.add(u"Bram"_qs, 3); },
        [](Campaign &c) { c.rename(u"Aria"_qs, u"Arya"_qs); },
        [](Campaign &c) { c.award(awardOf(5, 1)); },
        [](Campaign &c) { c.grant(grantOf(700, only({u"Arya"_qs}))); },
        [](Campaign &c) { c.levelUp(u"Arya"_qs); },
        [](Campaign &c) { c.leave(u"Bram"_qs); },
        [](Campaign &c) { c.comeBack(u"Bram"_qs); },
        [](Campaign &c) {
            // Turning one level at a time off lets the last grant of 9000 go to Bram in full: 3900
            // + 9000 = 12900.
            c.changeSettings({award::Rules::D20, {}, false});
        },
        [](Campaign &c) { c.grant(grantOf(9000, only({u"Bram"_qs}))); },
    };
    // states[0] is the empty party, so states[i] is the party after the first i changes; the undo
    // loop compares against that index.
    QStringList states{party(campaign)};
    QList<bool> oneLevel{campaign.settings().oneLevelAtATime};
    for (const Change &change : changes) {
        change(campaign);
        states.append(party(campaign));
        oneLevel.append(campaign.settings().oneLevelAtATime);
    }
    // CR 5 is worth 1800 XP to levels 1 to 3, halved between the two.
    QCOMPARE(states, (QStringList{
                         u""_qs,
                         u"Aria 1 0"_qs,
                         u"Aria 1 0, Bram 3 3000"_qs,
                         u"Arya 1 0, Bram 3 3000"_qs,
                         u"Arya 1 900, Bram 3 3900"_qs,
                         u"Arya 1 1600 ready 2, Bram 3 3900"_qs,
                         u"Arya 2 1600, Bram 3 3900"_qs,
                         u"Arya 2 1600, Bram 3 3900 left"_qs,
                         u"Arya 2 1600, Bram 3 3900"_qs,
                         u"Arya 2 1600, Bram 3 3900"_qs,
                         u"Arya 2 1600, Bram 3 12900 ready 4"_qs,
                     }));
    // Each undo and redo keeps the standings exactly what the shares make them: a first
    // opening, which checks every row, reads the same party. Undoing a joining takes the
    // character out.
    for (qsizetype i = changes.size() - 1; i >= 0; --i) {
        // Each undo returns the entry it undid; working back from the last change, entry numbers
        // run from changes.size() down to 1.
        const ledger::Entry undone = campaign.undo();
        QCOMPARE(undone.number, qint64(i + 1));
        QVERIFY(undone.undone);
        QCOMPARE(party(campaign), states.at(i));
        QCOMPARE(partyOfAFreshCopy(file), states.at(i));
        QCOMPARE(campaign.settings().oneLevelAtATime, oneLevel.at(i));
    }
    // With every entry undone, a further undo throws instead of doing nothing.
    QVERIFY_THROWS_EXCEPTION(Error, campaign.undo());
    for (qsizetype i = 0; i < changes.size(); ++i) {
        // Redo brings the entries back in their original order, starting from entry 1.
        QCOMPARE(campaign.redo().number, qint64(i + 1));
        QCOMPARE(party(campaign), states.at(i + 1));
        QCOMPARE(partyOfAFreshCopy(file), states.at(i + 1));
    }
    QVERIFY_THROWS_EXCEPTION(Error, campaign.redo());

    // Undone entries stay in the log, marked; a new entry ends what can be redone.
    campaign.undo();
    // The second undo removes the 9000 grant and the settings change; the new grant below then
    // ends redo.
    campaign.undo();
    campaign.grant(grantOf(1, only({u"Arya"_qs})));
    QVERIFY_THROWS_EXCEPTION(Error, campaign.redo());
    const qint64 count = campaign.entryCount();
    // The count is 33: ten changes, ten undo entries and ten redo entries make 30, then 2 more
    // undos and the grant. Undo and redo each write entries of their own.
    QCOMPARE(count, qint64(changes.size() * 3 + 2 + 1));
    const QList<ledger::Entry> log = campaign.entries(0, count);
    // Index 8 is entry 9, the settings change, and index 9 is entry 10, the 9000 grant; the two
    // last undos marked both.
    QCOMPARE(log.at(8).kind, ledger::EntryKind::Settings);
    QVERIFY(log.at(8).undone);
    QVERIFY(log.at(9).undone);
    QCOMPARE(log.last().kind, ledger::EntryKind::Grant);
    QVERIFY(!log.last().undone);
    // Arya has her 1600 plus the new 1; Bram is back at 3900 with the 9000 undone.
    QCOMPARE(party(campaign), u"Arya 2 1601, Bram 3 3900"_qs);
    QCOMPARE(partyOfAFreshCopy(file), u"Arya 2 1601, Bram 3 3900"_qs);
}

// An award's shares are stored as given. Renaming Aria, levelling Bram and switching to Pathfinder
// afterwards must leave the stored name, level and XP of that award unchanged, along with its note
// and time.
void TestCampaign::historyKeepsWhatWasGiven() {
    Campaign campaign(newFile());
    campaign.add(u"Aria"_qs, 3);
    campaign.add(u"Bram"_qs, 5);
    campaign.award(awardOf(5, 1));
    // entries takes an offset from 0 and a count, so offset 2 is entry 3, the award.
    const ledger::Entry award = campaign.entries(2, 1).value(0);
    campaign.rename(u"Aria"_qs, u"Arya"_qs);
    campaign.levelUp(u"Bram"_qs, true);
    campaign.changeSettings({award::Rules::Pathfinder, award::Track::Fast, false});
    campaign.grant(grantOf(100, {}));
    const ledger::Entry later = campaign.entries(2, 1).value(0);
    QCOMPARE(later.shares, award.shares);
    QCOMPARE(later.shares,
             (QList<ledger::Share>{{u"Aria"_qs, 3, 900, 0, 1}, {u"Bram"_qs, 5, 750, 0, 2}}));
    QCOMPARE(later.note, award.note);
    QCOMPARE(later.time, award.time);
}

// Two joinings and 23 grants make 25 entries. Grant i is given i XP and is entry i + 3, so offset
// 10 is entry 11, grant 8, with 8 XP to each.
void TestCampaign::logInPages() {
    Campaign campaign(newFile());
    campaign.add(u"Aria"_qs, 1);
    campaign.add(u"Bram"_qs, 1);
    for (int i = 0; i < 23; ++i)
        campaign.grant(grantOf(i, {}, false, QStringLiteral("grant %1").arg(i)));
    QCOMPARE(campaign.entryCount(), qint64(25));
    const QList<ledger::Entry> page = campaign.entries(10, 5);
    QCOMPARE(page.size(), 5);
    QCOMPARE(page.first().number, qint64(11));
    QCOMPARE(page.first().note, u"grant 8"_qs);
    QCOMPARE(page.first().shares,
             (QList<ledger::Share>{{u"Aria"_qs, 1, 8, 0, 1}, {u"Bram"_qs, 1, 8, 0, 2}}));
    QCOMPARE(page.last().number, qint64(15));
    // Offset 23 leaves only entries 24 and 25, and an offset at the end gives an empty page
    // instead of an error.
    QCOMPARE(campaign.entries(23, 10).size(), 2);
    QCOMPARE(campaign.entries(25, 10).size(), 0);
    QVERIFY(page.first().time.isValid());
    // Entry times are kept in UTC.
    QCOMPARE(page.first().time.timeSpec(), Qt::UTC);

    // Back from the newest, each page below the oldest entry read, as the window's log reads.
    const auto numbers = [](const QList<ledger::Entry> &entries) {
        QList<qint64> found;
        for (const ledger::Entry &entry : entries)
            found.append(entry.number);
        return found;
    };
    // entriesBefore returns the `count` entries numbered just below the number given, oldest
    // first; the largest qint64 starts from the newest.
    QCOMPARE(numbers(campaign.entriesBefore(std::numeric_limits<qint64>::max(), 3)),
             (QList<qint64>{23, 24, 25}));
    QCOMPARE(numbers(campaign.entriesBefore(23, 5)), (QList<qint64>{18, 19, 20, 21, 22}));
    // Below entry 3 only two entries exist, so a page of 10 returns just those; below entry 1 the
    // page is empty.
    QCOMPARE(numbers(campaign.entriesBefore(3, 10)), (QList<qint64>{1, 2}));
    QVERIFY(campaign.entriesBefore(1, 10).isEmpty());
    const ledger::Entry eleventh = campaign.entriesBefore(12, 1).value(0);
    QCOMPARE(eleventh.note, u"grant 8"_qs);
    QCOMPARE(eleventh.shares,
             (QList<ledger::Share>{{u"Aria"_qs, 1, 8, 0, 1}, {u"Bram"_qs, 1, 8, 0, 2}}));

    // Forward from the oldest, each page above the newest entry read, as the log and the
    // exports read.
    QCOMPARE(numbers(campaign.entriesAfter(std::numeric_limits<qint64>::min(), 3)),
             (QList<qint64>{1, 2, 3}));
    // entriesAfter does the same upward: the entries numbered just above the number given, in
    // order.
    QCOMPARE(numbers(campaign.entriesAfter(3, 5)), (QList<qint64>{4, 5, 6, 7, 8}));
    QCOMPARE(numbers(campaign.entriesAfter(22, 10)), (QList<qint64>{23, 24, 25}));
    QVERIFY(campaign.entriesAfter(25, 10).isEmpty());
    QCOMPARE(campaign.entriesAfter(10, 1).value(0).shares, eleventh.shares);
}

// Refuse mode reports a missing file as a file problem whose message starts with the path. The
// default mode opens the same missing file as an empty campaign that creates nothing, not even in
// the folder.
void TestCampaign::readingAMissingFileCreatesNothing() {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"none.brackenfold"_qs);
    try {
        Campaign campaign(file, Campaign::Missing::Refuse);
        QFAIL("a missing file opened for reading");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), Error::Kind::FileProblem);
        QVERIFY2(error.message().startsWith(file), qPrintable(error.message()));
    }
    const Campaign campaign(file);
    QVERIFY(!campaign.exists());
    QCOMPARE(party(campaign), QString());
    QCOMPARE(campaign.entryCount(), qint64(0));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// A missing file stays missing through refused changes and a refused undo. The first change that
// succeeds creates it, and only it: no journal or other file is left beside it.
void TestCampaign::badInputOnANewCampaignCreatesNothing() {
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_qs));
    const QString file = dir.filePath(u"sub/new.brackenfold"_qs);
    Campaign campaign(file);
    QCOMPARE(given([&] { return campaign.add(u"Aria"_qs, 0); }), u"bad input"_qs);
    QCOMPARE(given([&] { return campaign.grant(grantOf(5, {})); }), u"bad input"_qs);
    QVERIFY_THROWS_EXCEPTION(Error, campaign.undo());
    QVERIFY(!QFile::exists(file));
    QCOMPARE(QDir(dir.filePath(u"sub"_qs)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList());
    campaign.add(u"Aria"_qs, 2);
    QVERIFY(campaign.exists());
    QCOMPARE(QDir(dir.filePath(u"sub"_qs)).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{u"new.brackenfold"_qs});
    QCOMPARE(party(Campaign(file, Campaign::Missing::Refuse)), u"Aria 2 1000"_qs);
}

void TestCampaign::aNamedCampaignsFolderMustBeThere_data() {
    // Each row names the campaign relative to the temporary folder; folder is also relative and is
    // made absolute when the expected message is built.
    QTest::addColumn<QString>("name");
    // The folder the message names, or empty when the campaign is made.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("problem");

    QTest::newRow("a folder that is there") << u"c.brackenfold"_qs << QString() << QString();
    QTest::newRow("a folder that is not there")
        << u"nope/c.brackenfold"_qs << u"nope"_qs << u"does not exist"_qs;
    QTest::newRow("a folder within a folder, neither there")
        << u"nope/sub/c.brackenfold"_qs << u"nope/sub"_qs << u"does not exist"_qs;
    QTest::newRow("a file where the folder would be")
        << u"notes.txt/c.brackenfold"_qs << u"notes.txt"_qs << u"is not a folder"_qs;
}

// A mistyped folder makes no campaign: the first change of a named file whose folder is not
// there is refused, naming the folder, and nothing is created.
void TestCampaign::aNamedCampaignsFolderMustBeThere() {
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    {
        // The folder always holds notes.txt, so one row can use it where a folder is expected and
        // the final listing can show nothing else was added.
        QFile notes(dir.filePath(u"notes.txt"_qs));
        QVERIFY(notes.open(QIODevice::WriteOnly));
    }
    const QString file = dir.filePath(name);
    Campaign campaign(file);
    if (folder.isEmpty()) {
        campaign.add(u"Aria"_qs, 1);
        QCOMPARE(party(Campaign(file, Campaign::Missing::Refuse)), u"Aria 1 0"_qs);
        return;
    }
    try {
        campaign.add(u"Aria"_qs, 1);
        QFAIL("a campaign was made in a folder that is not there");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), Error::Kind::FileProblem);
        // The two messages differ: an existing file in the way "is not a folder", a missing folder
        // "does not exist"; both say nothing was created.
        const QString expected = problem == u"is not a folder"
                                     ? file + u": "_qs + dir.filePath(folder) +
                                           u" is not a folder; nothing was created"_qs
                                     : file + u": the folder "_qs + dir.filePath(folder) +
                                           u" does not exist; nothing was created"_qs;
        QCOMPARE(error.message(), expected);
    }
    QVERIFY(!campaign.exists());
    // QDir::System is included so that even a dangling link or other special entry left behind
    // would show up in the listing.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
             QStringList{u"notes.txt"_qs});
}

// The campaign a user has without naming one goes into the data folder, made when it is
// not there yet, as on a new machine.
void TestCampaign::theDataFolderIsMadeByTheFirstChange() {
    QTemporaryDir dir;
    // The environment is saved here and restored before any assertion, since a failed QCOMPARE
    // returns at once and would otherwise leave it changed for later tests.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const QByteArray named = qgetenv("BRACKENFOLD_CAMPAIGN");
    qputenv("XDG_DATA_HOME", dir.filePath(u"data"_qs).toLocal8Bit());
    qunsetenv("BRACKENFOLD_CAMPAIGN");
    // Qt's test mode would put the data folder in a fixed place that earlier tests may have
    // made already; the real folder, under a temporary XDG_DATA_HOME, is the one to watch.
    QStandardPaths::setTestModeEnabled(false);
    // defaultPath follows XDG_DATA_HOME now that test mode is off; the folder under it does not
    // exist yet.
    const QString path = Campaign::defaultPath();
    bool made = false;
    // The Error is caught and only logged so that the settings below are restored first; `made`
    // carries the result to the check after.
    try {
        Campaign campaign(path);
        campaign.add(u"Aria"_qs, 1);
        made = true;
    } catch (const Error &error) {
        qWarning() << error.message();
    }
    QStandardPaths::setTestModeEnabled(true);
    qputenv("XDG_DATA_HOME", dataHome);
    // BRACKENFOLD_CAMPAIGN is set again only if it held something before; otherwise it stays
    // unset.
    if (!named.isEmpty())
        qputenv("BRACKENFOLD_CAMPAIGN", named);
    QCOMPARE(path, dir.filePath(u"data/Brackenfold/campaign.brackenfold"_qs));
    QVERIFY(made);
    QCOMPARE(party(Campaign(path, Campaign::Missing::Refuse)), u"Aria 1 0"_qs);
}

// Reads a file written by the first schema version, copied from the source tree, and checks it is
// read unchanged and then upgraded to the current version by its first change.
void TestCampaign::upgradeFromTheFirstVersion() {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"old.brackenfold"_qs);
    QVERIFY(QFile::copy(QStringLiteral(FIRST_VERSION_FIXTURE), file));
    // The copy may keep the read-only permissions of the file in the source tree, so the owner is
    // given write access before the campaign could upgrade it.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    {
        RawFile raw(file);
        QCOMPARE(raw.value(u"PRAGMA user_version"_qs), u"1"_qs);
    }
    Campaign campaign(file);
    QCOMPARE(party(campaign), u"Aria 1 2999 ready 2, Bram 3 4450"_qs);
    QCOMPARE(campaign.settings(),
             (ledger::Settings{false, award::Rules::D20, award::Track::Medium}));
    const ledger::Entry award = campaign.entries(2, 1).value(0);
    QCOMPARE(award.note, u"the ogre at the ford"_qs);
    QCOMPARE(award.time, QDateTime(QDate(2026, 3, 1), QTime(22, 30), Qt::UTC));
    // The first version kept withheld XP: Aria was held at 2999 with 1001 withheld.
    QCOMPARE(award.shares,
             (QList<ledger::Share>{{u"Aria"_qs, 1, 2999, 1001, 1}, {u"Bram"_qs, 3, 1200, 0, 2}}));
    // Entry 5 of the fixture is an undone entry; the upgrade must keep that mark.
    QVERIFY(campaign.entries(4, 1).value(0).undone);
    campaign.changeSettings({award::Rules::Pathfinder, award::Track::Slow, false});
    // Bram, level 3: level 4 on the slow track.
    QCOMPARE(campaign.characters().at(1).nextLevelXp, std::optional<qint64>(14000));
    RawFile raw(file);
    // The change of settings above is the first change, so it upgraded the file to the current
    // version, and SQLite's own integrity check still passes.
    QCOMPARE(raw.value(u"PRAGMA user_version"_qs), currentVersion);
    QCOMPARE(raw.value(u"PRAGMA integrity_check"_qs), u"ok"_qs);
    // Level 2 is at 3000 XP on Pathfinder's slow track.
    QCOMPARE(partyOfAFreshCopy(file), u"Aria 1 2999, Bram 3 4450"_qs);
}

void TestCampaign::upgradeByTheFirstChange_data() {
    QTest::addColumn<MakeFile>("make");
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("partyBefore");
    QTest::addColumn<QString>("partyAfter");

    // The first version's fixture: one level at a time off, Bram's leaving undone.
    const MakeFile firstVersion = [](const QString &file) {
        // The same steps as upgradeFromTheFirstVersion's copy, kept as a MakeFile so that rows can
        // share them.
        QVERIFY(QFile::copy(QStringLiteral(FIRST_VERSION_FIXTURE), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    };
    // Aria and Bram join at level 3, then the changes.
    const auto secondVersion = [](const Change &changes) {
        // The campaign is closed at the end of the inner block before makeSecondVersion strips
        // tables through a second connection.
        return MakeFile([changes](const QString &file) {
            {
                Campaign campaign(file);
                campaign.add(u"Aria"_qs, 3);
                campaign.add(u"Bram"_qs, 3);
                changes(campaign);
            }
            makeSecondVersion(file);
        });
    };
    const auto grantOfHundred = [](Campaign &c) {
        c.grant(grantOf(100, {}));
    };
    // The first-version fixture reads this way before any change.
    const QString firstParty = u"Aria 1 2999 ready 2, Bram 3 4450"_qs;

    QTest::newRow("a first-version file takes a grant")
        << firstVersion << Change([](Campaign &c) { c.grant(grantOf(250, only({u"Aria"_qs}))); })
        << firstParty << u"Aria 1 3249 ready 2, Bram 3 4450"_qs;
    QTest::newRow("a first-version file takes a leaving")
        << firstVersion << Change([](Campaign &c) { c.leave(u"Bram"_qs); }) << firstParty
        << u"Aria 1 2999 ready 2, Bram 3 4450 left"_qs;
    QTest::newRow("a second-version file takes a new character")
        << secondVersion(grantOfHundred) << Change([](Campaign &c) { c.add(u"Cyn"_qs, 2); })
        << u"Aria 3 3100, Bram 3 3100"_qs << u"Aria 3 3100, Bram 3 3100, Cyn 2 1000"_qs;
    QTest::newRow("a second-version file has its last grant undone")
        << secondVersion(grantOfHundred) << Change([](Campaign &c) { c.undo(); })
        << u"Aria 3 3100, Bram 3 3100"_qs << u"Aria 3 3000, Bram 3 3000"_qs;
    // Undoing a joining in a second-version file takes Bram out, not just his XP.
    QTest::newRow("a second-version file has a joining undone")
        << secondVersion([](Campaign &) {}) << Change([](Campaign &c) { c.undo(); })
        << u"Aria 3 3000, Bram 3 3000"_qs << u"Aria 3 3000"_qs;
    QTest::newRow("a second-version file has an undone grant redone")
        << secondVersion([](Campaign &c) {
               c.grant(grantOf(100, {}));
               c.undo();
           })
        << Change([](Campaign &c) { c.redo(); }) << u"Aria 3 3000, Bram 3 3000"_qs
        << u"Aria 3 3100, Bram 3 3100"_qs;
}

// The first change of an older file upgrades it in its own transaction: the standings are
// worked out from the shares, then the change keeps them; the file then passes every check
// of a first opening.
void TestCampaign::upgradeByTheFirstChange() {
    QFETCH(MakeFile, make);
    QFETCH(Change, change);
    QFETCH(QString, partyBefore);
    QFETCH(QString, partyAfter);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"old.brackenfold"_qs);
    make(file);
    // Makes sure make left an older version, or the test would prove nothing about upgrading.
    QVERIFY(RawFile(file).value(u"PRAGMA user_version"_qs).toInt() <
            ledger::schema::currentVersion);
    Campaign campaign(file);
    QCOMPARE(party(campaign), partyBefore);
    // This one change both upgrades the file and applies itself; the party is checked, then the
    // version and integrity, then a full reading of a fresh copy.
    change(campaign);
    QCOMPARE(party(campaign), partyAfter);
    {
        RawFile raw(file);
        QCOMPARE(raw.value(u"PRAGMA user_version"_qs), currentVersion);
        QCOMPARE(raw.value(u"PRAGMA integrity_check"_qs), u"ok"_qs);
    }
    QCOMPARE(partyOfAFreshCopy(file), partyAfter);
}

void TestCampaign::firstVersionReadOnlyIsReadNotUpgraded() {
    QTemporaryDir dir;
    const QString file = dir.filePath(u"old.brackenfold"_qs);
    QVERIFY(QFile::copy(QStringLiteral(FIRST_VERSION_FIXTURE), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = digestOf(file);
    {
        // ReadOnly is undone when this block ends, including when QSKIP returns early.
        const ReadOnly readOnly(file);
        if (!readOnly.done())
            QSKIP("the file could not be made read-only");
        Campaign campaign(file);
        // An older file that cannot be written is still read, and the campaign reports itself
        // read-only instead of refusing.
        QVERIFY(campaign.isReadOnly());
        QCOMPARE(party(campaign), u"Aria 1 2999 ready 2, Bram 3 4450"_qs);
        // With the file read-only the upgrade cannot happen, so the add fails as a file problem,
        // and the digest after the block shows the file untouched.
        QCOMPARE(given([&] { return campaign.add(u"Cyn"_qs, 1); }), u"file problem"_qs);
    }
    QCOMPARE(digestOf(file), before);
}

void TestCampaign::badFiles_data() {
    QTest::addColumn<MakeFile>("make");
    QTest::addColumn<QString>("message");

    const auto campaign = [](const QString &file) {
        Campaign made(file);
        made.add(u"Aria"_qs, 1);
        // Enough entries for several pages, so that half the file is a damaged campaign.
        for (int i = 0; i < 12; ++i)
            made.grant(grantOf(1, {}, false, QString(1500, u'n')));
    };
    // Writes raw bytes with no SQLite involved, for files that are not databases at all.
    const auto writeBytes = [](const QString &file, const QByteArray &bytes) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    };
    // Builds a sound campaign and then runs one SQL statement on it through a separate connection,
    // producing a file that is an SQLite database but holds something the ledger never writes.
    const auto tampered = [campaign](const QString &sql) {
        return MakeFile([campaign, sql](const QString &file) {
            campaign(file);
            RawFile raw(file);
            QVERIFY(raw.exec(sql));
        });
    };

    // 8192 random bytes, two pages' worth, are almost surely no SQLite header, so the file is
    // refused as not a campaign file at all.
    QTest::newRow("random bytes") << MakeFile([=](const QString &f) {
        QByteArray bytes(8192, 0);
        for (char &byte : bytes)
            byte = char(QRandomGenerator::global()->bounded(256));
        writeBytes(f, bytes);
    }) << u"not a Brackenfold campaign file"_qs;
    QTest::newRow("a text file") << MakeFile([=](const QString &f) {
        writeBytes(f, QByteArray("Aria, level 3, 3000 XP\nBram, level 5, 10000 XP\n").repeated(40));
    }) << u"not a Brackenfold campaign file"_qs;
    // An empty file is also refused as not a campaign file, and is not treated as a new one.
    QTest::newRow("an empty file") << MakeFile([=](const QString &f) { writeBytes(f, {}); })
                                   << u"not a Brackenfold campaign file"_qs;
    QTest::newRow("another program's SQLite file") << MakeFile([](const QString &f) {
        RawFile raw(f);
        QVERIFY(raw.exec(u"CREATE TABLE notes (text TEXT)"_qs));
    }) << u"not a Brackenfold campaign file"_qs;
    // At least eight pages are required so that cutting the file in half leaves a real header over
    // missing pages, which reads as damaged rather than foreign.
    QTest::newRow("a campaign cut in half") << MakeFile([=](const QString &f) {
        campaign(f);
        QFile file(f);
        QVERIFY(file.size() >= 8 * 4096);
        QVERIFY(file.resize(file.size() / 2));
    }) << u"damaged"_qs;
    // Checked whole when it was written, then damaged in place, same size: it is checked again.
    QTest::newRow("a campaign with a page overwritten after it was checked")
        << MakeFile([=](const QString &f) {
               campaign(f);
               QFile file(f);
               QVERIFY(file.open(QIODevice::ReadWrite));
               // The fourth page is overwritten with a constant byte, keeping the file's size;
               // only a full integrity check can notice this.
               QVERIFY(file.seek(4096 * 3));
               file.write(QByteArray(4096, char(0x5a)));
           })
        << u"damaged (the integrity check failed)"_qs;
    QTest::newRow("a campaign with a trigger added")
        << tampered(u"CREATE TRIGGER wipe AFTER INSERT ON entries BEGIN DELETE FROM shares; END"_qs)
        << u"its tables are not ours"_qs;
    QTest::newRow("a campaign with a view added")
        << tampered(u"CREATE VIEW everything AS SELECT * FROM entries"_qs)
        << u"its tables are not ours"_qs;
    QTest::newRow("a campaign with a table added")
        << tampered(u"CREATE TABLE extra (x)"_qs) << u"its tables are not ours"_qs;
    QTest::newRow("a campaign with an index added")
        << tampered(u"CREATE INDEX by_note ON entries (note)"_qs) << u"its tables are not ours"_qs;
    // A version number one above the current one is refused with a message naming a newer
    // Brackenfold instead of being read.
    QTest::newRow("a campaign from a newer version")
        << tampered(
               QStringLiteral("PRAGMA user_version = %1").arg(ledger::schema::currentVersion + 1))
        << u"newer version of Brackenfold"_qs;
    QTest::newRow("a folder") << MakeFile([](const QString &f) { QVERIFY(QDir().mkdir(f)); })
                              << u"is a folder"_qs;
    // A dangling link is refused with a message naming its target, and is not followed to create a
    // file there.
    QTest::newRow("a link that points nowhere")
        << MakeFile([](const QString &f) { QVERIFY(QFile::link(f + u".gone"_qs, f)); })
        << u"is a link to "_qs;
}

void TestCampaign::badFiles() {
    QFETCH(MakeFile, make);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"bad.brackenfold"_qs);
    make(file);
    const QByteArray before = digestOf(file);
    // Both opening modes must refuse; CreateOnFirstChange must not treat an unreadable file as
    // missing and write a new one over it.
    for (const Campaign::Missing missing :
         {Campaign::Missing::Refuse, Campaign::Missing::CreateOnFirstChange}) {
        try {
            Campaign campaign(file, missing);
            campaign.add(u"Bram"_qs, 1);
            QFAIL("a bad file was opened and written");
        } catch (const Error &error) {
            QCOMPARE(error.kind(), Error::Kind::FileProblem);
            // Every message starts with the path and a colon, and contains the row's text.
            QVERIFY2(error.message().startsWith(file + u": "_qs), qPrintable(error.message()));
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
    }
    QCOMPARE(digestOf(file), before);
    // Only the bad file remains: no journal or lock file was left beside it by the refused
    // attempts.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
             QStringList{u"bad.brackenfold"_qs});
}

void TestCampaign::statisticsOfSQLiteItself_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("accepted");

    // SQLite refuses tables of its own names unless the schema is made writable, as a
    // browser built with sqlite_stat4 (which Debian's SQLite lacks) does not need to.
    const QString writable = u"PRAGMA writable_schema = ON; "_qs;
    // ANALYZE creates sqlite_stat1 in SQLite's own shape, so the file is still accepted.
    QTest::newRow("sqlite_stat1 left by a database browser's ANALYZE") << u"ANALYZE"_qs << true;
    // The figures in sqlite_stat1 are not checked for truth, only the table's shape.
    QTest::newRow("sqlite_stat1 whose figures say nothing true")
        << u"ANALYZE; UPDATE sqlite_stat1 SET stat = 'many rows'"_qs << true;
    QTest::newRow("sqlite_stat4 as SQLite makes it")
        << writable + u"CREATE TABLE sqlite_stat4(tbl,idx,neq,nlt,ndlt,sample); "
                      "PRAGMA writable_schema = OFF; "
                      "INSERT INTO sqlite_stat4 VALUES ('shares', 'shares_by_entry', '1 1', '0 0', "
                      "'0 0', x'0201')"_qs
        << true;
    // A stat table with an extra column is not one SQLite makes, so the file is no longer taken as
    // the ledger's own.
    QTest::newRow("sqlite_stat1 of a shape SQLite never makes")
        << writable + u"CREATE TABLE sqlite_stat1(tbl,idx,stat,extra)"_qs << false;
    QTest::newRow("another program's table under a name like SQLite's own")
        << writable + u"CREATE TABLE sqlite_notes(text)"_qs << false;
    // Statistics are allowed, but a view added beside them is refused just as it is alone.
    QTest::newRow("a view beside SQLite's statistics")
        << u"ANALYZE; CREATE VIEW everything AS SELECT * FROM entries"_qs << false;
}

// A campaign opened in a database browser: what SQLite itself keeps for its query planner
// leaves the campaign ours, and the ledger never writes it; anything else added is refused.
void TestCampaign::statisticsOfSQLiteItself() {
    QFETCH(QString, sql);
    QFETCH(bool, accepted);
    const QString file = newFile();
    {
        Campaign made(file);
        made.add(u"Aria"_qs, 3);
        made.grant(grantOf(100, {}));
    }
    {
        RawFile raw(file);
        // Statements run one at a time because the SQLite driver's exec runs only one statement
        // per call.
        for (const QString &statement : sql.split(u"; "_qs))
            QVERIFY2(raw.exec(statement), qPrintable(statement));
    }
    // Reads every statistics row as quoted text, so any change made by the ledger's writes would
    // show up as a difference.
    const auto statistics = [&file] {
        RawFile raw(file);
        return raw.value(u"SELECT group_concat(quote(tbl) || quote(idx) || quote(stat)) "
                         "FROM sqlite_stat1"_qs) +
               u' ' +
               raw.value(u"SELECT group_concat(quote(tbl) || quote(idx) || quote(sample)) "
                         "FROM sqlite_stat4"_qs);
    };
    const QString statisticsBefore = statistics();
    const QByteArray before = digestOf(file);
    // A refused file must be left byte for byte as it was, including the object that caused the
    // refusal.
    if (!accepted) {
        try {
            Campaign(file).grant(grantOf(5, {}));
            QFAIL("a campaign with another program's object was written");
        } catch (const Error &error) {
            QCOMPARE(error.kind(), Error::Kind::FileProblem);
            QVERIFY2(error.message().contains(u"its tables are not ours"_qs),
                     qPrintable(error.message()));
        }
        QCOMPARE(digestOf(file), before);
        return;
    }
    QCOMPARE(partyOfAFreshCopy(file), u"Aria 3 3100"_qs);
    Campaign campaign(file);
    // A grant, its undo and its redo all write, and afterwards the statistics must match what the
    // browser left.
    campaign.grant(grantOf(5, {}));
    campaign.undo();
    campaign.redo();
    QCOMPARE(party(campaign), u"Aria 3 3105"_qs);
    QCOMPARE(statistics(), statisticsBefore);
    QCOMPARE(RawFile(file).value(u"PRAGMA integrity_check"_qs), u"ok"_qs);
    QCOMPARE(partyOfAFreshCopy(file), u"Aria 3 3105"_qs);
}

// The fixture adds Aria and Bram at level 3 and grants each 100, so each stands at 3100 after
// entry 3. Each row then makes an edit the ledger would never make, and says which readings of an
// already open campaign should refuse it.
void TestCampaign::rowsTheLedgerNeverWrites_data() {
    QTest::addColumn<QString>("sql");
    // Every such file is refused by every opening and every change. A campaign already open
    // when the file was edited reads only what it reads: whether its reading of the party
    // is refused, and whether its reading of the log is.
    QTest::addColumn<bool>("partyRefused");
    QTest::addColumn<bool>("logRefused");
    // The version of the file: the second sums the shares for the party, the later ones read
    // each character's standing.
    QTest::addColumn<int>("version");

    // In the fixture, entry 1 adds Aria (character 1) and entry 2 Bram (character 2), both
    // at level 3; entry 3 grants each 100 XP. Each stands at entry 3 with 3100 XP.
    QTest::newRow("a share at level 99")
        << u"UPDATE shares SET level = 99 WHERE entry = 3 AND character = 1"_qs << true << true
        << 4;
    QTest::newRow("a share at level 0")
        << u"UPDATE shares SET level = 0 WHERE entry = 3 AND character = 1"_qs << true << true << 4;
    QTest::newRow("a share at level -5")
        << u"UPDATE shares SET level = -5 WHERE entry = 3 AND character = 1"_qs << true << true
        << 4;
    QTest::newRow("a level that is text")
        << u"UPDATE shares SET level = 'abc' WHERE entry = 3 AND character = 1"_qs << true << true
        << 4;
    QTest::newRow("a level that is not whole")
        << u"UPDATE shares SET level = 2.5 WHERE entry = 3 AND character = 1"_qs << true << true
        << 4;
    // At version 4 the party reads the standings, not the older shares, so an impossible level in
    // entry 1 leaves the party readable while the log refuses it.
    QTest::newRow("a level out of range in an earlier share")
        << u"UPDATE shares SET level = 99 WHERE entry = 1"_qs << false << true << 4;
    QTest::newRow("a share of nearly the most negative integer")
        << u"UPDATE shares SET xp = -9223372036854775807 WHERE entry = 3"_qs << true << true << 2;
    QTest::newRow("shares whose sum would overflow")
        << u"UPDATE shares SET xp = 9000000000000000000 WHERE character = 1"_qs << true << true
        << 2;
    // At version 2 the party sums the shares: 3000 from the joining plus -5000 gives -2000, which
    // the party refuses, although every single share is within bounds and the log reads it.
    QTest::newRow("a total below 0 from shares each within bounds")
        << u"UPDATE shares SET xp = -5000 WHERE entry = 3 AND character = 1"_qs << true << false
        << 2;
    QTest::newRow("XP that is text")
        << u"UPDATE shares SET xp = 'lots' WHERE entry = 3 AND character = 1"_qs << true << true
        << 2;
    // A negative withheld amount is only in a share, so the party reading, which uses the
    // standings, is unaffected while the log refuses it.
    QTest::newRow("withheld XP below 0")
        << u"UPDATE shares SET withheld = -1 WHERE entry = 3 AND character = 1"_qs << false << true
        << 4;
    QTest::newRow("in the party neither yes nor no")
        << u"UPDATE shares SET in_party = 2 WHERE entry = 3 AND character = 1"_qs << true << false
        << 4;
    QTest::newRow("a name with a terminal escape and a line break")
        << u"UPDATE shares SET name = char(27) || '[31mEvil' || char(10) || 'X' "
           "WHERE character = 1"_qs
        << true << true << 4;
    QTest::newRow("a name that turns the writing direction")
        << u"UPDATE shares SET name = 'Ar' || char(8238) || 'ia' WHERE character = 1"_qs << true
        << true << 4;
    QTest::newRow("an empty name")
        << u"UPDATE shares SET name = '' WHERE character = 1"_qs << true << true << 4;
    QTest::newRow("a name stored as bytes")
        << u"UPDATE shares SET name = x'41726961' WHERE character = 1"_qs << true << true << 4;
    // Renaming character 1 to "BRAM" gives two characters the same name when case is ignored,
    // which the party refuses; each log row on its own is valid.
    QTest::newRow("two characters of one name")
        << u"UPDATE shares SET name = 'BRAM' WHERE character = 1"_qs << true << false << 4;
    QTest::newRow("a kind the ledger does not know")
        << u"UPDATE entries SET kind = 'feast' WHERE number = 3"_qs << false << true << 4;
    QTest::newRow("an undone mark neither yes nor no")
        << u"UPDATE entries SET undone = 2 WHERE number = 3"_qs << false << true << 4;
    // The inserted entry undoes entry 99, which does not exist; neither the party nor the log
    // reading of the open campaign catches this, but every change and every opening does.
    QTest::newRow("an undo of an entry that is not there")
        << u"INSERT INTO entries VALUES (4, '2026-01-01T00:00:00Z', 'undo', 'x', 0, 99)"_qs << false
        << false << 4;
    QTest::newRow("a share of an entry that is not there")
        << u"UPDATE shares SET entry = 99 WHERE entry = 3 AND character = 1"_qs << false << false
        << 2;
    QTest::newRow("a character who never joined")
        << u"INSERT INTO shares VALUES (3, 7, 'Cyn', 1, 0, 0, 1)"_qs << false << true << 4;
    // Marking the joining as undone while the later grant still stands breaks the history only as
    // a whole, so only the full checks notice it.
    QTest::newRow("a joining undone under shares that stand")
        << u"UPDATE entries SET undone = 1 WHERE number = 1"_qs << false << false << 4;
    QTest::newRow("rules the program does not know")
        << u"INSERT INTO entries VALUES (4, '2026-01-01T00:00:00Z', 'settings', 'x', 0, NULL); "
           "INSERT INTO settings VALUES (4, 1, 'gurps', 'medium')"_qs
        << true << false << 4;
    QTest::newRow("one level at a time neither on nor off")
        << u"INSERT INTO entries VALUES (4, '2026-01-01T00:00:00Z', 'settings', 'x', 0, NULL); "
           "INSERT INTO settings VALUES (4, 7, 'd20', 'medium')"_qs
        << true << false << 4;
    QTest::newRow("settings of an entry that is not a change of settings")
        << u"INSERT INTO settings VALUES (3, 1, 'd20', 'medium')"_qs << false << false << 4;
    QTest::newRow("a time in another form than the ledger writes")
        << u"UPDATE entries SET time = '2026-03-01T21:00:00+02:00' WHERE number = 3"_qs << false
        << true << 4;
    QTest::newRow("a name with a terminal escape in an earlier share")
        << u"UPDATE shares SET name = char(27) || '[31mAria' WHERE entry = 1"_qs << false << true
        << 4;
    QTest::newRow("a time that is not a time")
        << u"UPDATE entries SET time = 'yesterday' WHERE number = 3"_qs << false << true << 4;
    QTest::newRow("a note with a terminal escape")
        << u"UPDATE entries SET note = char(27) || '[2J' WHERE number = 3"_qs << false << true << 4;
    // One XP too many in a standing still reads as a plausible standing; only checking the
    // standings against the shares, as a change or an opening does, finds it.
    QTest::newRow("a standing with one XP too many")
        << u"UPDATE standings SET xp = 3101 WHERE character = 1"_qs << false << false << 4;
    QTest::newRow("a standing whose latest share is an earlier one")
        << u"UPDATE standings SET latest = 1 WHERE character = 1"_qs << false << false << 4;
    // Entry 2 is Bram's joining and holds no share of Aria's, so the party reading itself can tell
    // the standing is wrong.
    QTest::newRow("a standing whose latest entry holds no share of theirs")
        << u"UPDATE standings SET latest = 2 WHERE character = 1"_qs << true << false << 4;
    QTest::newRow("a standing whose latest entry is text")
        << u"UPDATE standings SET latest = 'three' WHERE character = 1"_qs << true << false << 4;
    QTest::newRow("a standing whose XP is text")
        << u"UPDATE standings SET xp = 'lots' WHERE character = 1"_qs << true << false << 4;
    QTest::newRow("a standing whose XP is not whole")
        << u"UPDATE standings SET xp = 3100.5 WHERE character = 1"_qs << true << false << 4;
    QTest::newRow("a standing beyond any total the ledger keeps")
        << u"UPDATE standings SET xp = 2000000000000000 WHERE character = 1"_qs << true << false
        << 4;
    // A missing standing is not noticed by the open campaign's party reading, but a full check
    // finds it.
    QTest::newRow("a character's standing missing")
        << u"DELETE FROM standings WHERE character = 2"_qs << false << false << 4;
    // Cyn's joining is marked undone, so no standing should exist for Cyn; the one inserted is
    // caught only by the full checks.
    QTest::newRow("a standing of a character whose every share is undone")
        << u"INSERT INTO entries VALUES (4, '2026-01-01T00:00:00Z', 'add', 'x', 1, NULL); "
           "INSERT INTO shares VALUES (4, 4, 'Cyn', 1, 0, 0, 1); "
           "INSERT INTO standings VALUES (4, 4, 0)"_qs
        << false << false << 4;
    // Character 7 never joined, and a standing for it is refused as soon as the party is read.
    QTest::newRow("a standing of no character at all")
        << u"INSERT INTO standings VALUES (7, 3, 0)"_qs << true << false << 4;
    // Shares and standings agree, each share within bounds, on a total no change could make.
    QTest::newRow("a total below 0 kept in the standings too")
        << u"UPDATE shares SET xp = -5000 WHERE entry = 3 AND character = 1; "
           "UPDATE standings SET xp = -2000 WHERE character = 1"_qs
        << true << false << 4;
}

void TestCampaign::rowsTheLedgerNeverWrites() {
    QFETCH(QString, sql);
    QFETCH(bool, partyRefused);
    QFETCH(bool, logRefused);
    QFETCH(int, version);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"edited.brackenfold"_qs);
    // Any Error other than the ledger's "damaged or altered" file problem is returned as its
    // message, so an unexpected error shows in the comparison instead of counting as a refusal.
    const auto refused = [&](const std::function<void()> &use) -> QString {
        try {
            use();
            return QStringLiteral("used");
        } catch (const Error &error) {
            if (error.kind() != Error::Kind::FileProblem ||
                !error.message().startsWith(file + u": damaged or altered by another program ("_qs))
                return error.message();
            return QStringLiteral("refused");
        }
    };
    const auto expected = [](bool refusal) {
        return refusal ? u"refused"_qs : u"used"_qs;
    };
    {
        Campaign made(file);
        made.add(u"Aria"_qs, 3);
        made.add(u"Bram"_qs, 3);
        made.grant(grantOf(100, {}));
    }
    if (version == 2)
        makeSecondVersion(file);
    // Opened before the edit, so it stands for a window already showing the campaign when another
    // program changed the file.
    Campaign open(file);
    {
        RawFile raw(file);
        for (const QString &statement : sql.split(u"; "_qs))
            QVERIFY2(raw.exec(statement), qPrintable(statement));
    }
    // Every refusal below, including the refused changes, must leave the file exactly as the edit
    // made it.
    const QByteArray before = digestOf(file);
    QCOMPARE(refused([&] { open.characters(); }), expected(partyRefused));
    // A preview reads the party to work out shares, so it is refused whenever the party reading
    // is.
    QCOMPARE(refused([&] { open.previewAward(awardOf(1, 1)); }), expected(partyRefused));
    QCOMPARE(refused([&] { open.entries(0, 100); }), expected(logRefused));
    // An export reads the party as well as the log.
    QCOMPARE(refused([&] { open.exported(ledger::ExportFormat::Csv); }),
             expected(partyRefused || logRefused));
    // Whatever part of the file a change reads, it writes nothing into an altered one.
    QCOMPARE(refused([&] { open.award(awardOf(1, 1)); }), u"refused"_qs);
    QCOMPARE(refused([&] { open.grant(grantOf(1, {})); }), u"refused"_qs);
    QCOMPARE(refused([&] { open.add(u"Cyn"_qs, 1); }), u"refused"_qs);
    QCOMPARE(refused([&] { open.levelUp(u"Bram"_qs, true); }), u"refused"_qs);
    QCOMPARE(refused([&] { open.undo(); }), u"refused"_qs);
    QCOMPARE(digestOf(file), before);
    // Every command opens the file anew: each is refused alike.
    QCOMPARE(refused([&] { Campaign(file, Campaign::Missing::Refuse); }), u"refused"_qs);
    // A change through a newly opened campaign is refused by the opening itself, before the change
    // is tried.
    QCOMPARE(refused([&] { Campaign(file).grant(grantOf(1, {})); }), u"refused"_qs);
    QCOMPARE(digestOf(file), before);
}

void TestCampaign::readingLeavesTheFileAsItWas_data() {
    QTest::addColumn<MakeFile>("make");
    QTest::addColumn<QString>("journalMode");

    // Journal mode "delete" is SQLite's default; the older files stay in it through any number of
    // readings.
    QTest::newRow("a first-version file is read without an upgrade")
        << MakeFile([](const QString &file) {
               QVERIFY(QFile::copy(QStringLiteral(FIRST_VERSION_FIXTURE), file));
               QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
           })
        << u"delete"_qs;
    QTest::newRow("a second-version file is read without an upgrade")
        << MakeFile([](const QString &file) {
               {
                   Campaign campaign(file);
                   campaign.add(u"Aria"_qs, 1);
                   campaign.grant(grantOf(10, {}));
               }
               makeSecondVersion(file);
           })
        << u"delete"_qs;
    QTest::newRow("a file in write-ahead logging stays in it") << MakeFile([](const QString &file) {
        {
            Campaign campaign(file);
            campaign.add(u"Aria"_qs, 1);
        }
        RawFile raw(file);
        // Switching to WAL returns the new mode, "wal", which this check confirms before the
        // reading test.
        QCOMPARE(raw.value(u"PRAGMA journal_mode = WAL"_qs), u"wal"_qs);
    }) << u"wal"_qs;
}

void TestCampaign::readingLeavesTheFileAsItWas() {
    QFETCH(MakeFile, make);
    QFETCH(QString, journalMode);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"campaign.brackenfold"_qs);
    // The version and digest are taken after make so that the readings below can be compared
    // against them.
    make(file);
    const QString version = RawFile(file).value(u"PRAGMA user_version"_qs);
    const QByteArray before = digestOf(file);
    {
        Campaign campaign(file, Campaign::Missing::Refuse);
        QVERIFY(!campaign.characters().isEmpty());
        QVERIFY(!campaign.entries(0, 100).isEmpty());
        // The export reads the whole file: party, log and settings.
        campaign.exported(ledger::ExportFormat::Markdown);
        campaign.settings();
        campaign.entryCount();
        // A change refused for bad input leaves it as it was too.
        QCOMPARE(given([&] { return campaign.levelUp(u"Nobody"_qs); }), u"bad input"_qs);
    }
    QCOMPARE(digestOf(file), before);
    {
        RawFile raw(file);
        // A reading must not upgrade the file or change its journal mode; both are read back
        // through a separate connection.
        QCOMPARE(raw.value(u"PRAGMA user_version"_qs), version);
        QCOMPARE(raw.value(u"PRAGMA journal_mode"_qs), journalMode);
    }
    // The first change upgrades the file and leaves write-ahead logging, with the change.
    Campaign campaign(file);
    // This change both upgrades the file and takes it out of write-ahead logging, whatever mode it
    // was in.
    campaign.grant(grantOf(1, {}));
    RawFile raw(file);
    QCOMPARE(raw.value(u"PRAGMA user_version"_qs), currentVersion);
    QCOMPARE(raw.value(u"PRAGMA journal_mode"_qs), u"delete"_qs);
    QCOMPARE(raw.value(u"PRAGMA integrity_check"_qs), u"ok"_qs);
}

void TestCampaign::foreignFileWithAJournalIsNotRolledBack() {
    // Another program's database caught in the middle of a transaction: its journal beside
    // it holds the pages it had changed, which SQLite would write back at its first read.
    QTemporaryDir dir;
    const QString live = dir.filePath(u"live.db"_qs);
    const QString file = dir.filePath(u"foreign.brackenfold"_qs);
    {
        RawFile raw(live);
        QVERIFY(raw.exec(u"CREATE TABLE notes (text TEXT)"_qs));
        QVERIFY(raw.exec(u"INSERT INTO notes VALUES (zeroblob(20000))"_qs));
        // With a cache of one page, the update's changed pages are written into the database file
        // before the commit, leaving a journal that holds the original pages.
        QVERIFY(raw.exec(u"PRAGMA cache_size = 1"_qs));
        QVERIFY(raw.exec(u"BEGIN"_qs));
        // More changed pages than the cache holds: they go to the file before the commit.
        QVERIFY(raw.exec(u"UPDATE notes SET text = zeroblob(40000)"_qs));
        QVERIFY(QFile::exists(live + u"-journal"_qs));
        // The database and its journal are copied while the transaction is still open, so the copy
        // looks like a program that stopped mid-write.
        QVERIFY(QFile::copy(live, file));
        QVERIFY(QFile::copy(live + u"-journal"_qs, file + u"-journal"_qs));
        // The rollback restores only the original file; the copy still has its journal beside it.
        QVERIFY(raw.exec(u"ROLLBACK"_qs));
    }
    const QByteArray before = digestOf(file);
    const QByteArray journal = digestOf(file + u"-journal"_qs);
    try {
        Campaign campaign(file);
        QFAIL("another program's database was opened");
    } catch (const Error &error) {
        // The file is refused as foreign, and the digests below show its journal was not played
        // back into it.
        QCOMPARE(error.message(), file + u": not a Brackenfold campaign file"_qs);
    }
    QCOMPARE(digestOf(file), before);
    QCOMPARE(digestOf(file + u"-journal"_qs), journal);
}

void TestCampaign::readOnlyFile() {
    const QString file = newFile();
    // A campaign with Aria at level 4 and 6000 XP, written and closed before the file is made
    // read-only.
    Campaign(file).add(u"Aria"_qs, 4);
    const QByteArray before = digestOf(file);
    {
        const ReadOnly readOnly(file);
        if (!readOnly.done())
            QSKIP("the file could not be made read-only");
        // A read-only file is opened, read and marked read-only; only the grant is refused, with
        // the usual file-problem message starting with the path.
        Campaign campaign(file);
        QVERIFY(campaign.isReadOnly());
        QCOMPARE(party(campaign), u"Aria 4 6000"_qs);
        try {
            campaign.grant(grantOf(100, {}));
            QFAIL("a read-only campaign was written");
        } catch (const Error &error) {
            QCOMPARE(error.kind(), Error::Kind::FileProblem);
            QVERIFY2(error.message().startsWith(file + u": "_qs), qPrintable(error.message()));
        }
    }
    QCOMPARE(digestOf(file), before);
}

void TestCampaign::unfinishedChangeInAReadOnlyFolder() {
    // A campaign copied with the journal of a change that was under way: SQLite must roll
    // it back before the file can be read, which needs the folder.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"campaign.brackenfold"_qs);
    const QString copies = dir.filePath(u"copies"_qs);
    QVERIFY(QDir().mkdir(copies));
    const QString copy = copies + u"/campaign.brackenfold"_qs;
    {
        Campaign campaign(file);
        campaign.add(u"Aria"_qs, 1);
    }
    {
        RawFile raw(file);
        QVERIFY(raw.exec(u"PRAGMA cache_size = 1"_qs));
        QVERIFY(raw.exec(u"BEGIN IMMEDIATE"_qs));
        // Every entry's note becomes 20000 characters, more than a one-page cache holds, so
        // changed pages reach the file and a journal beside it holds the originals.
        QVERIFY(raw.exec(u"UPDATE entries SET note = printf('%.20000c', 'n')"_qs));
        QVERIFY(QFile::copy(file, copy));
        QVERIFY(QFile::copy(file + u"-journal"_qs, copy + u"-journal"_qs));
        QVERIFY(raw.exec(u"ROLLBACK"_qs));
    }
    // Locking the folder works as in ReadOnly: chattr +i as root, otherwise read and search
    // permission only, so no new file can be created in it.
    const bool root = ::geteuid() == 0;
    const bool locked = root ? QProcess::execute(u"chattr"_qs, {u"+i"_qs, copies}) == 0
                             : QFile::setPermissions(copies, QFile::ReadOwner | QFile::ExeOwner);
    if (!locked)
        QSKIP("the folder could not be made read-only");
    QString message;
    try {
        // Opening and reading this copy would need the journal played back, which needs to write
        // in the folder; the message is kept and checked only after the folder is unlocked.
        Campaign campaign(copy, Campaign::Missing::Refuse);
        campaign.characters();
    } catch (const Error &error) {
        message = error.message();
    }
    // The folder is unlocked before the assertion, since a failed QVERIFY2 would return and leave
    // it locked.
    if (root)
        QProcess::execute(u"chattr"_qs, {u"-i"_qs, copies});
    else
        QFile::setPermissions(copies, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY2(message.startsWith(copy + u": holds an unfinished change from a program that was "
                                       "interrupted; its folder must be writable"_qs),
             qPrintable(message));
    // With the folder writable again the change is rolled back and the campaign reads whole.
    QCOMPARE(party(Campaign(copy, Campaign::Missing::Refuse)), u"Aria 1 0"_qs);
}

// changedElsewhere reports a change made through another Campaign once and then resets; a change
// made through this same Campaign is not reported at all.
void TestCampaign::changedElsewhere() {
    const QString file = newFile();
    Campaign window(file);
    QVERIFY(!window.changedElsewhere());
    Campaign commandLine(file);
    commandLine.add(u"Aria"_qs, 1);
    // The window learns of the file the other made.
    QVERIFY(window.changedElsewhere());
    // Reading the party after being told of the change shows what the other Campaign wrote.
    QCOMPARE(party(window), u"Aria 1 0"_qs);
    QVERIFY(!window.changedElsewhere());
    commandLine.grant(grantOf(10, {}));
    QVERIFY(window.changedElsewhere());
    QVERIFY(!window.changedElsewhere());
    window.grant(grantOf(10, {}));
    QVERIFY(!window.changedElsewhere());
    QCOMPARE(party(window), u"Aria 1 20"_qs);
}

// A change checks a file that another program wrote since it was last found whole: an
// altered one is refused and left as it was, a sound one is changed and the state it leaves
// noted as whole.
void TestCampaign::aChangeChecksWhatAnotherProgramWrote() {
    const QString file = newFile();
    Campaign(file).add(u"Aria"_qs, 1);
    Campaign window(file);
    QCOMPARE(party(window), u"Aria 1 0"_qs);
    {
        RawFile raw(file);
        // Five XP added to the standing makes it disagree with the shares, which is what the
        // change below must find.
        QVERIFY(raw.exec(u"UPDATE standings SET xp = xp + 5"_qs));
    }
    const QByteArray altered = digestOf(file);
    try {
        window.grant(grantOf(10, {}));
        QFAIL("a change went into an altered file");
    } catch (const Error &error) {
        QCOMPARE(error.kind(), Error::Kind::FileProblem);
        QVERIFY2(error.message().contains(u"standing does not match their shares"_qs),
                 qPrintable(error.message()));
    }
    QCOMPARE(digestOf(file), altered);
    // After the refusal, the file's current stamp is not recorded as a known whole state, so the
    // next opening checks it again.
    const std::optional<ledger::verified::Stamp> left = ledger::verified::stampOf(file);
    QVERIFY(left);
    QVERIFY(!ledger::verified::isKnown(file, *left));
    // A newly opened campaign also checks the file and refuses it for the same reason, instead of
    // trusting the stamp it had before the edit.
    try {
        const QString read = party(Campaign(file));
        QFAIL(qPrintable(u"the altered file was trusted: "_qs + read));
    } catch (const Error &error) {
        QCOMPARE(error.kind(), Error::Kind::FileProblem);
        QVERIFY2(error.message().contains(u"standing does not match their shares"_qs),
                 qPrintable(error.message()));
    }
    {
        RawFile raw(file);
        // Taking the 5 XP back makes the file sound again, so the window's next grant is accepted:
        // 0 + 10 gives 10.
        QVERIFY(raw.exec(u"UPDATE standings SET xp = xp - 5"_qs));
    }
    window.grant(grantOf(10, {}));
    QCOMPARE(party(window), u"Aria 1 10"_qs);
    // The state the grant leaves is recorded as known, so a later opening can skip the full check.
    const std::optional<ledger::verified::Stamp> mended = ledger::verified::stampOf(file);
    QVERIFY(mended);
    QVERIFY(ledger::verified::isKnown(file, *mended));
    // Without anyone else's edit, the file a change leaves is noted as whole, as before.
    const QString clean = newFile();
    // Two changes through two separately opened campaigns, with no edit between them; the final
    // stamp is still known.
    Campaign(clean).add(u"Bram"_qs, 1);
    Campaign(clean).grant(grantOf(10, {}));
    const std::optional<ledger::verified::Stamp> changed = ledger::verified::stampOf(clean);
    QVERIFY(changed);
    QVERIFY(ledger::verified::isKnown(clean, *changed));
}

// Commits that another program leaves in a write-ahead log beside the file change what the
// file holds without changing the file itself: it is checked again, not taken as known.
void TestCampaign::commitsLeftInAWriteAheadLogAreChecked() {
    const QString file = newFile();
    Campaign(file).add(u"Aria"_qs, 1);
    RawFile raw(file);
    // Switching this connection to write-ahead logging means its later commits stay in the -wal
    // file while the connection is open.
    QCOMPARE(raw.value(u"PRAGMA journal_mode = WAL"_qs), u"wal"_qs);
    QCOMPARE(party(Campaign(file)), u"Aria 1 0"_qs);
    // Still open, the other program keeps its commit in the log.
    QVERIFY(raw.exec(u"UPDATE standings SET xp = xp + 5"_qs));
    // The -wal file holds the commit, while the main database file may be unchanged, which is
    // exactly why a stamp of the file alone must not be trusted.
    QVERIFY(QFileInfo(file + u"-wal"_qs).size() > 0);
    // The opening checks the file as seen through the log, finds the standing and the shares
    // disagree, and refuses.
    try {
        const QString read = party(Campaign(file));
        QFAIL(qPrintable(u"the altered file was trusted: "_qs + read));
    } catch (const Error &error) {
        QCOMPARE(error.kind(), Error::Kind::FileProblem);
        QVERIFY2(error.message().contains(u"standing does not match their shares"_qs),
                 qPrintable(error.message()));
    }
}

// Each row applies a change through the window or through a second Campaign and gives the party
// and the CR 1 preview that must follow.
void TestCampaign::readingsFollowEveryChange_data() {
    QTest::addColumn<ChangeSeen>("change");
    QTest::addColumn<QString>("partyAfter");
    QTest::addColumn<QString>("previewAfter");

    // From Aria 1 50 and Bram 3 3000. CR 1 is worth 300 XP to levels 1 and 3 under d20,
    // halved between two sharers; under Pathfinder it is 400 XP, halved.
    const QString unchangedParty = u"Aria 1 50, Bram 3 3000"_qs;
    // Each of the two sharers is shown 150 on top of their current total: 50 + 150 = 200, 3000 +
    // 150 = 3150.
    const QString unchangedPreview = u"Aria +150 = 200, Bram +150 = 3150"_qs;
    QTest::newRow("a grant by another program shows in the party and the preview's totals")
        << ChangeSeen([](Campaign &, Campaign &other) { other.grant(grantOf(100, {})); })
        << u"Aria 1 150, Bram 3 3100"_qs << u"Aria +150 = 300, Bram +150 = 3250"_qs;
    // With three sharers the 300 XP of CR 1 is split three ways: 100 each.
    QTest::newRow("a character who joins in another program shares the next preview")
        << ChangeSeen([](Campaign &, Campaign &other) { other.add(u"Cyn"_qs, 1); })
        << u"Aria 1 50, Bram 3 3000, Cyn 1 0"_qs
        << u"Aria +100 = 150, Bram +100 = 3100, Cyn +100 = 100"_qs;
    // With Bram gone, Aria alone takes the full 300: 50 + 300 = 350.
    QTest::newRow("a character who leaves in another program no longer shares")
        << ChangeSeen([](Campaign &, Campaign &other) { other.leave(u"Bram"_qs); })
        << u"Aria 1 50, Bram 3 3000 left"_qs << u"Aria +300 = 350"_qs;
    // Under Pathfinder a CR 1 creature is worth 400, halved to 200, while the party is unchanged
    // by a settings change.
    QTest::newRow("rules changed in another program apply to the next preview")
        << ChangeSeen([](Campaign &, Campaign &other) {
               other.changeSettings({award::Rules::Pathfinder, award::Track::Medium, false});
           })
        << unchangedParty << u"Aria +200 = 250, Bram +200 = 3200"_qs;
    // The last entry was the grant of 50 to Aria, so undoing it takes her back to 0.
    QTest::newRow("an undo in another program")
        << ChangeSeen([](Campaign &, Campaign &other) { other.undo(); })
        << u"Aria 1 0, Bram 3 3000"_qs << u"Aria +150 = 150, Bram +150 = 3150"_qs;
    QTest::newRow("an undo and a redo in another program, read in between")
        << ChangeSeen([](Campaign &window, Campaign &other) {
               other.undo();
               QCOMPARE(party(window), u"Aria 1 0, Bram 3 3000"_qs);
               other.redo();
           })
        << unchangedParty << unchangedPreview;
    // The window was already told of the change; the readings below must still show it, not wait
    // for another notification.
    QTest::newRow("a change in another program that the window has already been told of")
        << ChangeSeen([](Campaign &window, Campaign &other) {
               other.grant(grantOf(100, only({u"Bram"_qs})));
               QVERIFY(window.changedElsewhere());
           })
        << u"Aria 1 50, Bram 3 3100"_qs << u"Aria +150 = 200, Bram +150 = 3250"_qs;
    QTest::newRow("a grant in the window itself")
        << ChangeSeen([](Campaign &window, Campaign &) { window.grant(grantOf(100, {})); })
        << u"Aria 1 150, Bram 3 3100"_qs << u"Aria +150 = 300, Bram +150 = 3250"_qs;
    QTest::newRow("an undo in the window itself")
        << ChangeSeen([](Campaign &window, Campaign &) { window.undo(); })
        << u"Aria 1 0, Bram 3 3000"_qs << u"Aria +150 = 150, Bram +150 = 3150"_qs;
    QTest::newRow("an undo and a redo in the window itself, read in between")
        << ChangeSeen([](Campaign &window, Campaign &) {
               window.undo();
               QCOMPARE(previewOfCrOne(window), u"Aria +150 = 150, Bram +150 = 3150"_qs);
               window.redo();
           })
        << unchangedParty << unchangedPreview;
    QTest::newRow("rules changed in the window itself")
        << ChangeSeen([](Campaign &window, Campaign &) {
               window.changeSettings({award::Rules::Pathfinder, award::Track::Medium, false});
           })
        << unchangedParty << u"Aria +200 = 250, Bram +200 = 3200"_qs;
    // Ten XP from each side gives 70 and 3020; the window's own reading in between must not hide
    // the change made later elsewhere.
    QTest::newRow("one change here and one elsewhere, each read after")
        << ChangeSeen([](Campaign &window, Campaign &other) {
               window.grant(grantOf(10, {}));
               QCOMPARE(party(window), u"Aria 1 60, Bram 3 3010"_qs);
               other.grant(grantOf(10, {}));
           })
        << u"Aria 1 70, Bram 3 3020"_qs << u"Aria +150 = 220, Bram +150 = 3170"_qs;
    // The undo marks its entry and writes its own before reading back an entry whose time
    // another program spoilt, in a state noted as whole as a check that missed it would leave
    // it: the whole change is rolled back, and nothing of it is shown.
    QTest::newRow("an undo that fails after writing leaves the readings as they were")
        << ChangeSeen([](Campaign &window, Campaign &) {
               // Entry 3, the grant of 50, gets a time the ledger would never write, and the
               // spoilt state is recorded as known so no check catches it before the undo.
               QVERIFY(RawFile(window.path())
                           .exec(u"UPDATE entries SET time = 'not a time' WHERE number = 3"_qs));
               const std::optional<ledger::verified::Stamp> spoilt =
                   ledger::verified::stampOf(window.path());
               QVERIFY(spoilt);
               ledger::verified::remember(window.path(), *spoilt);
               QCOMPARE(party(window), u"Aria 1 50, Bram 3 3000"_qs);
               // The undo fails while reading back entry 3; the test expects everything it wrote
               // to be rolled back, so the readings afterwards are the unchanged ones.
               try {
                   window.undo();
                   QFAIL("an undo read back an entry the ledger never writes");
               } catch (const Error &error) {
                   QCOMPARE(error.kind(), Error::Kind::FileProblem);
               }
           })
        << unchangedParty << unchangedPreview;
    // A refused grant must not leave the window with a stale reading; the 10 XP given to Aria
    // elsewhere shows up next.
    QTest::newRow("a change refused as bad input, then a change elsewhere")
        << ChangeSeen([](Campaign &window, Campaign &other) {
               QVERIFY_THROWS_EXCEPTION(Error, window.grant(grantOf(10, only({u"Nobody"_qs}))));
               other.grant(grantOf(10, only({u"Aria"_qs})));
           })
        << u"Aria 1 60, Bram 3 3000"_qs << u"Aria +150 = 210, Bram +150 = 3150"_qs;
}

// The window reads the party and a preview over and over; whatever changed the file in
// between, by whom, must show in the next reading, and nothing that was rolled back.
void TestCampaign::readingsFollowEveryChange() {
    QFETCH(ChangeSeen, change);
    QFETCH(QString, partyAfter);
    QFETCH(QString, previewAfter);

    const QString file = newFile();
    Campaign window(file);
    window.add(u"Aria"_qs, 1);
    window.add(u"Bram"_qs, 3);
    // The fifty XP give Aria a distinct total, so the preview totals show which reading is
    // current.
    window.grant(grantOf(50, only({u"Aria"_qs})));
    Campaign other(file, Campaign::Missing::Refuse);
    QCOMPARE(party(window), u"Aria 1 50, Bram 3 3000"_qs);
    QCOMPARE(previewOfCrOne(window), u"Aria +150 = 200, Bram +150 = 3150"_qs);
    change(window, other);
    // QCOMPARE inside the change's lambda only returns from the lambda, so a failure there is
    // checked here to stop before the final comparisons.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(party(window), partyAfter);
    QCOMPARE(previewOfCrOne(window), previewAfter);
    // The party is read again after the preview to show that the preview's reading did not change
    // it.
    QCOMPARE(party(window), partyAfter);
    // The other program, reading its own way, agrees.
    QCOMPARE(party(other), partyAfter);
}

void TestCampaign::lockedLongerThanTheWait() {
    const QString file = newFile();
    Campaign campaign(file);
    // The party is read before the lock so the campaign already holds a reading that the failed
    // change must not spoil.
    campaign.add(u"Aria"_qs, 1);
    // A reading made before the change that fails.
    QCOMPARE(party(campaign), u"Aria 1 0"_qs);
    {
        // Another program holds the file for longer than the ledger waits (10 seconds).
        RawFile other(file);
        // BEGIN EXCLUSIVE keeps every other connection out until the COMMIT.
        QVERIFY(other.exec(u"BEGIN EXCLUSIVE"_qs));
        QElapsedTimer waited;
        waited.start();
        try {
            campaign.grant(grantOf(5, {}));
            QFAIL("a change went into a locked file");
        } catch (const Error &error) {
            QCOMPARE(error.kind(), Error::Kind::FileProblem);
            QVERIFY2(error.message().startsWith(file + u": still in use by another program"_qs),
                     qPrintable(error.message()));
        }
        // The check requires a wait of at least 5 seconds, half of the stated wait, leaving margin
        // for timer differences between machines.
        QVERIFY(waited.elapsed() >= 5000);
        QVERIFY(other.exec(u"COMMIT"_qs));
    }
    // After the failure the campaign still reads the old party, and once the lock is gone the same
    // grant succeeds.
    QCOMPARE(party(campaign), u"Aria 1 0"_qs);
    campaign.grant(grantOf(5, {}));
    QCOMPARE(party(campaign), u"Aria 1 5"_qs);
}

// Builds a log with quotes, commas and Markdown's special characters in names and notes, an undone
// grant, a d20 award and a Pathfinder award, then checks the CSV, JSON and Markdown exports
// against it.
void TestCampaign::exports() {
    Campaign campaign(newFile());
    campaign.add(u"Aria \"the Bold\", Jr"_qs, 1);
    campaign.add(u"Bram|*x*"_qs, 2);
    campaign.grant(grantOf(5, {}, false, u"line, with a comma"_qs));
    // Undoing the grant leaves it in the log, marked undone, followed by the undo's own entry.
    campaign.undo();
    campaign.award(awardOf(3, 2));
    // Only the rules are named; the track and one-level setting follow Pathfinder's own defaults.
    campaign.changeSettings({award::Rules::Pathfinder, {}, {}});
    campaign.award(awardOf(12, 2));
    campaign.rename(u"Bram|*x*"_qs, u"Bran"_qs);

    // Each share beside the character's id and name now; what an award was for with it.
    const QString csv = campaign.exported(ledger::ExportFormat::Csv);
    // Thirteen parts: the header, one row per share and one per entry without shares (the undo and
    // the settings change) make eleven data rows, and the CRLF after the last row leaves an empty
    // part.
    const QStringList rows = csv.split(u"\r\n"_qs);
    QCOMPARE(rows.size(), 13);
    QCOMPARE(rows.at(0),
             u"number,time,kind,note,undone,fought,id,name,current_name,level,xp,withheld"_qs);
    // The name holds quotes and a comma, so the field is wrapped in quotes with each inner quote
    // doubled.
    QVERIFY2(
        rows.at(1).endsWith(u",add,\"Aria \"\"the Bold\"\", Jr joins at level 1\",no,,1,"
                            "\"Aria \"\"the Bold\"\", Jr\",\"Aria \"\"the Bold\"\", Jr\",1,0,0"_qs),
        qPrintable(rows.at(1)));
    // Row 4 is Bram's share of the undone grant: his name then, his current name beside it, and
    // "yes" in the undone column.
    QVERIFY2(rows.at(4).endsWith(u",grant,\"line, with a comma\",yes,,2,Bram|*x*,Bran,2,5,0"_qs),
             qPrintable(rows.at(4)));
    QVERIFY2(rows.at(5).contains(u",undo,undid entry 3 (grant),no,,,,,,,"_qs),
             qPrintable(rows.at(5)));
    // Two CR 3 creatures under d20 give EL 5, the CR plus 2.
    QVERIFY2(rows.at(7).contains(u",award,,no,\"2 × CR 3, EL 5\",2,Bram|*x*,Bran,2,"_qs),
             qPrintable(rows.at(7)));
    // Two CR 12 creatures under Pathfinder make an encounter of CR 14.
    QVERIFY2(
        rows.at(10).contains(u",award,,no,\"2 × CR 12, CR 14 encounter\",2,Bram|*x*,Bran,2,"_qs),
        qPrintable(rows.at(10)));
    QVERIFY2(rows.at(11).endsWith(u",rename,Bram|*x* is now Bran,no,,2,Bran,Bran,2,0,0"_qs),
             qPrintable(rows.at(11)));
    // The last part is empty because the export ends with a CRLF.
    QCOMPARE(rows.at(12), QString());

    const QJsonObject json =
        QJsonDocument::fromJson(campaign.exported(ledger::ExportFormat::Json).toUtf8()).object();
    // QJsonObject keeps keys sorted, so the list is alphabetical whatever order they were written
    // in.
    QCOMPARE(json.keys(), (QStringList{u"characters"_qs, u"entries"_qs, u"settings"_qs}));
    QCOMPARE(json.value(u"settings").toObject(), (QJsonObject{{u"rules"_qs, u"pathfinder"_qs},
                                                              {u"track"_qs, u"medium"_qs},
                                                              {u"one_level_at_a_time"_qs, false}}));
    const QJsonObject bran = json.value(u"characters").toArray().at(1).toObject();
    QCOMPARE(bran.keys(),
             (QStringList{u"id"_qs, u"in_party"_qs, u"level"_qs, u"name"_qs, u"next_level_xp"_qs,
                          u"ready"_qs, u"to_next_level"_qs, u"xp"_qs}));
    QCOMPARE(bran.value(u"id").toInt(), 2);
    QCOMPARE(bran.value(u"name").toString(), u"Bran"_qs);
    // Eight entries: two joinings, the grant, the undo, two awards, the settings change and the
    // rename.
    const QJsonArray entries = json.value(u"entries").toArray();
    QCOMPARE(entries.size(), 8);
    // Index 2 is entry 3, the grant; the share at index 1 is Bram's with his name at the time, and
    // a grant has no groups.
    const QJsonObject grant = entries.at(2).toObject();
    QCOMPARE(grant.value(u"number").toInt(), 3);
    QCOMPARE(grant.value(u"kind").toString(), u"grant"_qs);
    QVERIFY(grant.value(u"undone").toBool());
    QVERIFY(grant.value(u"time").toString().endsWith(u'Z'));
    QVERIFY(!grant.contains(u"groups"));
    QCOMPARE(grant.value(u"shares").toArray().at(1).toObject(),
             (QJsonObject{{u"id"_qs, 2},
                          {u"name"_qs, u"Bram|*x*"_qs},
                          {u"level"_qs, 2},
                          {u"xp"_qs, 5},
                          {u"withheld"_qs, 0}}));
    // Index 4 is entry 5, the d20 award, with an Encounter Level and no encounter CR; index 6 is
    // entry 7, the Pathfinder award, which has the reverse.
    const QJsonObject d20 = entries.at(4).toObject();
    QCOMPARE(d20.value(u"rules").toString(), u"d20"_qs);
    QCOMPARE(d20.value(u"groups").toArray(),
             (QJsonArray{QJsonObject{{u"cr"_qs, u"3"_qs}, {u"count"_qs, 2}}}));
    QCOMPARE(d20.value(u"encounter_level").toInt(), 5);
    QVERIFY(!d20.contains(u"encounter_cr"));
    const QJsonObject pathfinder = entries.at(6).toObject();
    QCOMPARE(pathfinder.value(u"rules").toString(), u"pathfinder"_qs);
    QCOMPARE(pathfinder.value(u"groups").toArray(),
             (QJsonArray{QJsonObject{{u"cr"_qs, u"12"_qs}, {u"count"_qs, 2}}}));
    QCOMPARE(pathfinder.value(u"encounter_cr").toString(), u"14"_qs);
    QVERIFY(!pathfinder.contains(u"encounter_level"));

    const QString markdown = campaign.exported(ledger::ExportFormat::Markdown);
    QVERIFY(markdown.startsWith(
        u"## Party\n\n| Name | Level | XP | Next level | Needed | Status |\n"_qs));
    QVERIFY2(markdown.contains(u"\n| Bran | 2 | "_qs), qPrintable(markdown));
    QVERIFY(markdown.contains(u"\n## Log\n"_qs));
    QVERIFY(markdown.contains(u"| Kind | Note | Fought | Shares |"_qs));
    QVERIFY(markdown.contains(u"~~grant~~ (undone)"_qs));
    QVERIFY2(markdown.contains(u"| award |  | 2 × CR 3, EL 5 | Aria"_qs), qPrintable(markdown));
    // Markdown escapes the pipe and the asterisks, so Bram's old name cannot break the table.
    QVERIFY2(markdown.contains(u"Bram\\|\\*x\\* (level 2): 5 XP"_qs), qPrintable(markdown));
}

void TestCampaign::notesOverSeveralLines() {
    Campaign campaign(newFile());
    campaign.add(u"Aria"_qs, 1);
    campaign.grant(grantOf(5, {}, false, u"the ford\r\nthe ogre\tasleep"_qs));
    // The CRLF in the note is stored as a plain line break, and the tab is kept.
    QCOMPARE(campaign.entries(1, 1).value(0).note, u"the ford\nthe ogre\tasleep"_qs);
    QVERIFY2(campaign.exported(ledger::ExportFormat::Csv)
                 .contains(u",grant,\"the ford\nthe ogre\tasleep\",no,,1,Aria,Aria,"_qs),
             qPrintable(campaign.exported(ledger::ExportFormat::Csv)));
    const QString markdown = campaign.exported(ledger::ExportFormat::Markdown);
    // In a Markdown cell the line break becomes <br> and the tab a space, so the table row stays
    // on one line.
    QVERIFY2(markdown.contains(u"| grant | the ford<br>the ogre asleep |  | Aria"_qs),
             qPrintable(markdown));
    // A terminal escape and U+2028, the line separator, are refused in a new note.
    QCOMPARE(given([&] { return campaign.grant(grantOf(5, {}, false, u"red\x1b[31m"_qs)); }),
             u"bad input"_qs);
    QCOMPARE(given([&] { return campaign.grant(grantOf(5, {}, false, u"a\u2028b"_qs)); }),
             u"bad input"_qs);
    // Invisible formatting that an earlier version let into a note is the campaign's own.
    QVERIFY(
        RawFile(campaign.path())
            .exec(u"UPDATE entries SET note = 'paid' || char(8238) || 'evil' WHERE number = 2"_qs));
    // A note edited into the file this way still passes a full check, and is read back as it is
    // stored.
    QCOMPARE(partyOfAFreshCopy(campaign.path()), u"Aria 1 5"_qs);
    QCOMPARE(Campaign(campaign.path()).entries(1, 1).value(0).note, u"paid\u202eevil"_qs);
}

// Each row is a note and either the same note as stored or "bad input".
void TestCampaign::hiddenTextInNotes_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("stored");

    QTest::newRow("a change of writing direction")
        << u"paid in full\u202e!lla"_qs << u"bad input"_qs;
    QTest::newRow("a zero-width space") << u"the\u200bford"_qs << u"bad input"_qs;
    QTest::newRow("a byte-order mark before the note") << u"\ufeffthe ford"_qs << u"bad input"_qs;
    QTest::newRow("a byte-order mark after the note") << u"the ford\ufeff"_qs << u"bad input"_qs;
    QTest::newRow("a soft hyphen") << u"fire\u00adball"_qs << u"bad input"_qs;
    QTest::newRow("a terminal escape, as before") << u"red\x1b[31m"_qs << u"bad input"_qs;
    QTest::newRow("an emoji joined by a zero-width joiner is kept")
        << u"\U0001f469\u200d\U0001f680 saved us"_qs << u"\U0001f469\u200d\U0001f680 saved us"_qs;
    QTest::newRow("accents and other scripts are kept")
        << u"Ærin's \u6625 feast"_qs << u"Ærin's \u6625 feast"_qs;
}

// What would hide text or turn it around is refused in a note, as in a name; the two joiners
// that scripts and emoji need are kept. Awards and grants alike, previewed or given.
void TestCampaign::hiddenTextInNotes() {
    QFETCH(QString, note);
    QFETCH(QString, stored);
    const QString file = newFile();
    Campaign campaign(file);
    campaign.add(u"Aria"_qs, 1);
    const QByteArray before = digestOf(file);
    ledger::AwardRequest award = awardOf(1, 1);
    award.note = note;
    const ledger::GrantRequest grant = grantOf(5, {}, false, note);
    // Preview and give both kinds; on refusal each of the four must be refused and the file left
    // as it was.
    const QList<std::function<ledger::Outcome()>> changes{
        [&] { return campaign.previewAward(award); },
        [&] { return campaign.previewGrant(grant); },
        [&] { return campaign.award(award); },
        [&] { return campaign.grant(grant); },
    };
    if (stored == u"bad input") {
        for (const auto &change : changes)
            QCOMPARE(given(change), stored);
        QCOMPARE(digestOf(file), before);
        return;
    }
    // Accepted notes come back unchanged in both new entries: the award as entry 2 and the grant
    // as entry 3, which offset 1 with count 2 reads.
    for (const auto &change : changes)
        QVERIFY(given(change) != u"bad input");
    const QList<ledger::Entry> log = campaign.entries(1, 2);
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.at(0).note, stored);
    QCOMPARE(log.at(1).note, stored);
}

void TestCampaign::pathfinderFromMidway() {
    Campaign campaign(newFile());
    // Four characters start at level 9 with its starting XP, 36000 under d20, next level at 45000.
    for (const QString &name : {u"Aria"_qs, u"Bram"_qs, u"Cyn"_qs, u"Dov"_qs})
        campaign.add(name, 9);
    QCOMPARE(campaign.characters().first().nextLevelXp, std::optional<qint64>(45000));
    // d20: level 9 against CR 5 is 675 for the party, 168 each.
    QCOMPARE(given([&] { return campaign.award(awardOf(5, 1)); }),
             u"Aria 168, Bram 168, Cyn 168, Dov 168"_qs);
    // Switching to Pathfinder turns one level at a time off, as its own default.
    campaign.changeSettings({award::Rules::Pathfinder, {}, {}});
    QCOMPARE(campaign.settings().oneLevelAtATime, false);
    // Medium track: level 10 at 105000.
    QCOMPARE(campaign.characters().first().nextLevelXp, std::optional<qint64>(105000));
    // Two creatures of CR 12, 19200 each: 38400 for four characters.
    const ledger::Outcome outcome = campaign.award(awardOf(12, 2));
    // The award of 38400 for four characters gives 9600 each, with the encounter rated CR 14 and
    // no Encounter Level.
    QCOMPARE(outcome.shares.first().xp, qint64(9600));
    QCOMPARE(outcome.encounterChallengeRating, std::optional(award::ChallengeRating{14, 1}));
    QVERIFY(!outcome.encounterLevel);
    // CR 26 is beyond Pathfinder's table, and CR 1/10 is a d20 fraction Pathfinder lacks, so both
    // are refused.
    QCOMPARE(given([&] { return campaign.award(awardOf(26, 1)); }), u"bad input"_qs);
    ledger::AwardRequest tenth{{{{1, 10}, 1}}, {}, {}, {}, {}};
    QCOMPARE(given([&] { return campaign.award(tenth); }), u"bad input"_qs);
    // Story award: average party level 9, a CR 9 creature is worth 6400; twice that, divided.
    ledger::GrantRequest story = grantOf(0, {}, false, u"the quest"_qs);
    story.story = true;
    // A story award needs no XP in the request; it is worked out from the party's average level.
    QCOMPARE(given([&] { return campaign.grant(story); }),
             u"Aria 3200, Bram 3200, Cyn 3200, Dov 3200"_qs);
    // Entry 5, the d20 award, keeps its 168 after the change of rules.
    QCOMPARE(campaign.entries(4, 1).value(0).shares.first().xp, qint64(168));
    // 36000 + 168 + 9600 + 3200 gives 48968 for each.
    QCOMPARE(party(campaign), u"Aria 9 48968, Bram 9 48968, Cyn 9 48968, Dov 9 48968"_qs);
    // Changing only the track keeps every total and moves the next level to 71000.
    campaign.changeSettings({award::Rules::Pathfinder, award::Track::Fast, false});
    QCOMPARE(party(campaign), u"Aria 9 48968, Bram 9 48968, Cyn 9 48968, Dov 9 48968"_qs);
    QCOMPARE(campaign.characters().first().nextLevelXp, std::optional<qint64>(71000));
    // The two undos take back the track change and the story award: 48968 - 3200 = 45768, with
    // Pathfinder's medium track.
    campaign.undo();
    campaign.undo();
    QCOMPARE(campaign.settings().rules, award::Rules::Pathfinder);
    QCOMPARE(party(campaign), u"Aria 9 45768, Bram 9 45768, Cyn 9 45768, Dov 9 45768"_qs);
}

// Each row gives the rules, the groups of one award in the order given, and the one line
// foughtText must make of the stored entry.
void TestCampaign::whatWasFought_data() {
    QTest::addColumn<award::Rules>("rules");
    QTest::addColumn<QList<award::Group>>("groups");
    QTest::addColumn<QString>("fought");

    const auto d20 = award::Rules::D20;
    const auto pathfinder = award::Rules::Pathfinder;
    // Two creatures of one CR are an Encounter Level of that CR + 2; four of CR 1/2 are
    // worth one of CR 2, so with two of CR 3 the EL is 6, as the README's goblins show.
    QTest::newRow("d20, one group")
        << d20 << QList<award::Group>{{{5, 1}, 2}} << u"d20: 5x2, EL 7"_qs;
    QTest::newRow("d20, two groups in the order given")
        << d20 << QList<award::Group>{{{3, 1}, 2}, {{1, 2}, 4}} << u"d20: 3x2 1/2x4, EL 6"_qs;
    // A single CR 1/10 creature is below any Encounter Level, so the entry keeps its groups with
    // "no rating".
    QTest::newRow("d20, too weak for any Encounter Level")
        << d20 << QList<award::Group>{{{1, 10}, 1}} << u"d20: 1/10x1, no rating"_qs;
    // 38,400 Total XP is CR 14's.
    QTest::newRow("Pathfinder, the encounter's CR")
        << pathfinder << QList<award::Group>{{{12, 1}, 2}} << u"pathfinder: 12x2, CR 14"_qs;
    // 3 x 200 + 50 = 650 Total XP: CR 2 is worth 600, CR 3 800.
    QTest::newRow("Pathfinder, fractions")
        << pathfinder << QList<award::Group>{{{1, 2}, 3}, {{1, 8}, 1}}
        << u"pathfinder: 1/2x3 1/8x1, CR 2"_qs;
}

// An award entry keeps what was fought, read back as it was given, undone or not, and by a
// first opening that checks every row.
void TestCampaign::whatWasFought() {
    // Aria and Bram at level 9 receive one award with the row's groups and rules, then the stored
    // record is read back as given, after a later grant, after both are undone, and from a fresh
    // copy.
    QFETCH(award::Rules, rules);
    QFETCH(QList<award::Group>, groups);
    QFETCH(QString, fought);
    const QString file = newFile();
    Campaign campaign(file);
    campaign.add(u"Aria"_qs, 9);
    campaign.add(u"Bram"_qs, 9);
    if (rules == award::Rules::Pathfinder)
        campaign.changeSettings({rules, {}, {}});
    const ledger::Outcome outcome = campaign.award({groups, {}, u"the ford"_qs, {}, {}});
    // entries takes an offset from 0, so entry n is at offset n - 1.
    const auto entry = [](const Campaign &read, qint64 number) {
        return read.entries(number - 1, 1).value(0);
    };
    QCOMPARE(foughtText(entry(campaign, outcome.number)), fought);
    // No creature was named in the request, so the stored name is empty.
    QCOMPARE(entry(campaign, outcome.number).groups.first().name, QString());
    // A grant, a joining and a change of settings were for nothing fought.
    QCOMPARE(foughtText(entry(campaign, 1)), u"nothing kept"_qs);
    campaign.grant(grantOf(10, {}));
    QCOMPARE(foughtText(entry(campaign, outcome.number + 1)), u"nothing kept"_qs);
    // The two undos take back the grant and then the award; the undone award still keeps what was
    // fought.
    campaign.undo();
    campaign.undo();
    QVERIFY(entry(campaign, outcome.number).undone);
    QCOMPARE(foughtText(entry(campaign, outcome.number)), fought);
    const QString copy = file + u".copy"_qs;
    QVERIFY(QFile::copy(file, copy));
    QCOMPARE(foughtText(entry(Campaign(copy, Campaign::Missing::Refuse), outcome.number)), fought);
}

void TestCampaign::whatWasFoughtAcrossVersions_data() {
    QTest::addColumn<MakeFile>("make");
    QTest::addColumn<qint64>("olderAward");

    // Builds the same three entries (Aria, Bram, and an award at entry 3) with the current code
    // and then takes the file back to the older version given.
    const auto madeThen = [](const std::function<void(const QString &)> &takeBack) {
        return MakeFile([takeBack](const QString &file) {
            {
                Campaign campaign(file);
                campaign.add(u"Aria"_qs, 3);
                campaign.add(u"Bram"_qs, 3);
                campaign.award(awardOf(5, 1));
            }
            takeBack(file);
        });
    };
    // In the first-version fixture entry 3 is also an award, so every row reads the same entry
    // number.
    QTest::newRow("first version") << MakeFile([](const QString &file) {
        QVERIFY(QFile::copy(QStringLiteral(FIRST_VERSION_FIXTURE), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    }) << qint64(3);
    QTest::newRow("second version") << madeThen(makeSecondVersion) << qint64(3);
    QTest::newRow("third version") << madeThen(makeThirdVersion) << qint64(3);
}

// An older file reads its awards without what they were for; its first change takes it to
// the version that keeps it, and from then on each award keeps it.
void TestCampaign::whatWasFoughtAcrossVersions() {
    QFETCH(MakeFile, make);
    QFETCH(qint64, olderAward);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"old.brackenfold"_qs);
    make(file);
    // An older file is read without being upgraded; its award comes back with nothing kept, not an
    // error.
    Campaign campaign(file);
    const ledger::Entry older = campaign.entries(olderAward - 1, 1).value(0);
    QCOMPARE(older.kind, ledger::EntryKind::Award);
    QCOMPARE(foughtText(older), u"nothing kept"_qs);
    // This award upgrades the file; two CR 1 creatures under d20 make EL 3.
    const qint64 number = campaign.award(awardOf(1, 2)).number;
    QCOMPARE(RawFile(file).value(u"PRAGMA user_version"_qs), currentVersion);
    QCOMPARE(foughtText(campaign.entries(number - 1, 1).value(0)), u"d20: 1x2, EL 3"_qs);
    // The older award stays without a record after the upgrade; the upgrade does not make one up.
    QCOMPARE(foughtText(campaign.entries(olderAward - 1, 1).value(0)), u"nothing kept"_qs);
    const QString copy = file + u".copy"_qs;
    QVERIFY(QFile::copy(file, copy));
    const Campaign fresh(copy, Campaign::Missing::Refuse);
    QCOMPARE(foughtText(fresh.entries(number - 1, 1).value(0)), u"d20: 1x2, EL 3"_qs);
    QCOMPARE(foughtText(fresh.entries(olderAward - 1, 1).value(0)), u"nothing kept"_qs);
}

// A campaign open on an older file while another program upgrades it takes the file as it
// finds it at its next change, even when that change is refused.
void TestCampaign::changesAfterAnotherProgramUpgradedTheFile() {
    const QString file = newFile();
    // The campaign is created with the current code and taken back to the third version.
    Campaign(file).add(u"Aria"_qs, 1);
    makeThirdVersion(file);
    Campaign window(file);
    QCOMPARE(party(window), u"Aria 1 0"_qs);
    // This separate change upgrades the file while `window` is still open on it.
    Campaign(file).grant(grantOf(10, {}));
    QCOMPARE(RawFile(file).value(u"PRAGMA user_version"_qs), currentVersion);
    // A change refused as bad input still reads the upgraded file, and the award after it is kept
    // with its record.
    QCOMPARE(given([&] { return window.levelUp(u"Nobody"_qs); }), u"bad input"_qs);
    const qint64 number = window.award(awardOf(1, 1)).number;
    QCOMPARE(foughtText(window.entries(number - 1, 1).value(0)), u"d20: 1x1, EL 1"_qs);
    // Aria's 10 from the grant plus 300 for one CR 1 creature at level 1 gives 310.
    QCOMPARE(partyOfAFreshCopy(file), u"Aria 1 310"_qs);
}

void TestCampaign::alteredRecordsOfWhatWasFought_data() {
    QTest::addColumn<QString>("sql");

    // Entry 3 is a d20 award of 5x2 and 1/2x4, entry 4 turns to Pathfinder, entry 5 is a
    // Pathfinder award of 12x1.
    QTest::newRow("a CR the rules do not know")
        << u"UPDATE fought SET challenge_rating = '21' WHERE entry = 3 AND position = 0"_qs;
    QTest::newRow("a d20 CR in a Pathfinder award")
        << u"UPDATE fought SET challenge_rating = '1/10' WHERE entry = 5"_qs;
    QTest::newRow("a CR written another way than the ledger writes it")
        << u"UPDATE fought SET challenge_rating = '05' WHERE entry = 3 AND position = 0"_qs;
    QTest::newRow("a CR stored as bytes")
        << u"UPDATE fought SET challenge_rating = x'35' WHERE entry = 3 AND position = 0"_qs;
    QTest::newRow("a group of no creatures")
        << u"UPDATE fought SET creatures = 0 WHERE entry = 3 AND position = 1"_qs;
    QTest::newRow("a group of more creatures than a group holds")
        << u"UPDATE fought SET creatures = 26 WHERE entry = 3 AND position = 1"_qs;
    QTest::newRow("a creature's name with a terminal escape")
        << u"UPDATE fought SET name = char(27) || '[2J' WHERE entry = 5"_qs;
    QTest::newRow("a creature's name with spaces around it")
        << u"UPDATE fought SET name = ' Goblin' WHERE entry = 5"_qs;
    QTest::newRow("a gap between the groups")
        << u"UPDATE fought SET position = 5 WHERE entry = 3 AND position = 1"_qs;
    QTest::newRow("groups of an entry that is not an award")
        << u"INSERT INTO encounters VALUES (2, 'd20', 1, NULL); "
           "INSERT INTO fought VALUES (2, 0, '1', 1, '')"_qs;
    QTest::newRow("an award's record without any group")
        << u"DELETE FROM fought WHERE entry = 3"_qs;
    QTest::newRow("groups without their award's record")
        << u"DELETE FROM encounters WHERE entry = 3"_qs;
    QTest::newRow("rules the program does not know")
        << u"UPDATE encounters SET rules = 'gurps' WHERE entry = 3"_qs;
    QTest::newRow("an Encounter Level under Pathfinder")
        << u"UPDATE encounters SET encounter_level = 14 WHERE entry = 5"_qs;
    QTest::newRow("an encounter's CR under d20")
        << u"UPDATE encounters SET encounter_challenge_rating = '7' WHERE entry = 3"_qs;
    QTest::newRow("an Encounter Level of 0")
        << u"UPDATE encounters SET encounter_level = 0 WHERE entry = 3"_qs;
    QTest::newRow("an Encounter Level that is text")
        << u"UPDATE encounters SET encounter_level = 'seven' WHERE entry = 3"_qs;
    QTest::newRow("a Pathfinder award without its encounter's CR")
        << u"UPDATE encounters SET encounter_challenge_rating = NULL WHERE entry = 5"_qs;
}

// The record of what was fought is held to the ledger's rules like every other row: the log
// refuses it, and so does every change and every opening, the file left as it was. The
// party does not read it.
void TestCampaign::alteredRecordsOfWhatWasFought() {
    // The fixture keeps a d20 award of 5x2 and 1/2x4 as entry 3, turns to Pathfinder as entry 4,
    // and keeps a Pathfinder award of 12x1 as entry 5.
    QFETCH(QString, sql);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"edited.brackenfold"_qs);
    // Any other error is returned as its message; only the ledger's "damaged or altered" file
    // problem counts as a refusal.
    const auto refused = [&](const std::function<void()> &use) -> QString {
        try {
            use();
            return QStringLiteral("used");
        } catch (const Error &error) {
            if (error.kind() != Error::Kind::FileProblem ||
                !error.message().startsWith(file + u": damaged or altered by another program ("_qs))
                return error.message();
            return QStringLiteral("refused");
        }
    };
    {
        Campaign made(file);
        made.add(u"Aria"_qs, 3);
        made.add(u"Bram"_qs, 3);
        made.award({{{{5, 1}, 2}, {{1, 2}, 4}}, {}, u"the ford"_qs, {}, {}});
        made.changeSettings({award::Rules::Pathfinder, {}, {}});
        made.award(awardOf(12, 1));
    }
    Campaign open(file);
    // One CR 12 creature alone is an encounter of CR 12; this reading, taken before the edit,
    // shows the open campaign read the record while it was sound.
    QCOMPARE(foughtText(open.entries(4, 1).value(0)), u"pathfinder: 12x1, CR 12"_qs);
    {
        RawFile raw(file);
        for (const QString &statement : sql.split(u"; "_qs))
            QVERIFY2(raw.exec(statement), qPrintable(statement));
    }
    const QByteArray before = digestOf(file);
    // The party does not read the record of what was fought, so it is still served while the log,
    // the export, every change and every opening refuse.
    QCOMPARE(refused([&] { open.characters(); }), u"used"_qs);
    QCOMPARE(refused([&] { open.entries(0, 100); }), u"refused"_qs);
    QCOMPARE(refused([&] { open.exported(ledger::ExportFormat::Json); }), u"refused"_qs);
    QCOMPARE(refused([&] { open.award(awardOf(1, 1)); }), u"refused"_qs);
    QCOMPARE(refused([&] { open.grant(grantOf(1, {})); }), u"refused"_qs);
    QCOMPARE(refused([&] { Campaign(file, Campaign::Missing::Refuse); }), u"refused"_qs);
    QCOMPARE(digestOf(file), before);
}

// A plan is the game master's: keeping it and taking it away are no entries of the log. The
// award made for it is, with the plan's groups and their creatures' names, and it stands as
// long as that award does. Shares worked by hand from the award table at level 3: CR 1 300,
// so CR 1/3 100, and CR 2 600; four goblins and a CR 2 are EL 4.
void TestCampaign::plansKeptAndFought() {
    using award::planner::Difficulty;
    const QString file = newFile();
    Campaign campaign(file);
    campaign.add(u"Aria"_qs, 3);
    campaign.add(u"Bram"_qs, 3);
    const qint64 entries = campaign.entryCount();
    // The name is trimmed, and the difficulty and note are kept with the plan.
    const ledger::Plan kept =
        campaign.addPlan(planOf(u" Ambush "_qs, {{{{1, 3}, 4}, u"Goblin"_qs}, {{{2, 1}, 1}, {}}},
                                Difficulty::VeryDifficult, u"at the ford"_qs));
    QCOMPARE(kept.name, u"Ambush"_qs);
    campaign.addPlan(planOf(u"Bridge"_qs, {{{{5, 1}, 1}, u"Troll"_qs}}));
    // Keeping plans adds no entries to the log.
    QCOMPARE(campaign.entryCount(), entries);
    QCOMPARE(plansText(campaign), u"Ambush d20 very-difficult [1/3x4 Goblin, 2x1] at the ford, "
                                  "open; Bridge d20 challenging [5x1 Troll], open"_qs);

    // A plan is found by name regardless of case. With four CR 1/3 goblins at 100 each and a CR 2
    // at 600, 1000 is split between two: 3500 each.
    const qint64 fought = campaign.award(awardForPlan(u"ambush"_qs)).number;
    QCOMPARE(party(campaign), u"Aria 3 3500, Bram 3 3500"_qs);
    const ledger::Entry entry = campaign.entries(fought - 1, 1).value(0);
    // The entry's note is the plan's name as stored, and the groups keep the creatures' names.
    QCOMPARE(entry.note, u"Ambush"_qs);
    QCOMPARE(foughtText(entry), u"d20: 1/3x4 Goblin 2x1, EL 4"_qs);
    QVERIFY(plansText(campaign).startsWith(QStringLiteral("Ambush d20 very-difficult [1/3x4 "
                                                          "Goblin, 2x1] at the ford, fought %1;")
                                               .arg(fought)));
    // A plan already fought is refused for a second award.
    QCOMPARE(given([&] { return campaign.award(awardForPlan(u"Ambush"_qs)); }), u"bad input"_qs);

    // Undoing the award reopens the plan and redo marks it fought again with the same entry
    // number.
    campaign.undo();
    QVERIFY(plansText(campaign).contains(u"at the ford, open;"_qs));
    campaign.redo();
    QVERIFY(plansText(campaign).contains(QStringLiteral("at the ford, fought %1;").arg(fought)));
    campaign.undo();
    // Fought again without Bram, Aria alone takes the full 1000.
    const qint64 again = campaign.award(awardForPlan(u"Ambush"_qs, without({u"Bram"_qs}))).number;
    QCOMPARE(party(campaign), u"Aria 3 4000, Bram 3 3000"_qs);
    QVERIFY(plansText(campaign).contains(QStringLiteral("at the ford, fought %1;").arg(again)));

    // Fought, it stays as it was; another name's plan changes in its place, its own name
    // kept in another case, and no other plan's name taken.
    ledger::PlanRequest change = planOf(u"Ambush at night"_qs, {{{{3, 1}, 2}, u"Ogre"_qs}});
    change.replacing = u"ambush"_qs;
    // A fought plan cannot be replaced.
    QCOMPARE(given([&] {
                 campaign.addPlan(change);
                 return ledger::Outcome();
             }),
             u"bad input"_qs);
    change.replacing = u"bridge"_qs;
    change.name = u"AMBUSH"_qs;
    // Bridge cannot take Ambush's name, whatever the case.
    QCOMPARE(given([&] {
                 campaign.addPlan(change);
                 return ledger::Outcome();
             }),
             u"bad input"_qs);
    change.name = u"BRIDGE"_qs;
    change.note = u"moved"_qs;
    // Renaming Bridge to BRIDGE is allowed because the name is its own.
    campaign.addPlan(change);
    QVERIFY2(plansText(campaign).endsWith(u"; BRIDGE d20 challenging [3x2 Ogre] moved, open"_qs),
             qPrintable(plansText(campaign)));
    // Five entries since the start: the award, its undo, the redo, the undo, and the second award;
    // the plan changes wrote none.
    QCOMPARE(campaign.entryCount(), entries + 5);
    change.replacing = u"bridge"_qs;
    change.name = u"Bridge"_qs;
    change.note.clear();
    change.groups = {{{{5, 1}, 1}, u"Troll"_qs}};
    campaign.addPlan(change);

    // Removal matches regardless of case and returns the plan with its stored name; the award it
    // was fought in stays in the log.
    QCOMPARE(campaign.removePlan(u"AMBUSH"_qs).name, u"Ambush"_qs);
    // Creatures named in an award of groups given are kept as a plan's are. EL by hand: each
    // CR 1 weighs √2, the CR 2 weighs 2; 2 × log2(2√2 + 2) = 4.55.
    ledger::AwardRequest named = awardOf(1, 2);
    named.groups.append({{2, 1}, 1});
    // One name for two groups: it goes to the first group and is trimmed; the second group stays
    // unnamed.
    named.creatures = {u" Orc "_qs};
    // Two CR 1 creatures at 300 and one CR 2 at 600 give 1200, split into 600 each.
    const qint64 namedEntry = campaign.award(named).number;
    QCOMPARE(foughtText(campaign.entries(namedEntry - 1, 1).value(0)),
             u"d20: 1x2 Orc 2x1, EL 5"_qs);
    QCOMPARE(plansText(campaign), u"Bridge d20 challenging [5x1 Troll], open"_qs);
    // The award of named groups is the sixth entry since the start; removing the plan wrote none.
    QCOMPARE(campaign.entryCount(), entries + 6);
    QCOMPARE(foughtText(campaign.entries(again - 1, 1).value(0)),
             u"d20: 1/3x4 Goblin 2x1, EL 4"_qs);
    // A file with plans passes every check of a first opening.
    QCOMPARE(partyOfAFreshCopy(file), u"Aria 3 4600, Bram 3 3600"_qs);
}

void TestCampaign::planRequestsRefused_data() {
    QTest::addColumn<Change>("change");

    using award::planner::Difficulty;
    // A plan that every refusing row can reuse; "AMBUSH" clashes with the Ambush plan that
    // planRequestsRefused keeps.
    const QList<ledger::FoughtGroup> goblins{{{{1, 3}, 4}, u"Goblin"_qs}};
    QTest::newRow("a name already a plan's, in another case")
        << Change([=](Campaign &c) { c.addPlan(planOf(u"AMBUSH"_qs, goblins)); });
    QTest::newRow("an empty name")
        << Change([=](Campaign &c) { c.addPlan(planOf(u"  "_qs, goblins)); });
    QTest::newRow("a name over two lines")
        << Change([=](Campaign &c) { c.addPlan(planOf(u"the\nford"_qs, goblins)); });
    QTest::newRow("no creatures") << Change(
        [](Campaign &c) { c.addPlan(planOf(u"Empty"_qs, {})); });
    QTest::newRow("a group of no creatures") << Change([](Campaign &c) {
        c.addPlan(planOf(u"Few"_qs, {{{{1, 1}, 0}, {}}}));
    });
    QTest::newRow("more creatures than a group holds") << Change([](Campaign &c) {
        c.addPlan(planOf(u"Horde"_qs, {{{{1, 1}, 26}, {}}}));
    });
    QTest::newRow("a CR the d20 rules do not know") << Change([](Campaign &c) {
        c.addPlan(planOf(u"Titan"_qs, {{{{21, 1}, 1}, {}}}));
    });
    // Hard is one of Pathfinder's difficulties and is refused under d20.
    QTest::newRow("a difficulty of Pathfinder's under d20")
        << Change([=](Campaign &c) { c.addPlan(planOf(u"Hard"_qs, goblins, Difficulty::Hard)); });
    QTest::newRow("a creature's name with a terminal escape") << Change([](Campaign &c) {
        c.addPlan(planOf(u"Escape"_qs, {{{{1, 1}, 1}, u"\x1b[2J"_qs}}));
    });
    QTest::newRow("a note with a terminal escape")
        << Change([=](Campaign &c) { c.addPlan(planOf(u"Noted"_qs, goblins, {}, u"\x1b[2J"_qs)); });
    QTest::newRow("taking away a plan there is not")
        << Change([](Campaign &c) { c.removePlan(u"Nowhere"_qs); });
    QTest::newRow("an award for a plan there is not")
        << Change([](Campaign &c) { c.award(awardForPlan(u"Nowhere"_qs)); });
    // An award names either a plan or groups of its own, never both.
    QTest::newRow("an award for a plan and groups besides") << Change([](Campaign &c) {
        ledger::AwardRequest request = awardOf(1, 1);
        request.plan = u"Ambush"_qs;
        c.award(request);
    });
    // More creature names than groups are refused instead of dropping the extra name.
    QTest::newRow("more creatures named than groups") << Change([](Campaign &c) {
        ledger::AwardRequest request = awardOf(1, 1);
        request.creatures = {u"Goblin"_qs, u"Orc"_qs};
        c.award(request);
    });
    QTest::newRow("a creature named with a terminal escape") << Change([](Campaign &c) {
        ledger::AwardRequest request = awardOf(1, 1);
        request.creatures = {u"\x1b[2J"_qs};
        c.award(request);
    });
    QTest::newRow("changing a plan there is not") << Change([=](Campaign &c) {
        ledger::PlanRequest request = planOf(u"Ford"_qs, goblins);
        request.replacing = u"Nowhere"_qs;
        c.addPlan(request);
    });
}

// Refused as bad input, the file left as it was to the byte.
void TestCampaign::planRequestsRefused() {
    // Every refused plan request is reported as bad input and leaves the file and the kept plan
    // exactly as they were.
    QFETCH(Change, change);
    const QString file = newFile();
    Campaign campaign(file);
    campaign.add(u"Aria"_qs, 3);
    campaign.addPlan(planOf(u"Ambush"_qs, {{{{2, 1}, 1}, {}}}));
    const QByteArray before = digestOf(file);
    QCOMPARE(given([&] {
                 change(campaign);
                 return ledger::Outcome();
             }),
             u"bad input"_qs);
    QCOMPARE(digestOf(file), before);
    QCOMPARE(plansText(campaign), u"Ambush d20 challenging [2x1], open"_qs);
}

// A file of the version before plans reads none and is left as it is; its first change that
// keeps a plan upgrades it in the same transaction, and a refused one leaves it unupgraded.
void TestCampaign::plansAcrossVersions() {
    const QString file = newFile();
    Campaign(file).add(u"Aria"_qs, 3);
    // The file goes back to version 4, which has no plan tables.
    makeFourthVersion(file);
    const QByteArray before = digestOf(file);
    Campaign campaign(file);
    QCOMPARE(plansText(campaign), QString());
    // An award naming a plan in a file with no plans is refused, and the digest shows it did not
    // upgrade the file.
    QCOMPARE(given([&] { return campaign.award(awardForPlan(u"Ambush"_qs)); }), u"bad input"_qs);
    QCOMPARE(digestOf(file), before);
    // Keeping a plan upgrades the file in the same transaction that stores the plan.
    campaign.addPlan(planOf(u"Ambush"_qs, {{{{2, 1}, 1}, u"Worg"_qs}}));
    QCOMPARE(RawFile(file).value(u"PRAGMA user_version"_qs), currentVersion);
    QCOMPARE(plansText(campaign), u"Ambush d20 challenging [2x1 Worg], open"_qs);
    QCOMPARE(partyOfAFreshCopy(file), u"Aria 3 3000"_qs);
}

// Each row edits the plans made below, where plan 1, Ambush, was fought by entry 3 and plan 2,
// Bridge, is open.
void TestCampaign::alteredPlans_data() {
    QTest::addColumn<QString>("sql");

    // Plan 1, Ambush, is d20's, of 1/3x4 Goblin and 2x1, fought by the award of entry 3;
    // plan 2, Bridge, of 5x1 Troll, is open. Entry 1 adds Aria, entry 2 Bram.
    QTest::newRow("a plan's name with a terminal escape")
        << u"UPDATE plans SET name = char(27) || '[2J' WHERE id = 2"_qs;
    QTest::newRow("two plans of one name, whatever the case")
        << u"UPDATE plans SET name = 'AMBUSH' WHERE id = 2"_qs;
    QTest::newRow("rules the program does not know")
        << u"UPDATE plans SET rules = 'gurps' WHERE id = 2"_qs;
    QTest::newRow("a difficulty of the other rules")
        << u"UPDATE plans SET difficulty = 'hard' WHERE id = 2"_qs;
    QTest::newRow("a note with a terminal escape")
        << u"UPDATE plans SET note = char(27) || '[2J' WHERE id = 2"_qs;
    QTest::newRow("fought by an entry that is not an award")
        << u"UPDATE plans SET fought = 1 WHERE id = 2"_qs;
    QTest::newRow("fought by an entry that is not there")
        << u"UPDATE plans SET fought = 99 WHERE id = 2"_qs;
    QTest::newRow("fought by something that is not an entry's number")
        << u"UPDATE plans SET fought = 'three' WHERE id = 1"_qs;
    QTest::newRow("two plans fought by one award")
        << u"UPDATE plans SET fought = 3 WHERE id = 2"_qs;
    QTest::newRow("a planned group of no plan")
        << u"INSERT INTO planned VALUES (7, 0, '1', 1, '')"_qs;
    QTest::newRow("a plan without a group") << u"DELETE FROM planned WHERE plan = 2"_qs;
    QTest::newRow("a gap between a plan's groups")
        << u"UPDATE planned SET position = 2 WHERE plan = 1 AND position = 1"_qs;
    QTest::newRow("a CR the plan's rules do not know")
        << u"UPDATE planned SET challenge_rating = '21' WHERE plan = 2"_qs;
    QTest::newRow("a planned group of no creatures")
        << u"UPDATE planned SET creatures = 0 WHERE plan = 2"_qs;
    QTest::newRow("a creature's name with spaces around it")
        << u"UPDATE planned SET name = ' Troll' WHERE plan = 2"_qs;
}

// The plans are held to the ledger's rules like every other row: reading them is refused, and
// so is every change and every opening, the file left as it was.
void TestCampaign::alteredPlans() {
    QFETCH(QString, sql);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"edited.brackenfold"_qs);
    const auto refused = [&](const std::function<void()> &use) -> QString {
        try {
            use();
            return QStringLiteral("used");
        } catch (const Error &error) {
            if (error.kind() != Error::Kind::FileProblem ||
                !error.message().startsWith(file + u": damaged or altered by another program ("_qs))
                return error.message();
            return QStringLiteral("refused");
        }
    };
    {
        Campaign made(file);
        made.add(u"Aria"_qs, 3);
        made.add(u"Bram"_qs, 3);
        made.addPlan(planOf(u"Ambush"_qs, {{{{1, 3}, 4}, u"Goblin"_qs}, {{{2, 1}, 1}, {}}}));
        made.addPlan(planOf(u"Bridge"_qs, {{{{5, 1}, 1}, u"Troll"_qs}}));
        // The award for Ambush must be entry 3, as the rows' SQL counts on.
        QCOMPARE(made.award(awardForPlan(u"Ambush"_qs)).number, qint64(3));
    }
    Campaign open(file);
    QCOMPARE(plansText(open), u"Ambush d20 challenging [1/3x4 Goblin, 2x1], fought 3; Bridge d20 "
                              "challenging [5x1 Troll], open"_qs);
    {
        RawFile raw(file);
        for (const QString &statement : sql.split(u"; "_qs))
            QVERIFY2(raw.exec(statement), qPrintable(statement));
    }
    const QByteArray before = digestOf(file);
    QCOMPARE(refused([&] { open.plans(); }), u"refused"_qs);
    // The party does not read plans, so it is still served while every plan reading, change and
    // opening refuses.
    QCOMPARE(refused([&] { open.characters(); }), u"used"_qs);
    QCOMPARE(refused([&] {
                 open.addPlan(planOf(u"Cave"_qs, {{{{1, 1}, 1}, {}}}));
             }),
             u"refused"_qs);
    QCOMPARE(refused([&] { open.grant(grantOf(1, {})); }), u"refused"_qs);
    QCOMPARE(refused([&] { Campaign(file, Campaign::Missing::Refuse); }), u"refused"_qs);
    QCOMPARE(digestOf(file), before);
}

// Each row starts from a setting, applies a change naming some of rules, track and one-level, and
// gives the settings after it and whether an entry was written.
void TestCampaign::settingsChanges_data() {
    QTest::addColumn<ledger::Settings>("before");
    QTest::addColumn<ledger::SettingsChange>("change");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("written");

    // Default settings are d20, medium track and one level at a time on. Settings takes one-level
    // first and then rules and track, while SettingsChange takes rules, track and one-level.
    const ledger::Settings d20;
    const ledger::Settings pathfinderFastOn{true, award::Rules::Pathfinder, award::Track::Fast};
    const ledger::Settings pathfinderFastOff{false, award::Rules::Pathfinder, award::Track::Fast};
    const auto pathfinder = award::Rules::Pathfinder;
    // Naming what is already set writes nothing.
    QTest::newRow("one level at a time on when it is on")
        << d20 << ledger::SettingsChange{{}, {}, true} << u"d20 medium, one level at a time on"_qs
        << false;
    QTest::newRow("d20 named when the campaign follows it")
        << d20 << ledger::SettingsChange{award::Rules::D20, {}, {}}
        << u"d20 medium, one level at a time on"_qs << false;
    QTest::newRow("nothing named")
        << d20 << ledger::SettingsChange{} << u"d20 medium, one level at a time on"_qs << false;
    QTest::newRow("one level at a time off") << d20 << ledger::SettingsChange{{}, {}, false}
                                             << u"d20 medium, one level at a time off"_qs << true;
    // Naming Pathfinder alone takes its own defaults: medium track, one level at a time off.
    QTest::newRow("Pathfinder starts from its own settings")
        << d20 << ledger::SettingsChange{pathfinder, {}, {}}
        << u"pathfinder medium, one level at a time off"_qs << true;
    QTest::newRow("Pathfinder with one level at a time named")
        << d20 << ledger::SettingsChange{pathfinder, {}, true}
        << u"pathfinder medium, one level at a time on"_qs << true;
    QTest::newRow("Pathfinder on a track named with it")
        << d20 << ledger::SettingsChange{pathfinder, award::Track::Fast, {}}
        << u"pathfinder fast, one level at a time off"_qs << true;
    // Naming the rules the campaign already follows keeps the track and the limit it has.
    QTest::newRow("Pathfinder named again keeps the campaign's track and limit")
        << pathfinderFastOn << ledger::SettingsChange{pathfinder, {}, {}}
        << u"pathfinder fast, one level at a time on"_qs << false;
    QTest::newRow("a track alone under Pathfinder")
        << pathfinderFastOn << ledger::SettingsChange{{}, award::Track::Slow, {}}
        << u"pathfinder slow, one level at a time on"_qs << true;
    // Back to d20 also takes d20's own defaults: medium and one level at a time on.
    QTest::newRow("back to d20 starts from its own settings")
        << pathfinderFastOff << ledger::SettingsChange{award::Rules::D20, {}, {}}
        << u"d20 medium, one level at a time on"_qs << true;
    // d20 has no tracks, so naming one, with or without d20, is refused.
    QTest::newRow("a track under d20")
        << d20 << ledger::SettingsChange{{}, award::Track::Fast, {}} << u"bad input"_qs << false;
    QTest::newRow("a track with d20 named")
        << pathfinderFastOff << ledger::SettingsChange{award::Rules::D20, award::Track::Slow, {}}
        << u"bad input"_qs << false;
}

// A change of settings names what changes; an entry is written only when something does.
void TestCampaign::settingsChanges() {
    QFETCH(ledger::Settings, before);
    QFETCH(ledger::SettingsChange, change);
    QFETCH(QString, after);
    QFETCH(bool, written);
    const QString file = newFile();
    Campaign campaign(file);
    campaign.add(u"Aria"_qs, 1);
    // Only a non-default starting point is set up first, since setting the defaults would write
    // nothing.
    if (before != ledger::Settings()) {
        campaign.changeSettings({before.rules, before.track, before.oneLevelAtATime});
        QCOMPARE(campaign.settings(), before);
    }
    const qint64 entries = campaign.entryCount();
    const QByteArray digest = digestOf(file);
    try {
        const ledger::Outcome outcome = campaign.changeSettings(change);
        QCOMPARE(settingsText(outcome.settings), after);
        // A change that writes nothing returns number 0; one that writes gets the next entry
        // number.
        QCOMPARE(outcome.number, written ? entries + 1 : 0);
    } catch (const Error &error) {
        QCOMPARE(error.kind(), Error::Kind::BadInput);
        QCOMPARE(u"bad input"_qs, after);
    }
    QCOMPARE(settingsText(campaign.settings()),
             after == u"bad input" ? settingsText(before) : after);
    QCOMPARE(campaign.entryCount(), written ? entries + 1 : entries);
    if (!written)
        QCOMPARE(digestOf(file), digest);
}

// A change of settings that changes nothing is no entry: it neither ends what redo would
// bring back, nor upgrades an older file, nor makes a campaign that is not there yet.
void TestCampaign::aChangeOfSettingsThatChangesNothing() {
    const QString file = newFile();
    Campaign campaign(file);
    campaign.add(u"Aria"_qs, 1);
    campaign.grant(grantOf(100, {}));
    campaign.undo();
    // This change writes nothing, so the undone grant can still be redone as entry 2.
    QCOMPARE(campaign.changeSettings({{}, {}, true}).number, qint64(0));
    QCOMPARE(campaign.redo().number, qint64(2));
    QCOMPARE(party(campaign), u"Aria 1 100"_qs);

    QTemporaryDir dir;
    const QString old = dir.filePath(u"old.brackenfold"_qs);
    QVERIFY(QFile::copy(QStringLiteral(FIRST_VERSION_FIXTURE), old));
    QFile::setPermissions(old, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray before = digestOf(old);
    // The fixture already has one level at a time off and d20, so nothing is written and the old
    // file is not upgraded.
    QCOMPARE(Campaign(old).changeSettings({award::Rules::D20, {}, false}).number, qint64(0));
    QCOMPARE(digestOf(old), before);

    const QString none = dir.filePath(u"none.brackenfold"_qs);
    Campaign missing(none);
    // On a missing file a change of nothing does not create the campaign.
    QCOMPARE(missing.changeSettings({{}, {}, true}).number, qint64(0));
    QVERIFY(!missing.exists());
    QVERIFY(!QFileInfo::exists(none));
}

// The settings are read and changed in one transaction: what another program changed in
// between, and this change does not name, stays.
void TestCampaign::settingsChangedMeanwhileStay() {
    const QString file = newFile();
    Campaign window(file);
    window.add(u"Aria"_qs, 1);
    window.changeSettings({award::Rules::Pathfinder, {}, {}});
    QCOMPARE(settingsText(window.settings()), u"pathfinder medium, one level at a time off"_qs);
    // A separate campaign moves the track to fast between the window's reading and its next
    // change.
    Campaign(file).changeSettings({{}, award::Track::Fast, {}});
    // The window names only the one-level setting, so the fast track set elsewhere must stay.
    const ledger::Outcome outcome = window.changeSettings({{}, {}, true});
    QCOMPARE(settingsText(outcome.settings), u"pathfinder fast, one level at a time on"_qs);
    QCOMPARE(settingsText(Campaign(file).settings()),
             u"pathfinder fast, one level at a time on"_qs);
}

void TestCampaign::twoWritersAtOnce() {
    const QString file = newFile();
    {
        Campaign campaign(file);
        campaign.add(u"One"_qs, 1);
        campaign.add(u"Two"_qs, 1);
        // One level at a time is turned off so no level limit stops the many small grants.
        campaign.changeSettings({award::Rules::D20, {}, false});
    }
    QProcess first;
    QProcess second;
    // Two writer processes start at once, each asked for 200 changes to its own character.
    startWriter(first, {file, u"One"_qs, u"200"_qs});
    startWriter(second, {file, u"Two"_qs, u"200"_qs});
    for (QProcess *writer : {&first, &second}) {
        QVERIFY(writer->waitForFinished(50000));
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QVERIFY2(writer->exitCode() == 0, writer->readAllStandardError().constData());
        // The test expects one line of output for each change a writer made.
        QCOMPARE(writer->readAllStandardOutput().count('\n'), 200);
    }
    const Campaign campaign(file, Campaign::Missing::Refuse);
    // Three setup entries plus 200 from each writer; none of them may be lost while both write at
    // once.
    QCOMPARE(campaign.entryCount(), qint64(3 + 400));
    QCOMPARE(party(campaign), u"One 1 200, Two 1 200"_qs);
    QCOMPARE(partyOfAFreshCopy(file), u"One 1 200, Two 1 200"_qs);
}

// Kills the writer process 12 times at a random moment and checks after each kill that the file
// opens whole and keeps every change the writer reported.
void TestCampaign::writerKilledAtAnyMoment() {
    const QString file = newFile();
    {
        Campaign campaign(file);
        campaign.add(u"One"_qs, 1);
        campaign.changeSettings({award::Rules::D20, {}, false});
    }
    QList<qint64> committed;
    for (int round = 0; round < 12; ++round) {
        QProcess writer;
        // The writer is asked for 100000 changes, far more than it can make before being killed.
        startWriter(writer, {file, u"One"_qs, u"100000"_qs});
        QVERIFY(writer.waitForStarted());
        // The writer is killed after a random wait of 40 to 239 ms, so each round stops it at a
        // different point in its work.
        QTest::qWait(40 + QRandomGenerator::global()->bounded(200));
        writer.kill();
        QVERIFY(writer.waitForFinished());
        // Each line the writer printed before being killed is taken as the number of an entry it
        // committed.
        for (const QByteArray &line : writer.readAllStandardOutput().split('\n')) {
            if (!line.isEmpty())
                committed.append(line.toLongLong());
        }
        // Each time, the file opens, whole, with every change the writer reported.
        const Campaign campaign(file, Campaign::Missing::Refuse);
        const qint64 count = campaign.entryCount();
        // Every reported entry must be in the file, alongside the two setup entries; the count may
        // exceed them by a change committed after the last line was printed.
        QVERIFY(count >= 2 + committed.size());
        QVERIFY(committed.isEmpty() || committed.last() <= count);
        // The XP equals the number of entries after the two setup ones, as the test expects each
        // of the writer's entries to be a grant of one XP.
        QCOMPARE(campaign.characters().first().xp, count - 2);
        RawFile raw(file);
        QCOMPARE(raw.value(u"PRAGMA integrity_check"_qs), u"ok"_qs);
        QCOMPARE(partyOfAFreshCopy(file), party(campaign));
    }
    // More than 12 reported entries show the writer did some work in at least one round.
    QVERIFY2(committed.size() > 12, "the writer was killed before it wrote anything");
    const Campaign campaign(file, Campaign::Missing::Refuse);
    const QList<ledger::Entry> log = campaign.entries(0, campaign.entryCount());
    // Each reported number must be a grant entry at its place in the log.
    for (const qint64 number : std::as_const(committed)) {
        QCOMPARE(log.at(number - 1).number, number);
        QCOMPARE(log.at(number - 1).kind, ledger::EntryKind::Grant);
    }
}

QTEST_GUILESS_MAIN(TestCampaign)
#include "tst_campaign.moc"
