#include "campaignprivate.h"

// Undo and redo: an entry marked undone or not, its sharers' standings with it, and an entry
// of its own that says so. Nothing is ever deleted.
namespace ledger {

// Inside a change: marks the entry that `target` finds (its number and kind) undone or
// not, its sharers' standings with it, and logs the undo or redo that did so.
Entry Campaign::Private::setUndone(const QString &target, bool undone) {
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
void Campaign::Private::restand(qint64 entry, int sign) {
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

Entry Campaign::undo() {
    Entry entry;
    d->changing([&](const State &) {
        entry = d->setUndone(
            QStringLiteral("SELECT number, kind FROM entries WHERE undone = 0 AND kind NOT IN "
                           "('undo', 'redo') ORDER BY number DESC LIMIT 1"),
            true);
    });
    return entry;
}

Entry Campaign::redo() {
    Entry entry;
    d->changing([&](const State &) {
        // Only the undos since the last entry of another kind can be redone, the latest first.
        entry = d->setUndone(
            QStringLiteral("SELECT undo.target, target.kind FROM entries AS undo "
                           "JOIN entries AS target ON target.number = undo.target "
                           "WHERE undo.kind = 'undo' AND target.undone = 1 AND undo.number > "
                           "      (SELECT COALESCE(MAX(number), 0) FROM entries WHERE kind NOT IN "
                           "('undo', 'redo')) "
                           "ORDER BY undo.number DESC LIMIT 1"),
            false);
    });
    return entry;
}

} // namespace ledger
