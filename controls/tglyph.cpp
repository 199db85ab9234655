#include "tglyph.h"

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>

namespace {

QPixmap transparentCell(const QImage &strip, int index, int cellWidth) {
    QImage cell = strip.copy(index * cellWidth, 0, cellWidth, strip.height())
                      .convertToFormat(QImage::Format_ARGB32);
    const QRgb transparent = cell.pixel(0, cell.height() - 1);
    for (int y = 0; y < cell.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(cell.scanLine(y));
        for (int x = 0; x < cell.width(); ++x) {
            if (line[x] == transparent)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(cell);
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
    const QImage image = strip.toImage();
    const int cellWidth = strip.width() / cells;
    icon.addPixmap(transparentCell(image, 0, cellWidth), QIcon::Normal);
    if (cells > 1)
        icon.addPixmap(transparentCell(image, 1, cellWidth), QIcon::Disabled);
    return icon;
}

void showGlyph(QAbstractButton *button, const QPixmap &strip, int cells) {
    button->setIcon(glyphIcon(strip, cells));
    if (!strip.isNull())
        button->setIconSize(glyphCellSize(strip, cells));
}
