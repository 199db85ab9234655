#include "campaign.h"

#include "pathfinder.h"
#include "schema.h"
#include "storedtable.h"
#include "verified.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <type_traits>
#include <unistd.h>

namespace ledger {

Error::Error(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(message) {}

QString entryKindName(EntryKind kind) {
    switch (kind) {
    case EntryKind::Add:
        return QStringLiteral("add");
    case EntryKind::Rename:
        return QStringLiteral("rename");
    case EntryKind::Leave:
        return QStringLiteral("leave");
    case EntryKind::Return:
        return QStringLiteral("return");
    case EntryKind::Award:
        return QStringLiteral("award");
    case EntryKind::Grant:
        return QStringLiteral("grant");
    case EntryKind::LevelUp:
        return QStringLiteral("level-up");
    case EntryKind::Undo:
        return QStringLiteral("undo");
    case EntryKind::Redo:
        return QStringLiteral("redo");
    case EntryKind::Settings:
        break;
    }
    return QStringLiteral("settings");
}

namespace {

constexpr EntryKind allKinds[] = {
    EntryKind::Add,   EntryKind::Rename,  EntryKind::Leave, EntryKind::Return, EntryKind::Award,
    EntryKind::Grant, EntryKind::LevelUp, EntryKind::Undo,  EntryKind::Redo,   EntryKind::Settings,
};

std::optional<EntryKind> entryKindFromName(const QString &name) {
    for (const EntryKind kind : allKinds) {
        if (entryKindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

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

Error badInput(const QString &message) {
    return Error(Error::Kind::BadInput, message);
}

// A name as the user reads it in a message, on one line whatever was typed, and no longer
// than a name can be.
QString quotedName(const QString &name) {
    QString shown;
    QString kept = name;
    const QList<uint> characters = name.toUcs4();
    if (characters.size() > longestName)
        kept = QString::fromUcs4(reinterpret_cast<const char32_t *>(characters.constData()),
                                 longestName) +
               u'…';
    for (const QChar c : std::as_const(kept)) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return u'"' + shown + u'"';
}

bool hasControlCharacter(QStringView text) {
    return std::ranges::any_of(text, [](QChar c) {
        const QChar::Category category = c.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line ||
               category == QChar::Separator_Paragraph;
    });
}

// Invisible formatting that would let a name pass for another or turn the text after it
// around: a change of writing direction, a soft hyphen, a zero-width space. The two joiners
// stay, because some scripts and emoji need them.
bool isHiddenFormatting(char32_t c) {
    return QChar::category(c) == QChar::Other_Format && c != 0x200c && c != 0x200d;
}

// Why a name, already trimmed, cannot be a character's name; none when it can. Names read
// from a file are held to this too.
std::optional<QString> nameProblem(const QString &name) {
    const QList<uint> characters = name.toUcs4();
    if (characters.size() < 1 || characters.size() > longestName)
        return QStringLiteral("a name must be 1 to %1 characters").arg(longestName);
    if (hasControlCharacter(name))
        return QStringLiteral("a name may not hold control characters or line breaks");
    if (std::ranges::any_of(characters, [](uint c) { return isHiddenFormatting(c); }))
        return QStringLiteral("a name may not hold invisible formatting such as a change of "
                              "writing direction");
    return std::nullopt;
}

// Something a reader sees: a letter, a digit, a punctuation mark or a symbol.
bool isVisible(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
    case QChar::Letter_Modifier:
    case QChar::Letter_Other:
    case QChar::Number_DecimalDigit:
    case QChar::Number_Letter:
    case QChar::Number_Other:
    case QChar::Punctuation_Connector:
    case QChar::Punctuation_Dash:
    case QChar::Punctuation_Open:
    case QChar::Punctuation_Close:
    case QChar::Punctuation_InitialQuote:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_Other:
    case QChar::Symbol_Math:
    case QChar::Symbol_Currency:
    case QChar::Symbol_Modifier:
    case QChar::Symbol_Other:
        return true;
    default:
        return false;
    }
}

// A name as it is stored and compared: trimmed and in Unicode's composed form, so that an
// "É" typed as one character and as "E" with an accent are the same name.
QString validName(const QString &given) {
    const QString name = given.trimmed().normalized(QString::NormalizationForm_C);
    if (const std::optional<QString> problem = nameProblem(name))
        throw badInput(QStringLiteral("%1: %2").arg(quotedName(given), *problem));
    const QList<uint> characters = name.toUcs4();
    if (std::ranges::none_of(characters, [](uint c) { return isVisible(c); })) {
        throw badInput(QStringLiteral("%1: a name needs at least one visible character")
                           .arg(quotedName(given)));
    }
    return name;
}

// Line breaks and tabs, which a longer note needs, and no other control character.
bool isStoredNote(const QString &note) {
    return std::ranges::none_of(note, [](QChar c) {
        return c != u'\n' && c != u'\t' && hasControlCharacter(QStringView(&c, 1));
    });
}

QString validNote(const QString &given) {
    QString note = given;
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!isStoredNote(note)) {
        throw badInput(QStringLiteral("a note may hold line breaks and tabs but no other control "
                                      "characters"));
    }
    return note.trimmed();
}

// Whatever the letter case, and whichever Unicode form a file of an older version kept.
bool sameName(const QString &a, const QString &b) {
    const auto key = [](const QString &name) {
        return name.normalized(QString::NormalizationForm_C)
            .toCaseFolded()
            .normalized(QString::NormalizationForm_C);
    };
    return a == b || key(a) == key(b);
}

// A character as the entries make them, with the number that identifies them.
struct Member {
    qint64 id = 0;
    QString name;
    int level = 1;
    qint64 xp = 0;
    bool inParty = true;
};

struct State {
    QList<Member> members;
    Settings settings;

    const Member &named(const QString &given) const {
        const QString name = given.trimmed();
        for (const Member &member : members) {
            if (sameName(member.name, name))
                return member;
        }
        throw badInput(
            QStringLiteral("no character named %1 in the campaign").arg(quotedName(name)));
    }

    void checkNameIsFree(const QString &name, qint64 except = 0) const {
        for (const Member &member : members) {
            if (member.id != except && sameName(member.name, name)) {
                throw badInput(QStringLiteral("the campaign already has a character named %1")
                                   .arg(quotedName(member.name)));
            }
        }
    }
};

Character characterOf(const Member &member, award::Advancement advancement) {
    Character character;
    character.name = member.name;
    character.level = member.level;
    character.xp = member.xp;
    character.nextLevelXp = award::nextLevelXp(member.level, advancement);
    if (character.nextLevelXp)
        character.toNextLevel = std::max<qint64>(0, *character.nextLevelXp - member.xp);
    character.readyFor = award::readyFor(member.level, member.xp, advancement);
    character.inParty = member.inParty;
    return character;
}

// A share that is about to be written, with the character it belongs to.
struct NewShare {
    const Member *member = nullptr;
    QString name;
    int level = 1;
    qint64 xp = 0;
    qint64 withheld = 0;
    bool inParty = true;
};

NewShare unchanged(const Member &member) {
    return {&member, member.name, member.level, 0, 0, member.inParty};
}

// The number of fsync-worthy syscalls is small; a failure here is reported, not ignored.
bool syncDirectory(const QString &directory) {
    const int descriptor = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY);
    if (descriptor < 0)
        return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

// The largest XP one share of a file may hold, and the largest total: far beyond any award
// or grant the ledger gives, and far enough below qint64's limit that no sum of them overflows.
constexpr qint64 largestShare = 1'000'000'000'000;
constexpr qint64 largestTotal = 1'000'000'000'000'000;

// An integer read from a file, when it is one within the bounds: SQLite keeps whatever a
// program stored in a column, text or a real number included.
std::optional<qint64> storedInteger(const QVariant &value, qint64 lowest, qint64 highest) {
    if (value.typeId() != QMetaType::LongLong)
        return std::nullopt;
    const qint64 number = value.toLongLong();
    if (number < lowest || number > highest)
        return std::nullopt;
    return number;
}

} // namespace

struct Campaign::Private {
    QString path;
    QString connection;
    QSqlDatabase database;
    bool exists = false;
    bool readOnly = false;
    int version = schema::currentVersion;
    qint64 dataVersion = -1;
    // The data_version at which the file was last found whole: when it was opened and
    // checked, or vouched for. A commit by anyone else moves data_version on, and the file
    // is then no longer known whole until it is checked again.
    qint64 wholeAt = -1;
    // The last reading of the party and settings, kept while the file is as it was then:
    // opening the window asks for it several times (the party table, each preview), and an
    // older file's reading sums every share of the log. SQLite's data_version tells a commit
    // by any other connection, never one by this connection, so this object counts its own
    // attempted changes, committed or rolled back, too.
    struct KeptReading {
        State state;
        qint64 dataVersion = 0;
        quint64 ownChanges = 0;
    };
    std::optional<KeptReading> kept;
    quint64 ownChanges = 0;
    // How deep the readings under way are nested: the outermost holds the read transaction.
    mutable int readings = 0;

    ~Private() { detach(); }

    // Whatever this object is about to do to the file, or has just failed to do to it, no
    // reading kept from before stands.
    void forgetReading() {
        kept.reset();
        ++ownChanges;
    }

    QString fileName() const { return QDir::toNativeSeparators(path); }

    Error fileProblem(const QString &what) const {
        return Error(Error::Kind::FileProblem, fileName() + QStringLiteral(": ") + what);
    }

    Error fileProblem(const QSqlError &error) const {
        bool ok = false;
        const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
        switch (ok ? code : 0) {
        case SqliteBusy:
        case SqliteLocked:
            return fileProblem(
                QStringLiteral("still in use by another program after %1 seconds; nothing was "
                               "changed, try again")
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
            return fileProblem(QStringLiteral("could not be read or written (%1); nothing was "
                                              "changed")
                                   .arg(error.databaseText()));
        default:
            break;
        }
        return fileProblem(error.databaseText().isEmpty() ? error.text() : error.databaseText());
    }

    // A file whose tables are ours but whose rows the ledger could not have written: someone
    // edited it, or it is damaged. Nothing of it is used.
    Error brokenRules(const QString &what) const {
        return fileProblem(QStringLiteral("damaged or altered by another program (%1)").arg(what));
    }

    QSqlQuery prepared(const QString &sql) const {
        QSqlQuery query(database);
        query.setForwardOnly(true);
        if (!query.prepare(sql))
            throw fileProblem(query.lastError());
        return query;
    }

    void run(QSqlQuery &query) const {
        if (!query.exec())
            throw fileProblem(query.lastError());
    }

    void run(const QString &sql) const {
        QSqlQuery query(database);
        if (!query.exec(sql))
            throw fileProblem(query.lastError());
    }

    QVariant single(const QString &sql) const {
        QSqlQuery query = prepared(sql);
        run(query);
        if (!query.next())
            throw fileProblem(query.lastError());
        return query.value(0);
    }

    void detach() {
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

    void connect(const QString &file, bool asReadOnly) {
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

    // Opens an existing file and checks it is a campaign of ours that this program reads,
    // upgrading an older version when the file can be written.
    void attach() {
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
        version = single(QStringLiteral("PRAGMA user_version")).toInt();
        if (version > schema::currentVersion) {
            throw fileProblem(QStringLiteral("made by a newer version of Brackenfold (campaign "
                                             "version %1; this one reads up to %2)")
                                  .arg(version)
                                  .arg(schema::currentVersion));
        }
        if (version < 1)
            throw fileProblem(QStringLiteral("not a Brackenfold campaign file"));
        // The checks read the whole file: once for each state of it is enough. The schema is
        // part of that state; comparing it takes building the expected one in memory, a good
        // part of a command's time.
        const std::optional<verified::Stamp> stamp = verified::stampOf(path);
        const bool known = stamp && verified::isKnown(path, *stamp);
        if (!known) {
            if (single(QStringLiteral("PRAGMA quick_check")).toString() != u"ok")
                throw fileProblem(QStringLiteral("damaged (the integrity check failed)"));
            checkSchema();
            run(QStringLiteral("BEGIN"));
            try {
                checkRows();
                run(QStringLiteral("COMMIT"));
            } catch (...) {
                rollback();
                throw;
            }
            // Noted only when nothing wrote to the file while it was being checked.
            if (stamp && verified::stampOf(path) == stamp)
                verified::remember(path, *stamp);
        }
        // Nothing more is done to the file here: reading leaves it as it was, byte for byte.
        // An older version is read as it is and upgraded by the first change, in its
        // transaction.
        dataVersion = single(QStringLiteral("PRAGMA data_version")).toLongLong();
        wholeAt = dataVersion;
        exists = true;
    }

    // SQLite's header: its 16-byte signature, and the application id at byte 68, big-endian.
    bool carriesOurMark() const {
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

    void checkSchema() {
        bool ok = false;
        const QStringList found = schema::schemaOf(database, &ok);
        if (!ok)
            throw fileProblem(QStringLiteral("not a Brackenfold campaign file, or damaged"));
        if (found != schema::expectedSchema(version)) {
            throw fileProblem(QStringLiteral("not a Brackenfold campaign file (its tables are "
                                             "not ours)"));
        }
    }

    // Inside a write transaction: takes an older file to the current version, as part of the
    // change that follows, so that a change that fails leaves the file at its old version.
    void upgradeWithinChange() {
        // Another program may have upgraded it since it was opened.
        const int found = single(QStringLiteral("PRAGMA user_version")).toInt();
        if (found != version) {
            if (found > schema::currentVersion || found < 1)
                throw fileProblem(QStringLiteral("changed by another program into a file this "
                                                 "one does not read"));
            version = found;
            checkSchema();
        }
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
    void leaveWriteAheadLogging() const {
        QSqlQuery query(database);
        if (query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next() &&
            query.value(0).toString() == u"wal") {
            query.finish();
            query.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
    }

    void rollback() const {
        QSqlQuery query(database);
        query.exec(QStringLiteral("ROLLBACK"));
    }

    // A consistent view of the file for a reading of several queries. The party read last is
    // used again while nobody has committed since: data_version is read inside the same read
    // transaction as the state would be, so the two describe the same snapshot. Changes never
    // come here; they read the state fresh inside their own write transaction.
    template<typename Read> auto reading(Read read) {
        if (!exists)
            return read(State{});
        try {
            return snapshot([&] {
                const qint64 now = single(QStringLiteral("PRAGMA data_version")).toLongLong();
                if (!kept || kept->dataVersion != now || kept->ownChanges != ownChanges)
                    kept = KeptReading{loadState(), now, ownChanges};
                return read(std::as_const(kept->state));
            });
        } catch (...) {
            kept.reset();
            throw;
        }
    }

    // One read transaction for everything `read` reads, readings inside it included, so that
    // all of it comes from one state of the file whatever other programs commit meanwhile.
    template<typename Read> auto snapshot(Read read) const {
        if (readings++ == 0) {
            try {
                run(QStringLiteral("BEGIN"));
            } catch (...) {
                --readings;
                throw;
            }
        }
        try {
            auto result = read();
            if (--readings == 0)
                run(QStringLiteral("COMMIT"));
            return result;
        } catch (...) {
            if (--readings == 0)
                rollback();
            throw;
        }
    }

    // One change, one transaction. The first change of a campaign that has no file yet
    // creates it whole: in a file of its own beside it, put in place only once the change
    // is committed, so that nobody ever sees a half-made campaign.
    template<typename Change> std::invoke_result_t<Change, const State &> changing(Change change) {
        if (!exists) {
            if (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
                attach();
            else
                return creating(change);
        }
        if (readOnly)
            throw fileProblem(QStringLiteral("cannot be written (no permission); nothing was "
                                             "changed"));
        const int versionBefore = version;
        forgetReading();
        run(QStringLiteral("BEGIN IMMEDIATE"));
        try {
            upgradeWithinChange();
            auto result = change(loadState());
            const qint64 ours = single(QStringLiteral("PRAGMA data_version")).toLongLong();
            run(QStringLiteral("COMMIT"));
            forgetReading();
            // Another program's commit since the file was last found whole may have left
            // anything in it, which this change did not look at: the next opening checks.
            if (ours == wholeAt)
                rememberOwnChange(ours);
            leaveWriteAheadLogging();
            return result;
        } catch (...) {
            rollback();
            forgetReading();
            version = versionBefore;
            throw;
        }
    }

    // A file that was whole, changed only by our own transaction, is whole: its new state
    // needs no check at the next opening. Under a read lock, and only when no other program
    // committed anything since ours, nor between its last check and ours.
    void rememberOwnChange(qint64 ours) {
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

    template<typename Change> std::invoke_result_t<Change, const State &> creating(Change change) {
        const QFileInfo target(path);
        if (!QDir().mkpath(target.absolutePath()))
            throw fileProblem(QStringLiteral("its folder cannot be made"));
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
        std::optional<std::invoke_result_t<Change, const State &>> result;
        try {
            connect(made, false);
            run(QStringLiteral("PRAGMA journal_mode = DELETE"));
            run(QStringLiteral("BEGIN IMMEDIATE"));
            for (const QString &statement : schema::statementsUpTo(schema::currentVersion))
                run(statement);
            run(QStringLiteral("PRAGMA application_id = %1").arg(schema::applicationId));
            run(QStringLiteral("PRAGMA user_version = %1").arg(schema::currentVersion));
            exists = true;
            result = change(loadState());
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
        return std::move(*result);
    }

    State loadState(bool withMembers = true) const {
        State state;
        if (!exists)
            return state;
        if (withMembers)
            state.members = loadMembers();
        const bool pathfinderColumns = version >= 2;
        // The settings table walked from its newest row (CROSS JOIN keeps it the outer loop),
        // each row's entry found by its number: one row read unless the latest changes of
        // settings were undone. Joined the other way round, SQLite scans every entry.
        QSqlQuery query = prepared(
            pathfinderColumns
                ? QStringLiteral("SELECT one_level_at_a_time, rules, track FROM settings "
                                 "CROSS JOIN entries ON entries.number = settings.entry "
                                 "WHERE entries.undone = 0 ORDER BY settings.entry DESC LIMIT 1")
                : QStringLiteral("SELECT one_level_at_a_time FROM settings "
                                 "CROSS JOIN entries ON entries.number = settings.entry "
                                 "WHERE entries.undone = 0 ORDER BY settings.entry DESC LIMIT 1"));
        run(query);
        if (query.next()) {
            const std::optional<qint64> oneLevel = storedInteger(query.value(0), 0, 1);
            if (!oneLevel)
                throw brokenRules(QStringLiteral("a setting that is neither on nor off"));
            state.settings.oneLevelAtATime = *oneLevel == 1;
            if (pathfinderColumns) {
                const std::optional<award::Rules> rules =
                    award::rulesFromName(query.value(1).toString());
                const std::optional<award::Track> track =
                    award::trackFromName(query.value(2).toString());
                if (!rules || !track)
                    throw brokenRules(
                        QStringLiteral("rules or a track this program does not know"));
                state.settings.rules = *rules;
                state.settings.track = *track;
            }
        }
        return state;
    }

    // The characters as their entries make them. What the party is made of is checked on
    // the way, at no cost beyond the reading: the latest share of each character and their
    // XP. The rest of the file, the standings against the shares included, is checked once
    // for each state of it, on opening. A file of a version without standings sums every
    // share of the log instead; reading never upgrades it.
    QList<Member> loadMembers() const {
        // A standing whose latest share is not there reads as a character without a name.
        QSqlQuery query = prepared(
            version >= 3
                ? QStringLiteral("SELECT standings.character, shares.name, shares.level, "
                                 "shares.in_party, standings.xp FROM standings "
                                 "LEFT JOIN shares ON shares.character = standings.character "
                                 "                AND shares.entry = standings.latest "
                                 "ORDER BY standings.character")
                : QStringLiteral("SELECT shares.character, shares.name, shares.level, "
                                 "shares.in_party, totals.xp FROM (") +
                      schema::standingsFromShares() +
                      QStringLiteral(") AS totals "
                                     "JOIN shares ON shares.character = totals.character "
                                     "           AND shares.entry = totals.latest "
                                     "ORDER BY shares.character"));
        if (!query.exec()) {
            // SQLite's sum stops at a total beyond 64 bits.
            if (query.lastError().databaseText().contains(QStringLiteral("overflow")))
                throw brokenRules(QStringLiteral("a total beyond any the ledger keeps"));
            throw fileProblem(query.lastError());
        }
        QList<Member> members;
        while (query.next()) {
            const qint64 id = query.value(0).toLongLong();
            const QVariant name = query.value(1);
            const std::optional<qint64> level =
                storedInteger(query.value(2), 1, award::highestLevel);
            const std::optional<qint64> inParty = storedInteger(query.value(3), 0, 1);
            // Text or a real number among the shares makes the sum a real number.
            const std::optional<qint64> xp = storedInteger(query.value(4), 0, largestTotal);
            if (name.typeId() != QMetaType::QString ||
                name.toString() != name.toString().trimmed() || nameProblem(name.toString()) ||
                !level || !inParty || !xp) {
                throw brokenRules(
                    QStringLiteral("character %1 is not one the ledger could have made").arg(id));
            }
            for (const Member &other : std::as_const(members)) {
                if (sameName(other.name, name.toString())) {
                    throw brokenRules(
                        QStringLiteral("two characters named %1").arg(quotedName(other.name)));
                }
            }
            members.append({id, name.toString(), int(*level), *xp, *inParty == 1});
        }
        return members;
    }

    // Every row of the file against what the ledger writes: a file from someone else may
    // hold any value in any column. It reads the whole file, so it runs with the integrity
    // check, once for each state of the file.
    void checkRows() const {
        const auto count = [this](const QString &sql, const QVariantList &values) {
            QSqlQuery query = prepared(sql);
            for (const QVariant &value : values)
                query.addBindValue(value);
            run(query);
            return query.next() ? query.value(0).toLongLong() : 0;
        };
        const QString add = entryKindName(EntryKind::Add);
        const QVariantList withoutShares{entryKindName(EntryKind::Undo),
                                         entryKindName(EntryKind::Redo),
                                         entryKindName(EntryKind::Settings)};
        // Each share: of an entry there is, of a kind that gives shares, and a character's
        // first share their joining; a name, and numbers within the ledger's bounds.
        if (count(QStringLiteral(
                      "SELECT COUNT(*) FROM shares "
                      "LEFT JOIN entries ON entries.number = shares.entry "
                      "WHERE NOT COALESCE(entries.number IS NOT NULL "
                      "  AND typeof(shares.character) = 'integer' "
                      "  AND typeof(shares.entry) = 'integer' "
                      "  AND shares.entry >= shares.character "
                      "  AND (entries.kind = ?) = (shares.entry = shares.character) "
                      "  AND entries.kind NOT IN (?, ?, ?) "
                      "  AND typeof(shares.name) = 'text' "
                      "  AND typeof(shares.level) = 'integer' AND shares.level BETWEEN 1 AND ? "
                      "  AND typeof(shares.xp) = 'integer' AND shares.xp BETWEEN ? AND ? "
                      "  AND typeof(shares.withheld) = 'integer' "
                      "  AND shares.withheld BETWEEN 0 AND ? "
                      "  AND typeof(shares.in_party) = 'integer' AND shares.in_party IN (0, 1), "
                      "  0)"),
                  QVariantList{add} + withoutShares +
                      QVariantList{award::highestLevel, -largestShare, largestShare,
                                   largestShare}) != 0) {
            throw brokenRules(QStringLiteral("a share breaks the ledger's rules"));
        }
        // Each entry: a kind the ledger knows, marked undone or not, an undo or a redo naming
        // an earlier entry and no other kind naming one.
        QSqlQuery kinds = prepared(QStringLiteral(
            "SELECT kind, MIN(COALESCE(typeof(kind) = 'text' "
            "  AND typeof(time) = 'text' AND typeof(note) = 'text' "
            "  AND typeof(undone) = 'integer' AND undone IN (0, 1) "
            "  AND (kind IN (?, ?)) = (target IS NOT NULL) "
            "  AND (target IS NULL OR (typeof(target) = 'integer' AND target < number "
            "                          AND target IN (SELECT number FROM entries))), 0)) "
            "FROM entries GROUP BY kind"));
        kinds.addBindValue(entryKindName(EntryKind::Undo));
        kinds.addBindValue(entryKindName(EntryKind::Redo));
        run(kinds);
        while (kinds.next()) {
            if (!entryKindFromName(kinds.value(0).toString()) || kinds.value(1).toLongLong() != 1)
                throw brokenRules(QStringLiteral("an entry breaks the ledger's rules"));
        }
        // A character's shares stand only while their joining does.
        if (count(QStringLiteral("SELECT COUNT(*) FROM (SELECT shares.character, "
                                 "MIN(shares.entry) AS first FROM shares "
                                 "JOIN entries ON entries.number = shares.entry "
                                 "WHERE entries.undone = 0 GROUP BY shares.character) "
                                 "WHERE first <> character"),
                  {}) != 0) {
            throw brokenRules(QStringLiteral("a character has shares but never joined"));
        }
        // Each character's standing: exactly what their shares make it, no more rows and no
        // fewer. The shares are summed once, and compared both ways.
        const QString standings = QStringLiteral("SELECT character, latest, xp FROM standings");
        if (version >= 3 &&
            count(QStringLiteral("WITH live AS MATERIALIZED (%1) SELECT "
                                 "(SELECT COUNT(*) FROM standings "
                                 " WHERE typeof(latest) <> 'integer' OR typeof(xp) <> 'integer') "
                                 "+ (SELECT COUNT(*) FROM (%2 EXCEPT SELECT * FROM live)) "
                                 "+ (SELECT COUNT(*) FROM (SELECT * FROM live EXCEPT %2))")
                      .arg(schema::standingsFromShares(), standings),
                  {}) != 0) {
            throw brokenRules(QStringLiteral("a character's standing does not match their shares"));
        }
        // Each change of settings: of a settings entry, with values the program knows.
        QSqlQuery settings = prepared(
            version >= 2 ? QStringLiteral("SELECT settings.one_level_at_a_time, entries.kind, "
                                          "settings.rules, settings.track FROM settings "
                                          "LEFT JOIN entries ON entries.number = settings.entry")
                         : QStringLiteral("SELECT settings.one_level_at_a_time, entries.kind "
                                          "FROM settings "
                                          "LEFT JOIN entries ON entries.number = settings.entry"));
        run(settings);
        while (settings.next()) {
            if (!storedInteger(settings.value(0), 0, 1) ||
                settings.value(1).toString() != entryKindName(EntryKind::Settings) ||
                (version >= 2 && (!award::rulesFromName(settings.value(2).toString()) ||
                                  !award::trackFromName(settings.value(3).toString())))) {
                throw brokenRules(QStringLiteral("a change of settings breaks the ledger's rules"));
            }
        }
    }

    // Writes the change's entry and notes in its outcome what was written.
    void record(Outcome &outcome, EntryKind kind, const QString &note,
                const QList<NewShare> &shares) {
        outcome.number = writeEntry(kind, note, shares);
        outcome.note = note;
    }

    qint64 writeEntry(EntryKind kind, const QString &note, const QList<NewShare> &shares,
                      qint64 target = 0) {
        QSqlQuery entry = prepared(QStringLiteral(
            "INSERT INTO entries (time, kind, note, undone, target) VALUES (?, ?, ?, 0, ?)"));
        entry.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
        entry.addBindValue(entryKindName(kind));
        entry.addBindValue(note.isNull() ? QStringLiteral("") : note);
        entry.addBindValue(target ? QVariant(target) : QVariant(QMetaType(QMetaType::LongLong)));
        run(entry);
        const qint64 number = entry.lastInsertId().toLongLong();
        QSqlQuery share = prepared(QStringLiteral(
            "INSERT INTO shares (entry, character, name, level, xp, withheld, in_party) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // The newest entry is every sharer's latest.
        QSqlQuery standing = preparedStanding();
        for (const NewShare &given : shares) {
            // A character being added is known by this entry's own number.
            const qint64 character = given.member ? given.member->id : number;
            share.addBindValue(number);
            share.addBindValue(character);
            share.addBindValue(given.name);
            share.addBindValue(given.level);
            share.addBindValue(given.xp);
            share.addBindValue(given.withheld);
            share.addBindValue(given.inParty ? 1 : 0);
            run(share);
            standing.addBindValue(character);
            standing.addBindValue(number);
            standing.addBindValue(given.xp);
            run(standing);
        }
        return number;
    }

    // Bound to a character, an entry and XP: the entry becomes the character's latest, and
    // the XP is added to their total; a character without a standing gets one.
    QSqlQuery preparedStanding() const {
        return prepared(
            QStringLiteral("INSERT INTO standings (character, latest, xp) VALUES (?, ?, ?) "
                           "ON CONFLICT (character) DO UPDATE SET latest = excluded.latest, "
                           "xp = standings.xp + excluded.xp"));
    }

    // Inside a change: marks the entry that `target` finds (its number and kind) undone or
    // not, its sharers' standings with it, and logs the undo or redo that did so.
    Entry setUndone(const QString &target, bool undone) {
        QSqlQuery last = prepared(target);
        run(last);
        if (!last.next())
            throw badInput(undone ? QStringLiteral("nothing to undo")
                                  : QStringLiteral("nothing to redo"));
        const qint64 number = last.value(0).toLongLong();
        const QString kind = last.value(1).toString();
        last.finish();
        QSqlQuery mark = prepared(QStringLiteral("UPDATE entries SET undone = ? WHERE number = ?"));
        mark.addBindValue(undone ? 1 : 0);
        mark.addBindValue(number);
        run(mark);
        restand(number, undone ? -1 : +1);
        writeEntry(
            undone ? EntryKind::Undo : EntryKind::Redo,
            (undone ? QStringLiteral("undid entry %1 (%2)") : QStringLiteral("redid entry %1 (%2)"))
                .arg(number)
                .arg(kind),
            {}, number);
        return entryNumbered(number);
    }

    // After an entry was marked undone (-1) or redone (+1): its sharers' standings take its
    // XP away or back, and their latest share is the newest that now stands. A character
    // left with none, their joining undone, has no standing.
    void restand(qint64 entry, int sign) {
        QSqlQuery sharers =
            prepared(QStringLiteral("SELECT character, xp FROM shares WHERE entry = ?"));
        sharers.addBindValue(entry);
        run(sharers);
        QList<std::pair<qint64, qint64>> given;
        while (sharers.next())
            given.append({sharers.value(0).toLongLong(), sharers.value(1).toLongLong()});
        sharers.finish();
        // The character's shares from the newest back, each entry found by its number.
        QSqlQuery latest = prepared(QStringLiteral(
            "SELECT shares.entry FROM shares CROSS JOIN entries ON entries.number = shares.entry "
            "WHERE shares.character = ? AND entries.undone = 0 ORDER BY shares.entry DESC LIMIT "
            "1"));
        QSqlQuery standing = preparedStanding();
        QSqlQuery none = prepared(QStringLiteral("DELETE FROM standings WHERE character = ?"));
        for (const auto &[character, xp] : std::as_const(given)) {
            latest.addBindValue(character);
            run(latest);
            const std::optional<qint64> newest =
                latest.next() ? std::optional(latest.value(0).toLongLong()) : std::nullopt;
            latest.finish();
            if (!newest) {
                none.addBindValue(character);
                run(none);
                continue;
            }
            standing.addBindValue(character);
            standing.addBindValue(*newest);
            standing.addBindValue(sign * xp);
            run(standing);
        }
    }

    QList<Entry> entries(qint64 offset, qint64 limit) const {
        if (!exists || limit <= 0)
            return {};
        QSqlQuery query = prepared(QStringLiteral("SELECT number, time, kind, note, undone FROM "
                                                  "entries ORDER BY number LIMIT ? OFFSET ?"));
        query.addBindValue(limit);
        query.addBindValue(std::max<qint64>(0, offset));
        return entriesOf(query);
    }
    QList<Entry> entriesBefore(qint64 before, qint64 limit) const {
        if (!exists || limit <= 0)
            return {};
        QSqlQuery query = prepared(
            QStringLiteral("SELECT number, time, kind, note, undone FROM (SELECT * FROM entries "
                           "WHERE number < ? ORDER BY number DESC LIMIT ?) ORDER BY number"));
        query.addBindValue(before);
        query.addBindValue(limit);
        return entriesOf(query);
    }

    Entry entryNumbered(qint64 number) const {
        QSqlQuery query = prepared(QStringLiteral(
            "SELECT number, time, kind, note, undone FROM entries WHERE number = ?"));
        query.addBindValue(number);
        return entriesOf(query).value(0);
    }

    QList<Entry> entriesOf(QSqlQuery &query) const {
        QList<Entry> page;
        run(query);
        while (query.next()) {
            Entry entry;
            entry.number = query.value(0).toLongLong();
            entry.time = QDateTime::fromString(query.value(1).toString(), Qt::ISODate);
            const std::optional<EntryKind> kind = entryKindFromName(query.value(2).toString());
            const std::optional<qint64> undone = storedInteger(query.value(4), 0, 1);
            const QVariant note = query.value(3);
            if (!entry.time.isValid() || !kind || !undone || note.typeId() != QMetaType::QString ||
                !isStoredNote(note.toString())) {
                throw brokenRules(
                    QStringLiteral("entry %1 is not one the ledger writes").arg(entry.number));
            }
            entry.kind = *kind;
            entry.note = note.toString();
            entry.undone = *undone == 1;
            page.append(entry);
        }
        if (page.isEmpty())
            return page;
        QSqlQuery shares = prepared(QStringLiteral(
            "SELECT entry, name, level, xp, withheld FROM shares WHERE entry BETWEEN ? AND ? "
            "ORDER BY entry, character"));
        shares.addBindValue(page.constFirst().number);
        shares.addBindValue(page.constLast().number);
        run(shares);
        qsizetype at = 0;
        while (shares.next()) {
            const qint64 number = shares.value(0).toLongLong();
            while (at < page.size() && page.at(at).number < number)
                ++at;
            if (at == page.size())
                break;
            if (page.at(at).number != number)
                continue;
            const QVariant name = shares.value(1);
            const std::optional<qint64> level =
                storedInteger(shares.value(2), 1, award::highestLevel);
            const std::optional<qint64> xp =
                storedInteger(shares.value(3), -largestShare, largestShare);
            const std::optional<qint64> withheld = storedInteger(shares.value(4), 0, largestShare);
            if (name.typeId() != QMetaType::QString ||
                name.toString() != name.toString().trimmed() || nameProblem(name.toString()) ||
                !level || !xp || !withheld) {
                throw brokenRules(
                    QStringLiteral("a share of entry %1 breaks the ledger's rules").arg(number));
            }
            page[at].shares.append({name.toString(), int(*level), *xp, *withheld});
        }
        return page;
    }

    QList<const Member *> sharers(const State &state, const Sharers &chosen) const {
        QList<const Member *> chosenMembers;
        if (chosen.mode == Sharers::Mode::Only) {
            for (const QString &name : chosen.names) {
                const Member *member = &state.named(name);
                if (chosenMembers.contains(member)) {
                    throw badInput(
                        QStringLiteral("%1 is named twice").arg(quotedName(member->name)));
                }
                chosenMembers.append(member);
            }
        } else {
            QList<const Member *> without;
            if (chosen.mode == Sharers::Mode::Without) {
                for (const QString &name : chosen.names)
                    without.append(&state.named(name));
            }
            for (const Member &member : state.members) {
                if (member.inParty && !without.contains(&member))
                    chosenMembers.append(&member);
            }
        }
        if (chosenMembers.isEmpty())
            throw badInput(QStringLiteral("no sharers: nobody in the party would share this"));
        return chosenMembers;
    }

    // Each sharer's share of xp each, given as one level at a time allows.
    QList<NewShare> given(const State &state, const QList<const Member *> &members,
                          const QList<qint64> &xp) const {
        QList<NewShare> shares;
        for (qsizetype i = 0; i < members.size(); ++i) {
            const Member &member = *members.at(i);
            const award::Gain gain =
                award::gain(member.level, member.xp, xp.at(i), state.settings.oneLevelAtATime,
                            state.settings.advancement());
            NewShare share = unchanged(member);
            share.xp = gain.given;
            share.withheld = gain.withheld;
            shares.append(share);
        }
        return shares;
    }

    Outcome outcomeOf(const State &state, const QList<NewShare> &shares) const {
        Outcome outcome;
        outcome.rules = state.settings.rules;
        for (const NewShare &share : shares) {
            const qint64 before = share.member ? share.member->xp : 0;
            const qint64 total = before + share.xp;
            outcome.shares.append(
                {share.name, share.level, share.xp, share.withheld, total,
                 award::readyFor(share.level, total, state.settings.advancement())});
        }
        return outcome;
    }

    struct Planned {
        Outcome outcome;
        QList<NewShare> shares;
        QString note;
    };

    Planned planAward(const State &state, const AwardRequest &request) const {
        if (request.groups.isEmpty())
            throw badInput(QStringLiteral("an award needs at least one group of creatures"));
        const award::Rules rules = state.settings.rules;
        for (const award::Group &group : request.groups) {
            const QString rating = award::challengeRatingText(group.challengeRating);
            // Known ratings only: both engines index their tables by the rating. No more
            // creatures than the award allows, or a share could pass what a file may hold.
            if (group.count < 1 || group.count > award::mostCreatures ||
                award::challengeRatingFromText(rating, rules) !=
                    std::optional(group.challengeRating)) {
                throw badInput(QStringLiteral("%1 creatures of CR %2: not a group the %3 rules "
                                              "know")
                                   .arg(group.count)
                                   .arg(rating, award::rulesName(rules)));
            }
        }
        const QList<const Member *> members = sharers(state, request.sharers);
        award::Party party;
        for (const Member *member : members)
            party.levels.append(member->level);
        QList<qint64> xp;
        Planned planned;
        if (rules == award::Rules::Pathfinder) {
            const award::pathfinder::Award result =
                award::pathfinder::awardFor(party, request.groups);
            xp = QList<qint64>(members.size(), result.shares.each.value_or(0));
            planned.outcome.groups = result.shares.groups;
            planned.outcome.encounterChallengeRating = result.encounterChallengeRating;
            planned.outcome.total = result.shares.total.value_or(0);
        } else {
            const award::EncounterAward result =
                award::awardFor(party, request.groups, award::storedTable);
            for (const award::CharacterAward &character : result.characters)
                xp.append(character.xp.value_or(0));
            planned.outcome.groups = result.groups;
            planned.outcome.encounterLevel = result.encounterLevel;
            planned.outcome.total = result.total.value_or(0);
        }
        planned.shares = given(state, members, xp);
        const Outcome details = planned.outcome;
        planned.outcome = outcomeOf(state, planned.shares);
        planned.outcome.groups = details.groups;
        planned.outcome.encounterLevel = details.encounterLevel;
        planned.outcome.encounterChallengeRating = details.encounterChallengeRating;
        planned.outcome.total = details.total;
        planned.note = validNote(request.note);
        return planned;
    }

    Planned planGrant(const State &state, const GrantRequest &request) const {
        const QString note = validNote(request.note);
        if (note.isEmpty())
            throw badInput(QStringLiteral("a grant needs a note that says why"));
        if (request.story && state.settings.rules != award::Rules::Pathfinder) {
            throw badInput(QStringLiteral("story awards follow Pathfinder's rules; this "
                                          "campaign follows d20"));
        }
        if (!request.story && (request.xp < -largestGrant || request.xp > largestGrant)) {
            throw badInput(
                QStringLiteral("a grant must be %1 to %2 XP").arg(-largestGrant).arg(largestGrant));
        }
        const QList<const Member *> members = sharers(state, request.sharers);
        qint64 total = request.split ? request.xp : request.xp * members.size();
        qint64 each = request.split ? request.xp / members.size() : request.xp;
        if (request.story) {
            // Twice what a creature of a CR equal to the sharers' average party level is
            // worth; an average below 1 or above 25 takes the nearest rating there is.
            award::Party party;
            for (const Member *member : members)
                party.levels.append(member->level);
            const int rating = std::clamp(award::pathfinder::averagePartyLevel(party), 1, 25);
            total = 2 * award::pathfinder::totalXp({rating, 1}).value_or(0);
            each = total / members.size();
        }
        Planned planned;
        planned.shares = given(state, members, QList<qint64>(members.size(), each));
        planned.outcome = outcomeOf(state, planned.shares);
        planned.outcome.total = total;
        planned.note = note;
        return planned;
    }
};

QString Campaign::defaultPath() {
    const QString named = qEnvironmentVariable("BRACKENFOLD_CAMPAIGN");
    if (!named.isEmpty())
        return named;
    // The application's data folder by the window's name for the program, whichever mode
    // (window or command line, where no name is set) asks.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Brackenfold/campaign.brackenfold");
}

Campaign::Campaign(const QString &path, Missing missing)
    : d(std::make_unique<Private>()) {
    d->path = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(d->path);
    if (!info.exists() && !info.isSymLink()) {
        if (missing == Missing::Refuse)
            throw d->fileProblem(QStringLiteral("no such campaign file"));
        return;
    }
    d->attach();
}

Campaign::~Campaign() = default;

QString Campaign::path() const {
    return d->path;
}

bool Campaign::exists() const {
    return d->exists;
}

bool Campaign::isReadOnly() const {
    return d->readOnly;
}

Settings Campaign::settings() const {
    if (!d->exists)
        return {};
    return d->loadState(false).settings;
}

QList<Character> Campaign::characters() const {
    return d->reading([](const State &state) {
        QList<Character> party;
        QList<Character> left;
        for (const Member &member : state.members)
            (member.inParty ? party : left)
                .append(characterOf(member, state.settings.advancement()));
        return party + left;
    });
}

qint64 Campaign::entryCount() const {
    if (!d->exists)
        return 0;
    return d->single(QStringLiteral("SELECT COUNT(*) FROM entries")).toLongLong();
}

// The entries and their shares as one reading, without working out the party.
QList<Entry> Campaign::entries(qint64 offset, qint64 limit) const {
    if (!d->exists)
        return {};
    return d->snapshot([&] { return d->entries(offset, limit); });
}

QList<Entry> Campaign::entriesBefore(qint64 before, qint64 limit) const {
    if (!d->exists)
        return {};
    return d->snapshot([&] { return d->entriesBefore(before, limit); });
}

void Campaign::readAtOnce(const std::function<void()> &read) const {
    if (!d->exists)
        return read();
    d->snapshot([&] {
        read();
        return true;
    });
}

Outcome Campaign::previewAward(const AwardRequest &request) const {
    return d->reading([&](const State &state) { return d->planAward(state, request).outcome; });
}

Outcome Campaign::previewGrant(const GrantRequest &request) const {
    return d->reading([&](const State &state) { return d->planGrant(state, request).outcome; });
}

Outcome Campaign::add(const QString &given, int level, std::optional<qint64> startingXp) {
    return d->changing([&](const State &state) {
        const QString name = validName(given);
        state.checkNameIsFree(name);
        const award::Advancement advancement = state.settings.advancement();
        if (level < 1 || level > award::highestLevel)
            throw badInput(QStringLiteral("the level must be 1 to %1").arg(award::highestLevel));
        const qint64 xp = startingXp.value_or(award::levelXp(level, advancement));
        if (!award::startingXpAllowed(level, xp, advancement)) {
            QString allowed = QStringLiteral("a character of level %1 starts with at least %2 XP")
                                  .arg(level)
                                  .arg(award::levelXp(level, advancement));
            if (level + 2 <= award::highestLevel) {
                allowed +=
                    QStringLiteral(" and less than %1").arg(award::levelXp(level + 2, advancement));
            }
            throw badInput(allowed);
        }
        const QList<NewShare> shares{{nullptr, name, level, xp, 0, true}};
        Outcome outcome = d->outcomeOf(state, shares);
        d->record(outcome, EntryKind::Add,
                  QStringLiteral("%1 joins at level %2").arg(name).arg(level), shares);
        return outcome;
    });
}

Outcome Campaign::rename(const QString &name, const QString &newName) {
    return d->changing([&](const State &state) {
        const Member &member = state.named(name);
        const QString renamed = validName(newName);
        state.checkNameIsFree(renamed, member.id);
        if (renamed == member.name)
            throw badInput(QStringLiteral("%1 already has that name").arg(quotedName(renamed)));
        NewShare share = unchanged(member);
        share.name = renamed;
        Outcome outcome = d->outcomeOf(state, {share});
        d->record(outcome, EntryKind::Rename,
                  QStringLiteral("%1 is now %2").arg(member.name, renamed), {share});
        return outcome;
    });
}

Outcome Campaign::leave(const QString &name) {
    return d->changing([&](const State &state) {
        const Member &member = state.named(name);
        if (!member.inParty)
            throw badInput(QStringLiteral("%1 has already left").arg(quotedName(member.name)));
        NewShare share = unchanged(member);
        share.inParty = false;
        Outcome outcome = d->outcomeOf(state, {share});
        d->record(outcome, EntryKind::Leave, QStringLiteral("%1 leaves the party").arg(member.name),
                  {share});
        return outcome;
    });
}

Outcome Campaign::comeBack(const QString &name) {
    return d->changing([&](const State &state) {
        const Member &member = state.named(name);
        if (member.inParty)
            throw badInput(QStringLiteral("%1 is in the party").arg(quotedName(member.name)));
        NewShare share = unchanged(member);
        share.inParty = true;
        Outcome outcome = d->outcomeOf(state, {share});
        d->record(outcome, EntryKind::Return,
                  QStringLiteral("%1 returns to the party").arg(member.name), {share});
        return outcome;
    });
}

Outcome Campaign::award(const AwardRequest &request) {
    return d->changing([&](const State &state) {
        Private::Planned planned = d->planAward(state, request);
        d->record(planned.outcome, EntryKind::Award, planned.note, planned.shares);
        return planned.outcome;
    });
}

Outcome Campaign::grant(const GrantRequest &request) {
    return d->changing([&](const State &state) {
        Private::Planned planned = d->planGrant(state, request);
        d->record(planned.outcome, EntryKind::Grant, planned.note, planned.shares);
        return planned.outcome;
    });
}

Outcome Campaign::levelUp(const QString &name, bool anyway) {
    return d->changing([&](const State &state) {
        const Member &member = state.named(name);
        const award::Advancement advancement = state.settings.advancement();
        if (member.level >= award::highestLevel) {
            throw badInput(QStringLiteral("%1 is already level %2")
                               .arg(quotedName(member.name))
                               .arg(award::highestLevel));
        }
        const bool ready = award::readyFor(member.level, member.xp, advancement).has_value();
        if (!ready && !anyway) {
            throw badInput(QStringLiteral("%1 is not ready: %2 XP, and level %3 needs %4 (--anyway "
                                          "levels up all the same)")
                               .arg(quotedName(member.name))
                               .arg(member.xp)
                               .arg(member.level + 1)
                               .arg(award::levelXp(member.level + 1, advancement)));
        }
        NewShare share = unchanged(member);
        share.level = member.level + 1;
        Outcome outcome = d->outcomeOf(state, {share});
        const QString note = ready ? QStringLiteral("%1 reaches level %2")
                                   : QStringLiteral("%1 reaches level %2 (milestone)");
        d->record(outcome, EntryKind::LevelUp, note.arg(member.name).arg(share.level), {share});
        return outcome;
    });
}

Entry Campaign::undo() {
    return d->changing([&](const State &) {
        return d->setUndone(
            QStringLiteral("SELECT number, kind FROM entries WHERE undone = 0 AND kind NOT IN "
                           "('undo', 'redo') ORDER BY number DESC LIMIT 1"),
            true);
    });
}

Entry Campaign::redo() {
    return d->changing([&](const State &) {
        // Only the undos since the last entry of another kind can be redone, the latest first.
        return d->setUndone(
            QStringLiteral("SELECT undo.target, target.kind FROM entries AS undo "
                           "JOIN entries AS target ON target.number = undo.target "
                           "WHERE undo.kind = 'undo' AND target.undone = 1 AND undo.number > "
                           "      (SELECT COALESCE(MAX(number), 0) FROM entries WHERE kind NOT IN "
                           "('undo', 'redo')) "
                           "ORDER BY undo.number DESC LIMIT 1"),
            false);
    });
}

Outcome Campaign::changeSettings(const Settings &settings) {
    return d->changing([&](const State &) {
        const QString note =
            QStringLiteral("rules %1%2, one level at a time %3")
                .arg(award::rulesName(settings.rules),
                     settings.rules == award::Rules::Pathfinder
                         ? QStringLiteral(" (%1 track)").arg(award::trackName(settings.track))
                         : QString(),
                     settings.oneLevelAtATime ? QStringLiteral("on") : QStringLiteral("off"));
        Outcome outcome;
        outcome.rules = settings.rules;
        d->record(outcome, EntryKind::Settings, note, {});
        QSqlQuery query = d->prepared(QStringLiteral(
            "INSERT INTO settings (entry, one_level_at_a_time, rules, track) VALUES (?, ?, ?, ?)"));
        query.addBindValue(outcome.number);
        query.addBindValue(settings.oneLevelAtATime ? 1 : 0);
        query.addBindValue(award::rulesName(settings.rules));
        query.addBindValue(award::trackName(settings.track));
        d->run(query);
        return outcome;
    });
}

bool Campaign::changedElsewhere() {
    if (!d->exists) {
        if (!QFileInfo::exists(d->path))
            return false;
        d->attach();
        return true;
    }
    const qint64 now = d->single(QStringLiteral("PRAGMA data_version")).toLongLong();
    const bool changed = now != d->dataVersion;
    d->dataVersion = now;
    return changed;
}

} // namespace ledger
