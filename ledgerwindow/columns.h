#pragma once

#include <QVariant>

#include <span>

class QAbstractTableModel;
class QTableView;

// Sets each column of the view but the last as wide as its widest cell or its header, and
// returns the width the view needs to show every column whole, the last one's content too.
// Called when the rows change: the header's own ResizeToContents measures every cell again
// at every layout pass, several times over while a window opens.
int fitColumns(QTableView *view);

// A table model's horizontal header: the title of each column, for the header to show and a
// screen reader to say, aligned as the column's cells are; the model's base class answers for
// the rows and every other role.
QVariant columnHeader(const QAbstractTableModel *model, std::span<const char *const> titles,
                      int section, Qt::Orientation orientation, int role, Qt::Alignment alignment);
