#include "campaignprivate.h"

#include "verified.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// How readings and changes meet the file: a reading on one state of it, a change in one
// transaction that happens whole or not at all, the first change of a new campaign in a file
// of its own put in place once committed, and an older file upgraded by its first change.
namespace ledger {

namespace {

// The number of fsync-worthy syscalls is small; a failure here is reported, not ignored.
bool syncDirectory(const QString &directory) {
    const int descriptor = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

} // namespace

// Inside a write transaction, on a file found whole: takes an older file to the current
// version, as part of the change that follows, so that a change that fails leaves the file
// at its old version.
void Campaign::Private::upgradeWithinChange() {
    if (version == schema::currentVersion)
        return;
    // The standings are copied from the shares: only from shares that this version's
    // reading of the party accepts, since another program may have altered the file
    // after it was checked.
    loadMembers();
    for (; version < schema::currentVersion; ++version) {
        for (const QString &statement : schema::upgradeStatements(version))
            run(statement);
    }
    run(QStringLiteral("PRAGMA user_version = %1").arg(schema::currentVersion));
    checkSchema();
}

// A rollback journal, not write-ahead logging: the campaign stays one file that a game
// master can copy or mail whenever no program has it open, and opens from read-only media
// and network folders, where WAL's shared memory does not work. Set after a change was
// committed, never by a reading; when another program holds the file open in WAL mode,
// the next change tries again.
void Campaign::Private::leaveWriteAheadLogging() const {
    QSqlQuery query(database);
    if (query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next() &&
        query.value(0).toString() == u"wal") {
        query.finish();
        query.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    }
}

void Campaign::Private::rollback() const {
    QSqlQuery query(database);
    query.exec(QStringLiteral("ROLLBACK"));
}

// A consistent view of the file for a reading of several queries. The party read last is
// used again while nobody has committed since: data_version is read inside the same read
// transaction as the state would be, so the two describe the same snapshot. Changes never
// come here; they read the state fresh inside their own write transaction.
void Campaign::Private::reading(const std::function<void(const State &)> &read) {
    if (!exists)
        return read(State{});
    try {
        snapshot([&] {
            const qint64 now = single(QStringLiteral("PRAGMA data_version")).toLongLong();
            if (!kept || kept->dataVersion != now || kept->ownChanges != ownChanges)
                kept = KeptReading{loadState(), now, ownChanges};
            read(std::as_const(kept->state));
        });
    } catch (...) {
        kept.reset();
        throw;
    }
}

// One read transaction for everything `read` reads, readings inside it included, so that
// all of it comes from one state of the file whatever other programs commit meanwhile.
void Campaign::Private::snapshot(const std::function<void()> &read) const {
    if (readings++ == 0) {
        try {
            run(QStringLiteral("BEGIN"));
        } catch (...) {
            --readings;
            throw;
        }
    }
    try {
        read();
        if (--readings == 0)
            run(QStringLiteral("COMMIT"));
    } catch (...) {
        if (--readings == 0)
            rollback();
        throw;
    }
}

// One change, one transaction. The first change of a campaign that has no file yet
// creates it whole: in a file of its own beside it, put in place only once the change
// is committed, so that nobody ever sees a half-made campaign.
void Campaign::Private::changing(const std::function<void(const State &)> &change) {
    if (!exists) {
        if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
            attach();
        else
            return creating(change);
    }
    if (readOnly)
        throw fileProblem(QStringLiteral("cannot be written (no permission); nothing was "
                                         "changed"));
    int versionBefore = version;
    forgetReading();
    run(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // Nothing is written to a file that another program left in a state that no
        // command would use.
        ensureWhole();
        // The version the file is at, whatever becomes of the upgrade.
        versionBefore = version;
        upgradeWithinChange();
        nothingToWrite = false;
        change(loadState());
        if (nothingToWrite) {
            rollback();
            forgetReading();
            version = versionBefore;
            return;
        }
        const qint64 ours = single(QStringLiteral("PRAGMA data_version")).toLongLong();
        run(QStringLiteral("COMMIT"));
        forgetReading();
        rememberOwnChange(ours);
        leaveWriteAheadLogging();
    } catch (...) {
        rollback();
        forgetReading();
        version = versionBefore;
        throw;
    }
}

// A file that was whole, changed only by our own transaction, is whole: its new state
// needs no check at the next opening. Under a read lock, and only when no other program
// committed anything since ours.
void Campaign::Private::rememberOwnChange(qint64 ours) {
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("BEGIN")))
        return;
    if (query.exec(QStringLiteral("SELECT number FROM entries LIMIT 1")) &&
        query.exec(QStringLiteral("PRAGMA data_version")) && query.next() &&
        query.value(0).toLongLong() == ours) {
        if (const std::optional<verified::Stamp> stamp = verified::stampOf(path))
            verified::remember(path, *stamp);
    }
    query.finish();
    query.exec(QStringLiteral("COMMIT"));
}

