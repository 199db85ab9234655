#pragma once

#include <QVariant>

#include <span>

class QTableView;

// Sets each column of the view but the last as wide as its widest cell or its header, and
// returns the width the view needs to show every column whole, the last one's content too.
// Called when the rows change: the header's own ResizeToContents measures every cell again
// at every layout pass, several times over while a window opens.
int fitColumns(QTableView *view);

// The title of a table model's column, for its header to show and a screen reader to say;
// nothing for the rows' header or any other role, which the model's base class answers.
QVariant columnTitle(std::span<const char *const> titles, int section, Qt::Orientation orientation,
                     int role);
