/*
 * Measures colours by the relative luminance and contrast ratio of the accessibility guidelines.
 * It then uses that measure to lift text colours, and to plate button glyphs, on dark palettes.
 * linear undoes the sRGB curve, luminance weights the three channels, and contrastRatio compares
 * two luminances. readableOn searches for the least tint of white that reaches readableContrast.
 */
#include "contrast.h"

#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel) {
    // The sRGB curve: very dark channels are linear, the rest follow a 2.4 power.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &color) {
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) +
           0.0722 * linear(color.blueF());
}

// The colour mixed with `share` parts of white in 255: the same hue, lighter.
QColor tint(const QColor &color, int share) {
    const auto mixed = [share](int channel) {
        // Rounds to nearest. Share 0 keeps the channel and share 255 gives 255; channel 0 at share
        // 128 gives 32767 / 255 = 128.
        return channel + ((255 - channel) * share + 127) / 255;
    };
    return QColor(mixed(color.red()), mixed(color.green()), mixed(color.blue()), color.alpha());
}

QPixmap onPlate(const QPixmap &glyph, const QColor &plate) {
    QPixmap plated(glyph.size());
    plated.setDevicePixelRatio(glyph.devicePixelRatio());
    plated.fill(plate);
    QPainter painter(&plated);
    painter.drawPixmap(0, 0, glyph);
    return plated;
}

} // namespace

double contrastRatio(const QColor &first, const QColor &second) {
    const double a = luminance(first);
    const double b = luminance(second);
    // Black on white: (1 + 0.05) / (0 + 0.05) = 21; equal colours give 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool isDark(const QPalette &palette) {
    return luminance(palette.color(QPalette::Window)) <
           luminance(palette.color(QPalette::WindowText));
}

QColor readableOn(const QColor &color, const QPalette &palette) {
    const QColor background = palette.color(QPalette::Window);
    if (!isDark(palette) || contrastRatio(color, background) >= readableContrast)
        return color;
    // More white gives more contrast on a dark ground; the least share that is enough keeps
    // as much of the colour as can be kept.
    int low = 0;
    int high = 255;
    // Binary search over 0–255 in eight halvings. If no share is enough, it ends at 255, pure
    // white.
    while (low < high) {
        const int middle = (low + high) / 2;
        if (contrastRatio(tint(color, middle), background) >= readableContrast)
            high = middle;
        else
            low = middle + 1;
    }
    return tint(color, low);
}

QIcon readableGlyph(const QIcon &glyph, const QWidget *button) {
    const QPalette &palette = button->palette();
    const QColor face = palette.color(QPalette::Button);
    if (glyph.isNull() || luminance(face) >= luminance(palette.color(QPalette::ButtonText)))
        return glyph;
    // The style's standard face is the light one the glyph was drawn for; white stands in when
    // that face is too close to the dark one.
    QColor plate = button->style()->standardPalette().color(QPalette::Button);
    if (contrastRatio(plate, face) < readableContrast)
        plate = Qt::white;
    QIcon plated;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        const auto sizes = glyph.availableSizes(mode);
        // The glyph's own drawings for ordinary and double-density screens, each plated.
        for (const QSize &size : sizes) {
            // Each drawn size is rendered at both densities, so that either kind of screen finds a
            // plated pixmap.
            for (const qreal scale : {1.0, 2.0})
                plated.addPixmap(onPlate(glyph.pixmap(size, scale, mode), plate), mode);
        }
    }
    return plated;
}
