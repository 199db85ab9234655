#include "campaign.h"

#include "campaignprivate.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace ledger {

// what() gets the message as UTF-8 by way of toStdString, while message() keeps the QString as
// given.
Error::Error(Kind kind, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_kind(kind)
    , m_message(message) {}

Error badInput(const QString &message) {
    return Error(Error::Kind::BadInput, message);
}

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
    // Settings breaks out to the return after the switch, so every path returns a name, and so
    // does a value outside the enum.
    case EntryKind::Settings:
        break;
    }
    return QStringLiteral("settings");
}

// Tries each kind's name in turn and compares exactly, letter case included: "level-up" gives
// LevelUp, while "Level-up" and any unknown name give nullopt.
std::optional<EntryKind> entryKindFromName(const QString &name) {
    static constexpr EntryKind allKinds[] = {
        EntryKind::Add,   EntryKind::Rename,   EntryKind::Leave,   EntryKind::Return,
        EntryKind::Award, EntryKind::Grant,    EntryKind::LevelUp, EntryKind::Undo,
        EntryKind::Redo,  EntryKind::Settings,
    };
    for (const EntryKind kind : allKinds) {
        if (entryKindName(kind) == name)
            return kind;
    }
    return std::nullopt;
}

// The application's data folder by the window's name for the program, whichever mode
// (window or command line, where no name is set) asks.
QString dataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Brackenfold");
}

QString Campaign::defaultPath() {
    // An empty value counts as unset, so it falls back to the data folder.
    const QString named = qEnvironmentVariable("BRACKENFOLD_CAMPAIGN");
    if (!named.isEmpty())
        return named;
    return dataFolder() + QStringLiteral("/campaign.brackenfold");
}

Campaign::Campaign(const QString &path, Missing missing)
    : d(std::make_unique<Private>()) {
    // Made absolute once, so that path() and every later reading name the same file even if the
    // working directory changes.
    d->path = QFileInfo(path).absoluteFilePath();
    const QFileInfo info(d->path);
    // exists() follows links and is false for a dangling one, so the isSymLink test sends a
    // dangling link to attach rather than treating it as a missing file.
    if (!info.exists() && !info.isSymLink()) {
        if (missing == Missing::Refuse)
            throw d->fileProblem(QStringLiteral("no such campaign file"));
        // exists stays false and nothing is opened, so no file is made until a change creates it.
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

bool Campaign::changedElsewhere() {
    // A campaign that was not on disk may since have been created by another process: attaching
    // then counts as a change.
    if (!d->exists) {
        if (!QFileInfo::exists(d->path))
            return false;
        d->attach();
        return true;
    }
    // data_version only moves when another connection commits, so this object's own changes never
    // make the result true.
    const qint64 now = d->single(QStringLiteral("PRAGMA data_version")).toLongLong();
    const bool changed = now != d->dataVersion;
    d->dataVersion = now;
    return changed;
}

} // namespace ledger
