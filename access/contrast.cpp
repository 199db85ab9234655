#include "contrast.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Nearly every colour measured here has 8-bit channels, and a search for a shade measures
// hundreds of them: each such channel's linear value is worked out once.
double linearOf(quint16 channel) {
    static const std::array<double, 256> eightBit = [] {
        std::array<double, 256> values{};
        for (std::size_t value = 0; value < values.size(); ++value)
            values[value] = linear(double(value) / 255.0);
        return values;
    }();
    constexpr quint16 eightBitStep = 257;
    return channel % eightBitStep == 0 ? eightBit[channel / eightBitStep]
                                       : linear(channel / 65535.0);
}

double luminance(const QColor &color) {
    const QRgba64 rgb = color.rgba64();
    return 0.2126 * linearOf(rgb.red()) + 0.7152 * linearOf(rgb.green()) +
           0.0722 * linearOf(rgb.blue());
}

// The colour mixed with `share` parts in 255 of `other`: of the same hue, lighter towards
// white, darker towards black.
QColor mixed(const QColor &color, const QColor &other, int share) {
    const auto channel = [share](int from, int to) {
        return from + ((to - from) * share + (to >= from ? 127 : -127)) / 255;
    };
    return QColor(channel(color.red(), other.red()), channel(color.green(), other.green()),
                  channel(color.blue(), other.blue()), color.alpha());
}

// The least share of `towards` that makes the colour reach `least`, or -1 when even the whole
// of it does not. Contrast need not grow steadily with the share (a light colour on a dark
// ground first loses contrast as it darkens), so every share is tried.
int leastShare(const QColor &color, const QColor &towards, const QColor &background, double least) {
    for (int share = 0; share <= 255; ++share) {
        if (contrastRatio(mixed(color, towards, share), background) >= least)
            return share;
    }
    return -1;
}

// The colour that stands out most from `ground`: black or white.
QColor starkest(const QColor &ground) {
    return contrastRatio(Qt::black, ground) >= contrastRatio(Qt::white, ground) ? QColor(Qt::black)
                                                                                : QColor(Qt::white);
}

bool opaque(const QImage &image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           qAlpha(image.pixel(x, y)) >= 128;
}

// Whether the glyph's outline, its opaque pixels beside a transparent one, stands out from the
// face: most of it has to, as a few stray pixels do not make a shape. A shape needs 3:1, but
// the style shades a face lighter and darker than the palette says; judged as text is, the
// outline keeps 3:1 over the shading.
bool outlineStandsOut(const QImage &glyph, const QColor &face) {
    int outline = 0;
    int distinct = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            if (!opaque(glyph, x, y))
                continue;
            if (opaque(glyph, x - 1, y) && opaque(glyph, x + 1, y) && opaque(glyph, x, y - 1) &&
                opaque(glyph, x, y + 1))
                continue;
            ++outline;
            if (contrastRatio(QColor::fromRgba(glyph.pixel(x, y)), face) >= readableContrast)
                ++distinct;
        }
    }
    return outline == 0 || distinct * 4 >= outline * 3;
}

// The glyph in a box `width` pixels larger on every side, with a rim of `rim` that wide round
// its drawn pixels in what the artwork leaves out: the face shows through everywhere else.
QPixmap rimmed(const QPixmap &glyph, const QColor &rim, int width) {
    const QImage drawn = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    QImage image(drawn.size() + QSize(2 * width, 2 * width), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x)
            image.setPixel(x + width, y + width, drawn.pixel(x, y));
    }
    for (int pass = 0; pass < width; ++pass) {
        const QImage before = image;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (opaque(before, x, y))
                    continue;
                bool beside = false;
                for (int dy = -1; dy <= 1 && !beside; ++dy) {
                    for (int dx = -1; dx <= 1 && !beside; ++dx)
                        beside = opaque(before, x + dx, y + dy);
                }
                if (beside)
                    image.setPixel(x, y, rim.rgb());
            }
        }
    }
    QPixmap result = QPixmap::fromImage(image);
    result.setDevicePixelRatio(glyph.devicePixelRatio());
    return result;
}

} // namespace

double contrastRatio(const QColor &first, const QColor &second) {
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

bool isOwnPalette(const QPalette &palette) {
    const QPalette own = QApplication::style()->standardPalette();
    for (const QPalette::ColorRole role :
         {QPalette::Window, QPalette::WindowText, QPalette::Button, QPalette::ButtonText}) {
        if (palette.color(QPalette::Active, role) != own.color(QPalette::Active, role))
            return false;
    }
    return true;
}

QColor reaching(const QColor &color, const QColor &background, double least) {
    // The same few pairs are asked for at every paint (a focus frame, a ready marker), and a
    // search measures up to 512 shades: the latest answers are kept.
    struct Answer {
        quint64 color;
        quint64 background;
        double least;
        QColor result;
    };
    thread_local std::array<std::optional<Answer>, 16> answers;
    thread_local std::size_t next = 0;
    const quint64 asked = color.rgba64();
    const quint64 ground = background.rgba64();
    for (const std::optional<Answer> &answer : answers) {
        if (answer && answer->color == asked && answer->background == ground &&
            answer->least == least)
            return answer->result;
    }
    const int darker = leastShare(color, Qt::black, background, least);
    const int lighter = leastShare(color, Qt::white, background, least);
    QColor result;
    if (darker < 0 && lighter < 0)
        result = starkest(background);
    else if (lighter < 0 || (darker >= 0 && darker <= lighter))
        result = mixed(color, Qt::black, darker);
    else
        result = mixed(color, Qt::white, lighter);
    answers[next] = Answer{asked, ground, least, result};
    next = (next + 1) % answers.size();
    return result;
}

QColor readableOn(const QColor &color, const QPalette &palette, const QColor &background) {
    if (isOwnPalette(palette))
        return color;
    return reaching(color, background, readableContrast);
}

int glyphRim(const QIcon &glyph, const QWidget *button) {
    const QPalette &palette = button->palette();
    if (glyph.isNull() || isOwnPalette(palette))
        return 0;
    const QSize size = glyph.availableSizes().value(0);
    return outlineStandsOut(glyph.pixmap(size, 1.0).toImage(), palette.color(QPalette::Button)) ? 0
                                                                                                : 1;
}

QIcon readableGlyph(const QIcon &glyph, const QWidget *button) {
    const int rim = glyphRim(glyph, button);
    if (rim == 0)
        return glyph;
    const QColor colour = starkest(button->palette().color(QPalette::Button));
    QIcon edged;
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        const auto sizes = glyph.availableSizes(mode);
        // The glyph's own drawings for ordinary and double-density screens, each edged.
        for (const QSize &drawn : sizes) {
            for (const int scale : {1, 2}) {
                edged.addPixmap(rimmed(glyph.pixmap(drawn, scale, mode), colour, rim * scale),
                                mode);
            }
        }
    }
    return edged;
}

QPalette withReadableHighlight(QPalette palette) {
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Highlight,
                         reaching(palette.color(group, QPalette::Highlight),
                                  palette.color(group, QPalette::HighlightedText),
                                  readableContrast));
    }
    return palette;
}

QColor focusColor(const QPalette &palette, const QColor &background) {
    // A frame needs 3:1 to stand out, but the style shades faces a little lighter and darker
    // than the palette says; aimed as high as text, it keeps 3:1 over the shading.
    return reaching(palette.color(QPalette::Highlight), background, readableContrast);
}
