#include "tglyph.h"

#include "contrast.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QKeyEvent>

namespace {

QPixmap transparentCell(const QPixmap &strip, int index, int cellWidth) {
    QPixmap cell = strip.copy(index * cellWidth, 0, cellWidth, strip.height());
    const QColor transparent = cell.toImage().pixelColor(0, cell.height() - 1);
    cell.setMask(cell.createMaskFromColor(transparent, Qt::MaskInColor));
    return cell;
}

} // namespace

QSize glyphCellSize(const QPixmap &strip, int cells) {
    if (strip.isNull() || cells < 1)
        return {};
    return {strip.width() / cells, strip.height()};
}

QIcon glyphIcon(const QPixmap &strip, int cells) {
    QIcon icon;
    if (strip.isNull() || cells < 1)
        return icon;
    const int cellWidth = strip.width() / cells;
    icon.addPixmap(transparentCell(strip, 0, cellWidth), QIcon::Normal);
    if (cells > 1)
        icon.addPixmap(transparentCell(strip, 1, cellWidth), QIcon::Disabled);
    return icon;
}

void ButtonGlyph::setStrip(QAbstractButton *button, const QPixmap &strip) {
    strip_ = strip;
    show(button);
}

void ButtonGlyph::setCells(QAbstractButton *button, int cells) {
    cells_ = cells;
    show(button);
}

void ButtonGlyph::show(QAbstractButton *button) const {
    button->setIcon(readableGlyph(glyphIcon(strip_, cells_), button));
    if (!strip_.isNull())
        button->setIconSize(glyphCellSize(strip_, cells_));
}

bool ButtonGlyph::pressOnEnter(QAbstractButton *button, const QKeyEvent *event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    if (!event->isAutoRepeat())
        button->click();
    return true;
}
