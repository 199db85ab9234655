#pragma once

#include "campaign.h"

#include <QAbstractTableModel>
#include <QList>

#include <optional>

// The campaign's log, newest entry first, read from the file a page at a time as the view
// scrolls down to it: a campaign of many years opens as fast as a new one. The model reads
// nothing itself: it is given the newest entries, and asks for each older page.
class LogModel : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY(LogModel)

public:
    enum Column { Number, Time, Kind, State, Note, Shares, ColumnCount };

    // Entries read at a time, unless set otherwise: about what a tall screen shows, so that a
    // campaign opens on one page and the view reads the next when it is scrolled to.
    static constexpr qint64 defaultPageSize = 64;

    explicit LogModel(QObject *parent);

    void setPageSize(qint64 entries) { pageSize_ = entries; }
    qint64 pageSize() const { return pageSize_; }

    // The newest entries of a log of `total`, newest first, in place of those held.
    void setEntries(qint64 total, const QList<ledger::Entry> &newest);
    // The page olderEntriesWanted() asked for, newest first.
    void addOlderEntries(const QList<ledger::Entry> &older);

    const ledger::Entry *entryAt(int row) const;
    // The row of the entry of that number; -1 when it is not held.
    int rowOf(qint64 number) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

    // How a column's cells and its header are aligned.
    static Qt::Alignment alignment(Column column);

Q_SIGNALS:
    // The view came to the oldest entry held: the entries numbered below `before`, at most
    // `count` of them.
    void olderEntriesWanted(qint64 before, qint64 count);

private:
    qint64 pageSize_ = defaultPageSize;
    qint64 total_ = 0;
    // Asked for a page not yet given: the view asks again at every scroll.
    bool asked_ = false;
    // Newest first.
    QList<ledger::Entry> entries_;
    // The texts of a row that cost most to make (a local time, the list of shares), made the
    // first time the row is shown or measured: a view asks for them at every paint.
    struct Texts {
        QString time;
        // The note, then what an award was for, as the command line's log and the exports
        // give it.
        QString note;
        QString shares;
    };
    const Texts &textsOf(int row) const;
    mutable QList<std::optional<Texts>> texts_;
};
