#include "verified.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cstdio>
#include <sys/stat.h>

namespace ledger::verified {

namespace {

// Enough for the campaigns a game master switches between; older ones are checked again.
constexpr int kept = 32;

QString listFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/Brackenfold/verified-campaigns");
}

// One line: the path, percent-encoded so that no path can break the line, then the stamp.
QByteArray lineOf(const QString &path, const Stamp &stamp) {
    return QFile::encodeName(path).toPercentEncoding() + ' ' + QByteArray::number(stamp.device) +
           ' ' + QByteArray::number(stamp.inode) + ' ' + QByteArray::number(stamp.size) + ' ' +
           QByteArray::number(stamp.modified) + ' ' + QByteArray::number(stamp.changed);
}

QByteArray pathPart(const QByteArray &line) {
    return line.left(line.indexOf(' '));
}

QList<QByteArray> lines() {
    QFile file(listFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024).split('\n');
}

} // namespace

std::optional<Stamp> stampOf(const QString &path) {
    // A write-ahead log left beside the file by another program holds commits that the file
    // itself does not show yet: such a file has no state of its own to vouch for.
    struct stat status {};
    if (::stat(QFile::encodeName(path + QStringLiteral("-wal")).constData(), &status) == 0 &&
        status.st_size > 0)
        return std::nullopt;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return Stamp{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size),
                 qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec,
                 qint64(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec};
}

bool isKnown(const QString &path, const Stamp &stamp) {
    const QByteArray wanted = lineOf(path, stamp);
    for (const QByteArray &line : lines()) {
        if (line == wanted)
            return true;
    }
    return false;
}

void remember(const QString &path, const Stamp &stamp) {
    const QByteArray line = lineOf(path, stamp);
    QList<QByteArray> list{line};
    for (const QByteArray &known : lines()) {
        if (!known.isEmpty() && pathPart(known) != pathPart(line) && list.size() < kept)
            list.append(known);
    }
    QDir().mkpath(QFileInfo(listFile()).absolutePath());
    // Written beside and renamed over, so that a reader never sees half a list; not synced to
    // the disk, because losing the list only costs a check, and waiting for the disk would
    // cost every change.
    QTemporaryFile file(listFile() + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(list.join('\n') + '\n') < 0 || !file.flush())
        return;
    if (::rename(QFile::encodeName(file.fileName()).constData(),
                 QFile::encodeName(listFile()).constData()) == 0)
        file.setAutoRemove(false);
}

} // namespace ledger::verified
