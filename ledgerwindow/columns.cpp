#include "columns.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

int fitColumns(QTableView *view) {
    // Public in QAbstractItemView, protected in QTableView.
    const auto *item = static_cast<const QAbstractItemView *>(view);
    QHeaderView *header = view->horizontalHeader();
    int width = 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width();
    const int last = header->count() - 1;
    for (int column = 0; column <= last; ++column) {
        const int wanted =
            std::max(item->sizeHintForColumn(column), header->sectionSizeHint(column));
        // A stretched last column takes what is left, but never less than the size it was
        // last given: given none, that is the header's default, and a narrow one is cut.
        header->resizeSection(column, wanted);
        width += wanted;
    }
    return width;
}

QVariant columnHeader(const QAbstractTableModel *model, std::span<const char *const> titles,
                      int section, Qt::Orientation orientation, int role, Qt::Alignment alignment) {
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignment | Qt::AlignVCenter);
    if (orientation == Qt::Horizontal &&
        (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) && section >= 0 &&
        std::size_t(section) < titles.size())
        return QString::fromUtf8(titles[std::size_t(section)]);
    return model->QAbstractTableModel::headerData(section, orientation, role);
}
