#pragma once

#include "campaign.h"

#include <QAbstractTableModel>
#include <QList>

// The characters of a campaign as a table: those in the party, or those who have left. The
// window gives it the characters afresh after every change; an edit of a name or a level in
// place is asked of the window, which makes the change in the campaign.
class PartyModel : public QAbstractTableModel {
    Q_OBJECT
    Q_DISABLE_COPY(PartyModel)

public:
    enum Column { Name, Level, Xp, NextLevel, StillNeeded, Ready, ColumnCount };
    // What is still needed, as the share of the way from the level's XP to the next level's
    // made: 0 to 1, none at level 20.
    static constexpr int ProgressRole = Qt::UserRole + 1;

    PartyModel(bool inParty, QObject *parent);

    // The characters, the campaign's advancement giving each level's XP.
    void setCharacters(const QList<ledger::Character> &characters,
                       award::Advancement advancement = {});
    const ledger::Character *characterAt(int row) const;
    // The row of the character of that name, whatever its letter case; -1 when none.
    int rowOf(const QString &name) const;
    void setReadOnly(bool readOnly);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    // How a column's cells and its header are aligned.
    static Qt::Alignment alignment(Column column);

Q_SIGNALS:
    void renameRequested(const QString &name, const QString &newName);
    void levelUpRequested(const QString &name);

private:
    bool inParty_;
    bool readOnly_ = false;
    QList<ledger::Character> characters_;
    award::Advancement advancement_;
};
