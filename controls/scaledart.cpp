#include "scaledart.h"

#include <QIcon>
#include <QPixmap>
#include <QtMath>

#include <climits>

ScaledArt::ScaledArt(const QImage &ordinaryDrawing, const QImage &doubleDrawing)
    : ordinary(ordinaryDrawing)
    , doubled(doubleDrawing.size() == ordinaryDrawing.size() * 2 ? doubleDrawing : QImage()) {
    ordinary.setDevicePixelRatio(1);
    doubled.setDevicePixelRatio(2);
}

ScaledArt ScaledArt::fromIcon(const QIcon &icon) {
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        return {};
    QSize smallest = sizes.front();
    for (const QSize &size : sizes) {
        if (size.width() * size.height() < smallest.width() * smallest.height())
            smallest = size;
    }
    // Asked for its own size at scale 2, an icon serves the drawing Qt loaded from the
    // name@2x file, or the ordinary one, which is then too small.
    return {icon.pixmap(smallest, 1.0).toImage(), icon.pixmap(smallest, 2.0).toImage()};
}

ScaledArt ScaledArt::copy(const QRect &part) const {
    ScaledArt out;
    out.ordinary = ordinary.copy(part);
    if (hasDoubled())
        out.doubled = doubled.copy(QRect(part.topLeft() * 2, part.size() * 2));
    return out;
}

ScaledArt ScaledArt::transformed(const std::function<QImage(const QImage &)> &change) const {
    return {change(ordinary), hasDoubled() ? change(doubled) : QImage()};
}

QImage ScaledArt::forScale(qreal scale, Kind kind, QSize deviceSize) const {
    if (isNull() || scale <= 0)
        return {};
    if (!deviceSize.isValid())
        deviceSize = (QSizeF(size()) * scale).toSize();

    QImage source;
    if (kind == Painting) {
        source = scale > 1 && hasDoubled() ? doubled : ordinary;
    } else {
        const QImage *best = &ordinary;
        int bestFactor = 1;
        int bestReach = INT_MAX;
        for (const int drawn : {1, 2}) {
            const QImage &art = drawn == 1 ? ordinary : doubled;
            if (art.isNull())
                continue;
            // A rounding error in the scale must not cost a whole factor more.
            const int factor = qMax(1, qCeil(scale / drawn - 1e-6));
            if (drawn * factor <= bestReach) {
                best = &art;
                bestFactor = factor;
                bestReach = drawn * factor;
            }
        }
        source = bestFactor == 1 ? *best
                                 : best->scaled(best->size() * bestFactor, Qt::IgnoreAspectRatio,
                                                Qt::FastTransformation);
    }
    // Qt reduces images of these two formats smoothly by averaging areas; others, unless
    // reduced to under half, by sampling between pixels, which makes a fine dither shimmer.
    const QImage::Format averaged =
        source.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    QImage out = source.size() == deviceSize
                     ? source
                     : source.convertToFormat(averaged).scaled(deviceSize, Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation);
    out.setDevicePixelRatio(scale);
    return out;
}
