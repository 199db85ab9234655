#pragma once

#include "campaign.h"

#include <QAbstractTableModel>
#include <QList>

#include <optional>

// The campaign's log, newest entry first, read from the file a page at a time as the view
// scrolls down to it: a campaign of many years opens as fast as a new one.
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

    // Reads the newest entries of the campaign afresh, as many as were shown before; none
    // without a campaign.
    void setCampaign(const ledger::Campaign *campaign);
    void reload();

    const ledger::Entry *entryAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    // Entries older than the oldest one read, newest first.
    QList<ledger::Entry> olderEntries(qint64 count) const;

    const ledger::Campaign *campaign_ = nullptr;
    qint64 pageSize_ = defaultPageSize;
    qint64 total_ = 0;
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