void Campaign::Private::creating(const std::function<void(const State &)> &change) {
    const QFileInfo target(path);
    // A folder named by mistake makes no campaign: only the data folder is made when missing.
    const QString folder = target.absolutePath();
    if (QDir::cleanPath(folder) == QDir::cleanPath(QFileInfo(dataFolder()).absoluteFilePath())) {
        if (!QDir().mkpath(folder))
            throw fileProblem(QStringLiteral("its folder cannot be made"));
    } else if (!QFileInfo(folder).isDir()) {
        const QString problem = QFileInfo::exists(folder)
                                    ? QStringLiteral("%1 is not a folder; nothing was created")
                                    : QStringLiteral("the folder %1 does not exist; nothing was "
                                                     "created");
        throw fileProblem(problem.arg(QDir::toNativeSeparators(folder)));
    }
    QTemporaryFile file(path + QStringLiteral(".XXXXXX.new"));
    file.setAutoRemove(false);
    if (!file.open())
        throw fileProblem(QStringLiteral("cannot be created (%1)").arg(file.errorString()));
    const QString made = file.fileName();
    file.close();
    const auto discard = [&] {
        detach();
        QFile::remove(made);
        QFile::remove(made + QStringLiteral("-journal"));
    };
    try {
        connect(made, false);
        run(QStringLiteral("PRAGMA journal_mode = DELETE"));
        run(QStringLiteral("BEGIN IMMEDIATE"));
        for (const QString &statement : schema::statementsUpTo(schema::currentVersion))
            run(statement);
        run(QStringLiteral("PRAGMA application_id = %1").arg(schema::applicationId));
        run(QStringLiteral("PRAGMA user_version = %1").arg(schema::currentVersion));
        exists = true;
        nothingToWrite = false;
        change(loadState());
        if (nothingToWrite) {
            rollback();
            exists = false;
            discard();
            return;
        }
        run(QStringLiteral("COMMIT"));
        detach();
        exists = false;
        const QByteArray from = QFile::encodeName(made);
        const QByteArray to = QFile::encodeName(path);
        if (::link(from.constData(), to.constData()) != 0) {
            const int error = errno;
            discard();
            if (error == EEXIST) {
                // Another program made the campaign first: the change goes into theirs.
                attach();
                return changing(change);
            }
            throw fileProblem(QStringLiteral("cannot be created (%1)")
                                  .arg(QString::fromLocal8Bit(std::strerror(error))));
        }
        QFile::remove(made);
    } catch (...) {
        exists = false;
        discard();
        throw;
    }
    // In place from here on: the campaign is there, with the change, whatever comes next.
    const bool synced = syncDirectory(target.absolutePath());
    attach();
    if (!synced) {
        throw fileProblem(QStringLiteral("was created with the change, but its folder could "
                                         "not be written to the disk: a power cut could "
                                         "still lose it"));
    }
}

void Campaign::readAtOnce(const std::function<void()> &read) const {
    if (!d->exists)
        return read();
    d->snapshot(read);
}

} // namespace ledger
