#pragma once

#include <QStyledItemDelegate>

// The party tables' cells: each character's way to the next level as a bar under what is
// still needed, the ready marker as a badge of its own colour that no selected row has, and
// editors that keep a name to the ledger's length and take a level only one up.
class PartyDelegate : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY(PartyDelegate)

public:
    // What a row needs beyond its text for the bar under it, in pixels at 1×.
    static constexpr int barRoom = 7;

    explicit PartyDelegate(QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The marker's colours on a palette: a hue across the colour wheel from the highlight's,
    // its outline standing out from the table and its text reading on its fill.
    struct Marker {
        QColor fill;
        QColor outline;
        QColor text;
    };
    static Marker marker(const QPalette &palette);
};
