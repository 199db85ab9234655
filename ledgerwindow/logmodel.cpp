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

void LogModel::setCampaign(const ledger::Campaign *campaign) {
    beginResetModel();
    campaign_ = campaign;
    entries_.clear();
    // A campaign just opened shows its newest page only.
    total_ = campaign_ ? campaign_->entryCount() : 0;
    entries_ = olderEntries(pageSize_);
    texts_ = QList<std::optional<Texts>>(entries_.size());
    endResetModel();
}

void LogModel::reload() {
    beginResetModel();
    // What was read stays read, and the entries added since come on top of it.
    const qint64 total = campaign_ ? campaign_->entryCount() : 0;
    const qint64 shown =
        std::max<qint64>(entries_.size() + std::max<qint64>(total - total_, 0), pageSize_);
    entries_.clear();
    total_ = total;
    entries_ = olderEntries(shown);
    texts_ = QList<std::optional<Texts>>(entries_.size());
    endResetModel();
}

QList<ledger::Entry> LogModel::olderEntries(qint64 count) const {
    if (!campaign_)
        return {};
    // The file keeps the log oldest first; rows go from the newest back, each page from
    // below the oldest entry read.
    const qint64 before =
        entries_.isEmpty() ? std::numeric_limits<qint64>::max() : entries_.constLast().number;
    QList<ledger::Entry> page = campaign_->entriesBefore(before, count);
    std::reverse(page.begin(), page.end());
    return page;
}

const ledger::Entry *LogModel::entryAt(int row) const {
    return row >= 0 && row < entries_.size() ? &entries_[row] : nullptr;
}

const LogModel::Texts &LogModel::textsOf(int row) const {
    std::optional<Texts> &texts = texts_[row];
    if (!texts) {
        const ledger::Entry &entry = entries_.at(row);
        const QString fought = ledger::foughtText(entry);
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
    return !parent.isValid() && entries_.size() < total_;
}

void LogModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent))
        return;
    const QList<ledger::Entry> page = olderEntries(pageSize_);
    if (page.isEmpty())
        return;
    const int first = int(entries_.size());
    beginInsertRows({}, first, first + int(page.size()) - 1);
    entries_.append(page);
    texts_.resize(entries_.size());
    endInsertRows();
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
