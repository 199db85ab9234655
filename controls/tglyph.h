#pragma once

#include <QIcon>

class QAbstractButton;
class QPixmap;

// A button glyph stored as a strip of equal cells: the first is drawn normally and the
// second when the button is disabled. In each cell the colour of its bottom-left pixel
// is transparent.
QIcon glyphIcon(const QPixmap &strip, int cells);
QSize glyphCellSize(const QPixmap &strip, int cells);
// Shows the strip's glyphs on the button, at the size of one cell.
void showGlyph(QAbstractButton *button, const QPixmap &strip, int cells);
