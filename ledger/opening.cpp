#include "campaignprivate.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

// Connecting to a campaign file, and opening one that is there: its mark, its version and,
// once for each state of the file, its check.
namespace ledger {

namespace {

// Longer than any one change takes, so that writers queue rather than fail.
constexpr int busyTimeoutMilliseconds = 10000;

// SQLite's primary result codes that say something about the file.
enum SqliteCode {
    SqlitePermission = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteInputOutput = 10,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCannotOpen = 14,
    SqliteNotADatabase = 26,
};

} // namespace

Campaign::Private::~Private() {
    detach();
}

// Whatever this object is about to do to the file, or has just failed to do to it, no
// reading kept from before stands.
void Campaign::Private::forgetReading() {
    kept.reset();
    ++ownChanges;
}

QString Campaign::Private::fileName() const {
    return QDir::toNativeSeparators(path);
}

Error Campaign::Private::fileProblem(const QString &what) const {
    return Error(Error::Kind::FileProblem, fileName() + QStringLiteral(": ") + what);
}

Error Campaign::Private::fileProblem(const QSqlError &error) const {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    switch (ok ? code : 0) {
    case SqliteBusy:
    case SqliteLocked:
        return fileProblem(QStringLiteral("still in use by another program after %1 seconds; "
                                          "nothing was changed, try again")
                               .arg(busyTimeoutMilliseconds / 1000));
    case SqliteFull:
        return fileProblem(QStringLiteral("the disk is full; nothing was changed"));
    case SqliteReadOnly:
    case SqlitePermission:
        // SQLite must roll back a journal that an interrupted program left before anyone
        // reads the file, and it needs the folder to be writable for that.
        if (QFileInfo::exists(path + QStringLiteral("-journal")) &&
            !QFileInfo(QFileInfo(path).absolutePath()).isWritable()) {
            return fileProblem(QStringLiteral("holds an unfinished change from a program that "
                                              "was interrupted; its folder must be writable "
                                              "for that change to be rolled back"));
        }
        return fileProblem(QStringLiteral("cannot be written; nothing was changed"));
    case SqliteCorrupt:
    case SqliteNotADatabase:
        return fileProblem(QStringLiteral("not a Brackenfold campaign file, or damaged"));
    case SqliteCannotOpen:
        return fileProblem(QStringLiteral("cannot be opened"));
    case SqliteInputOutput:
        return fileProblem(QStringLiteral("could not be read or written (%1); nothing was changed")
                               .arg(error.databaseText()));
    default:
        break;
    }
    return fileProblem(error.databaseText().isEmpty() ? error.text() : error.databaseText());
}

Error Campaign::Private::brokenRules(const QString &what) const {
    return fileProblem(QStringLiteral("damaged or altered by another program (%1)").arg(what));
}

QSqlQuery Campaign::Private::prepared(const QString &sql) const {
    QSqlQuery query(database);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw fileProblem(query.lastError());
    return query;
}

void Campaign::Private::run(QSqlQuery &query) const {
    if (!query.exec())
        throw fileProblem(query.lastError());
}

void Campaign::Private::run(const QString &sql) const {
    QSqlQuery query(database);
    if (!query.exec(sql))
        throw fileProblem(query.lastError());
}

QVariant Campaign::Private::single(const QString &sql) const {
    QSqlQuery query = prepared(sql);
    run(query);
    if (!query.next())
        throw fileProblem(query.lastError());
    return query.value(0);
}

void Campaign::Private::detach() {
    // data_version is counted per connection: a reading kept on one says nothing on the
    // next.
    forgetReading();
    if (connection.isEmpty())
        return;
    database.close();
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase(connection);
    connection.clear();
}

void Campaign::Private::connect(const QString &file, bool asReadOnly) {
    forgetReading();
    static QAtomicInteger<int> counter;
    connection = QStringLiteral("brackenfold-campaign-%1").arg(++counter);
    database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    if (!database.isValid())
        throw fileProblem(QStringLiteral("Qt's SQLite driver (libqt6sql6-sqlite) is missing"));
    database.setDatabaseName(file);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMilliseconds);
    if (asReadOnly)
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    database.setConnectOptions(options);
    if (!database.open())
        throw fileProblem(database.lastError());
    // Before anything of the file's schema is used: a view or trigger in a file from
    // someone else must not run functions with side effects.
    run(QStringLiteral("PRAGMA trusted_schema = OFF"));
    // A commit is on the disk before the command reports success, power cut included:
    // FULL syncs the journal and the file at every commit, and EXTRA adds the sync of
    // the folder after the journal is deleted, the moment a change is committed with a
    // rollback journal; without it a power cut could bring the journal back and undo it.
    run(QStringLiteral("PRAGMA synchronous = EXTRA"));
}

// Opens an existing file and checks it is a campaign of ours that this program reads.
void Campaign::Private::attach() {
    const QFileInfo info(path);
    if (info.isDir())
        throw fileProblem(QStringLiteral("is a folder, not a campaign file"));
    if (info.isSymLink() && !info.exists()) {
        throw fileProblem(QStringLiteral("is a link to %1, which does not exist")
                              .arg(QDir::toNativeSeparators(info.symLinkTarget())));
    }
    if (!info.isReadable())
        throw fileProblem(QStringLiteral("cannot be read (no permission)"));
    // Read from the file itself before SQLite opens it: SQLite would roll back a journal
    // left beside another program's database, writing to a file that is not ours.
    if (!carriesOurMark())
        throw fileProblem(QStringLiteral("not a Brackenfold campaign file"));
    // The rollback journal lives beside the file, so writing needs the folder too.
    readOnly = !info.isWritable() || !QFileInfo(info.absolutePath()).isWritable();
    connect(path, readOnly);

    if (single(QStringLiteral("PRAGMA application_id")).toLongLong() != schema::applicationId) {
        throw fileProblem(QStringLiteral("not a Brackenfold campaign file"));
    }
    // The checks read the whole file: once for each state of it is enough. The schema is
    // part of that state; comparing it takes building the expected one in memory, a good
    // part of a command's time.
    run(QStringLiteral("BEGIN"));
    try {
        version = single(QStringLiteral("PRAGMA user_version")).toInt();
        if (version > schema::currentVersion) {
            throw fileProblem(QStringLiteral("made by a newer version of Brackenfold (campaign "
                                             "version %1; this one reads up to %2)")
                                  .arg(version)
                                  .arg(schema::currentVersion));
        }
        if (version < 1)
            throw fileProblem(QStringLiteral("not a Brackenfold campaign file"));
        checkWhole();
        dataVersion = single(QStringLiteral("PRAGMA data_version")).toLongLong();
        run(QStringLiteral("COMMIT"));
    } catch (...) {
        rollback();
        throw;
    }
    // Nothing more is done to the file here: reading leaves it as it was, byte for byte.
    // An older version is read as it is and upgraded by the first change, in its
    // transaction.
    wholeAt = dataVersion;
    exists = true;
}

// SQLite's header: its 16-byte signature, and the application id at byte 68, big-endian.
bool Campaign::Private::carriesOurMark() const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fileProblem(QStringLiteral("cannot be read (%1)").arg(file.errorString()));
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)))
        return false;
    const auto byte = [&header](int at) {
        return quint32(quint8(header.at(at)));
    };
    return (byte(68) << 24 | byte(69) << 16 | byte(70) << 8 | byte(71)) ==
           quint32(schema::applicationId);
}

} // namespace ledger
