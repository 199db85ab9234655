#include "logmodel.h"

#include "columns.h"
#include "texts.h"

#include <QFont>
#include <QLocale>

#include <algorithm>
#include <array>
#include <limits>

LogModel::LogModel(QObject *parent)
    : QAbstractTableModel(parent) {}

void LogModel::setEntries(qint64 total, const QList<ledger::Entry> &newest) {
    beginResetModel();
    total_ = total;
    entries_ = newest;
    texts_ = QList<std::optional<Texts>>(entries_.size());
    asked_ = false;
    endResetModel();
}

void LogModel::addOlderEntries(const QList<ledger::Entry> &older) {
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

const LogModel::Texts &LogModel::textsOf(int row) const {
    std::optional<Texts> &texts = texts_[row];
    if (!texts) {
        const ledger::Entry &entry = entries_.at(row);
        texts = Texts{QLocale().toString(entry.time.toLocalTime(), QLocale::ShortFormat),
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
    return !parent.isValid() && entries_.size() < total_;
}

void LogModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent) || asked_)
        return;
    asked_ = true;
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
            return entry->note;
        case Shares:
            return textsOf(index.row()).shares;
        case State:
            return entry->undone ? QStringLiteral("undone") : QString();
        case ColumnCount:
            break;
        }
        break;
    case Qt::ToolTipRole:
        if (column == Time)
            return entry->time.toString(Qt::ISODate);
        if (column == Note || column == Shares)
            return data(index, Qt::DisplayRole);
        break;
    case Qt::TextAlignmentRole:
        if (column == Number)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    case Qt::FontRole:
        // Struck through as well as marked in words, for those who read the table at a glance.
        if (entry->undone) {
            QFont font;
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
    static constexpr auto titles =
        std::to_array<const char *>({"Entry", "Time", "Kind", "Undone", "Note", "Shares"});
    static_assert(titles.size() == ColumnCount);
    return columnHeader(this, titles, section, orientation, role);
}
