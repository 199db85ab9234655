/*
 * Cuts a glyph strip into equal cells and serves them through an icon engine that draws each
 * screen scale by ScaledArt's pixel-art rule. glyphIcon uses the first cell as the normal glyph
 * and, if there are two or more cells, the second as the disabled one. ButtonGlyph keeps the strip
 * and its cell count, and rebuilds the button's icon and icon size whenever either changes, so
 * they can be set in any order. pressOnEnter stands apart: it turns Enter into a click.
 */
#include "tglyph.h"

#include "contrast.h"
#include "scaledart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBitmap>
#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

namespace {

// Every pixel of the bottom-left pixel's colour becomes transparent, not just the corner one.
QImage transparentCorner(const QImage &drawn) {
    QPixmap cell = QPixmap::fromImage(drawn);
    const QColor transparent = drawn.pixelColor(0, drawn.height() - 1);
    cell.setMask(cell.createMaskFromColor(transparent, Qt::MaskInColor));
    return cell.toImage();
}

// Serves the glyph for each screen scale by the pixel-art rule of ScaledArt, so that Qt's
// own choice (the drawing nearest the scale, smoothly enlarged) never blurs it.
class GlyphEngine : public QIconEngine {
public:
    GlyphEngine(const ScaledArt &normalGlyph, const ScaledArt &disabledGlyph)
        : normal(normalGlyph)
        , disabled(disabledGlyph) {}

    QIconEngine *clone() const override { return new GlyphEngine(normal, disabled); }
    QString key() const override { return QStringLiteral("brackenfold-glyph"); }
    bool isNull() override { return normal.isNull(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {normal.size()}; }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override {
        return normal.size().boundedTo(size);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // `size` is in device pixels, the glyph's size times `scale` unless asked smaller.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        // The glyph's size in device pixels, capped by the request: at 1.25, an 18x18 glyph gives
        // 22.5, which rounds to 23x23.
        const QSize natural = (QSizeF(normal.size()) * scale).toSize();
        const QSize deviceSize = natural.boundedTo(size);
        // A second cell supplies its own disabled drawing; otherwise the normal one is greyed
        // below.
        if (mode == QIcon::Disabled && !disabled.isNull())
            return QPixmap::fromImage(disabled.forScale(scale, ScaledArt::PixelArt, deviceSize));
        const QPixmap drawn =
            QPixmap::fromImage(normal.forScale(scale, ScaledArt::PixelArt, deviceSize));
        if (mode != QIcon::Disabled)
            return drawn;
        // A one-cell strip has no disabled glyph: the style greys the normal one, as it
        // does for any icon.
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(QIcon::Disabled, drawn, &option);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode,
               QIcon::State state) override {
        // Asks for the rect in device pixels, so the glyph is made at the screen's resolution and
        // not enlarged afterwards.
        const qreal scale = painter->device()->devicePixelRatio();
        const QPixmap drawn = scaledPixmap(rect.size() * scale, mode, state, scale);
        painter->drawPixmap(rect.topLeft(), drawn);
    }

private:
    ScaledArt normal;
    ScaledArt disabled;
};

// Cells count from zero along the width and span the strip's full height: a 36-wide strip of two
// cells has cells at x 0 and x 18.
ScaledArt cellOf(const ScaledArt &strip, int index, int cellWidth) {
    return strip.copy(QRect(index * cellWidth, 0, cellWidth, strip.size().height()))
        .transformed(transparentCorner);
}

} // namespace

QSize glyphCellSize(const QIcon &strip, int cells) {
    const QSize size = ScaledArt::fromIcon(strip).size();
    if (size.isEmpty() || cells < 1)
        return {};
    // Integer division drops any remainder: a 37-wide strip of two cells gives 18-wide cells.
    return {size.width() / cells, size.height()};
}

QIcon glyphIcon(const QIcon &strip, int cells) {
    const ScaledArt art = ScaledArt::fromIcon(strip);
    // A null strip or a count below one gives a null icon.
    if (art.isNull() || cells < 1)
        return {};
    const int cellWidth = art.size().width() / cells;
    return QIcon(new GlyphEngine(cellOf(art, 0, cellWidth),
                                 cells > 1 ? cellOf(art, 1, cellWidth) : ScaledArt()));
}

void ButtonGlyph::setStrip(QAbstractButton *button, const QIcon &strip) {
    strip_ = strip;
    show(button);
}

void ButtonGlyph::setCells(QAbstractButton *button, int cells) {
    cells_ = cells;
    show(button);
}

void ButtonGlyph::show(QAbstractButton *button) const {
    const QIcon glyph = glyphIcon(strip_, cells_);
    button->setIcon(readableGlyph(glyph, button));
    if (!strip_.isNull()) {
        // One cell plus the rim on every side: an 18x18 cell with a rim of 1 gives a 20x20 icon
        // size. A null strip leaves the icon size as it was.
        const int rim = glyphRim(glyph, button);
        button->setIconSize(glyphCellSize(strip_, cells_) + QSize(2 * rim, 2 * rim));
    }
}

bool ButtonGlyph::pressOnEnter(QAbstractButton *button, const QKeyEvent *event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is ignored so keypad Enter counts; any other modifier leaves the key to the
    // button.
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // A repeat is still taken, so the button's own handling never sees it, but only the first
    // press clicks.
    if (!event->isAutoRepeat())
        button->click();
    return true;
}
