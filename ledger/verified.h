#pragma once

#include <QString>

#include <optional>

// Which campaign files this user's programs have already found whole, and in what state, so
// that SQLite's integrity check, which reads the whole file, runs once for each state of a
// file rather than at every command: a file that anything has written since (another
// program, a copy over it, a damaged disk sector rewritten) has a new state and is checked
// again.
namespace ledger::verified {

// The state of a file as the file system tells it without reading it: the inode, its size,
// and the times of its last change, in nanoseconds. The change time (ctime) is set by the
// kernel whenever the file is written or its inode changed, and cannot be set by a program.
struct Stamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0;
    qint64 changed = 0;

    friend bool operator==(const Stamp &, const Stamp &) = default;
};

// None for a file that is not there, or whose write-ahead log holds commits beside it.
std::optional<Stamp> stampOf(const QString &path);

// Whether the file was found whole in this very state.
bool isKnown(const QString &path, const Stamp &stamp);

// Notes that the file was found whole in this state. A failure to note it only means that
// the next opening checks the file again.
void remember(const QString &path, const Stamp &stamp);

} // namespace ledger::verified
