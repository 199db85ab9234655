/*
 * Keeps the log's entries newest first, with their row texts made lazily, for a table view of six
 * columns. setEntries lays each fresh reading of the newest page over what is held, inserting and
 * updating rows in place where it can. Scrolling down makes the view call fetchMore, which emits
 * olderEntriesWanted once until addOlderEntries brings the page and appends it. total_ caps
 * fetching, and asked_ keeps one page outstanding at a time.
 */
#include "logmodel.h"

#include "columns.h"
#include "texts.h"

#include <QFont>
#include <QLocale>

#include <algorithm>
#include <array>
#include <limits>

Qt::Alignment LogModel::alignment(Column column) {
    return column == Number ? Qt::AlignRight : Qt::AlignLeft;
}

LogModel::LogModel(QObject *parent)
    : QAbstractTableModel(parent) {}

void LogModel::setEntries(qint64 total, const QList<ledger::Entry> &newest) {
    // Entries are only ever added on top or marked undone: rows updated in place keep a
    // view's selection and current row on their entries. A log that changed otherwise (a
    // file put in its place) is shown afresh.
    const qint64 newestHeld = entries_.isEmpty() ? 0 : entries_.constFirst().number;
    // Leading entries numbered above the newest held are new. With 10, 9, 8 held and 12, 11, 10, 9
    // given, added is 2.
    qsizetype added = 0;
    while (added < newest.size() && newest[added].number > newestHeld)
        ++added;
    const qsizetype kept = newest.size() - added;
    // The rest must be the held rows from the top, number by number; in the example kept is 2,
    // matching 10 and 9. An empty model is always reset.
    bool inPlace = !entries_.isEmpty() && kept <= entries_.size();
    for (qsizetype i = 0; inPlace && i < kept; ++i)
        inPlace = newest[added + i].number == entries_[i].number;
    if (!inPlace) {
        beginResetModel();
        total_ = total;
        entries_ = newest;
        texts_ = QList<std::optional<Texts>>(entries_.size());
        // Clears the page outstanding, so the view may ask again; a page still coming back is
        // trimmed by addOlderEntries.
        asked_ = false;
        endResetModel();
        return;
    }
    // Rows held beyond the given page, read as older pages, are kept as they are.
    total_ = total;
    if (added > 0) {
        beginInsertRows({}, 0, int(added) - 1);
        entries_ = newest.first(added) + entries_;
        texts_ = QList<std::optional<Texts>>(added) + texts_;
        endInsertRows();
    }
    // Rows past the page given are not compared. A changed row drops its cached texts and is
    // repainted across all columns.
    for (qsizetype row = added; row < newest.size(); ++row) {
        const ledger::Entry &now = newest[row];
        ledger::Entry &held = entries_[row];
        if (now.undone == held.undone && now.note == held.note && now.shares == held.shares &&
            now.time == held.time && now.kind == held.kind)
            continue;
        held = now;
        texts_[row].reset();
        Q_EMIT dataChanged(index(int(row), 0), index(int(row), ColumnCount - 1));
    }
}

void LogModel::addOlderEntries(const QList<ledger::Entry> &older) {
    // Cleared even when nothing is kept, so that fetchMore may ask again.
    asked_ = false;
    // A page read before the log was read afresh may overlap it: only the older part counts.
    const qint64 oldest =
        entries_.isEmpty() ? std::numeric_limits<qint64>::max() : entries_.constLast().number;
    QList<ledger::Entry> page;
    for (const ledger::Entry &entry : older) {
        if (entry.number < oldest)
            page.append(entry);
    }
    if (page.isEmpty())
        return;
    const int first = int(entries_.size());
    beginInsertRows({}, first, first + int(page.size()) - 1);
    entries_.append(page);
    texts_.resize(entries_.size());
    endInsertRows();
}

const ledger::Entry *LogModel::entryAt(int row) const {
    return row >= 0 && row < entries_.size() ? &entries_[row] : nullptr;
}

int LogModel::rowOf(qint64 number) const {
    // Newest first: the numbers go down row by row.
    const auto found = std::lower_bound(
        entries_.cbegin(), entries_.cend(), number,
        [](const ledger::Entry &entry, qint64 wanted) { return entry.number > wanted; });
    return found != entries_.cend() && found->number == number ? int(found - entries_.cbegin())
                                                               : -1;
}

const LogModel::Texts &LogModel::textsOf(int row) const {
    std::optional<Texts> &texts = texts_[row];
    // Made once per row and reset by setEntries when the row changes; the table's mutable cache
    // lets a const call fill it.
    if (!texts) {
        const ledger::Entry &entry = entries_.at(row);
        const QString fought = ledger::foughtText(entry);
        // Note alone, fought text alone, or both joined by a dash.
        const QString note = fought.isEmpty()       ? entry.note
                             : entry.note.isEmpty() ? fought
                                                    : entry.note + QStringLiteral(" — ") + fought;
        texts = Texts{QLocale().toString(entry.time.toLocalTime(), QLocale::ShortFormat), note,
                      sharesText(entry.shares)};
    }
    return *texts;
}

int LogModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(entries_.size());
}

int LogModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

bool LogModel::canFetchMore(const QModelIndex &parent) const {
    // Only the top level fetches, and only while fewer rows are held than the log's total.
    return !parent.isValid() && entries_.size() < total_;
}

void LogModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent) || asked_)
        return;
    asked_ = true;
    // With no rows yet, asks for everything below the largest number, that is the newest page.
    Q_EMIT olderEntriesWanted(entries_.isEmpty() ? std::numeric_limits<qint64>::max()
                                                 : entries_.constLast().number,
                              pageSize_);
}

QVariant LogModel::data(const QModelIndex &index, int role) const {
    const ledger::Entry *entry = entryAt(index.row());
    if (!entry)
        return {};
    const auto column = Column(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        switch (column) {
        case Number:
            return QString::number(entry->number);
        case Time:
            return textsOf(index.row()).time;
        case Kind:
            return ledger::entryKindName(entry->kind);
        case Note:
            return textsOf(index.row()).note;
        case Shares:
            return textsOf(index.row()).shares;
        case State:
            return entry->undone ? QStringLiteral("undone") : QString();
        case ColumnCount:
            break;
        }
        break;
    case Qt::ToolTipRole:
        // The exact time in ISO form, beside the short local one shown.
        if (column == Time)
            return entry->time.toString(Qt::ISODate);
        // Note and Shares may be cut off in their cells, so the tooltip gives the whole text.
        if (column == Note || column == Shares)
            return data(index, Qt::DisplayRole);
        break;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignment(column) | Qt::AlignVCenter);
    case Qt::FontRole:
        // Struck through as well as marked in words, for those who read the table at a glance.
        if (entry->undone) {
            QFont font;
            // The State column's "undone" is italic instead of struck out, so the word stays easy
            // to read.
            font.setStrikeOut(column != State);
            font.setItalic(column == State);
            return font;
        }
        break;
    default:
        break;
    }
    return {};
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // In the Column enum's order: Number is "Entry" and State is "Undone"; the assert keeps the
    // count in step.
    static constexpr auto titles =
        std::to_array<const char *>({"Entry", "Time", "Kind", "Undone", "Note", "Shares"});
    static_assert(titles.size() == ColumnCount);
    return columnHeader(this, titles, section, orientation, role, alignment(Column(section)));
}
