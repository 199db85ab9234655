#pragma once

#include <QImage>

#include <functional>

class QIcon;

// A picture as drawn for ordinary screens and, where there is one, as drawn at twice the size
// for screens of double density, and the image a screen of any scale is served:
//
// - at scale 1 and below, the ordinary picture; at 2, the double one, each pixel for pixel;
// - a painting, at any other scale, is reduced from the nearest larger drawing (the double one
//   up to 2, which is also the largest there is), smoothly;
// - pixel art is enlarged by whole factors only, pixel by pixel, to the smallest multiple of
//   one of its drawings that reaches the scale (on a tie, of the larger drawing), and is then
//   reduced smoothly, once, if that overshoots: the double drawing at 1.25 and 1.5, the
//   ordinary one tripled at 3, the double one doubled at 4.
class ScaledArt {
public:
    enum Kind { Painting, PixelArt };

    ScaledArt() = default;
    ScaledArt(const QImage &ordinaryDrawing, const QImage &doubleDrawing);
    // The drawings Qt loaded into `icon`: a file and, on a high-density desktop, its
    // name@2x counterpart.
    static ScaledArt fromIcon(const QIcon &icon);

    bool isNull() const { return ordinary.isNull(); }
    bool hasDoubled() const { return !doubled.isNull(); }
    // In device-independent pixels.
    QSize size() const { return ordinary.size(); }

    // The same operation on each drawing; `part` is given in device-independent pixels.
    ScaledArt copy(const QRect &part) const;
    ScaledArt transformed(const std::function<QImage(const QImage &)> &change) const;

    // The picture at `scale`, `deviceSize` pixels large (by default size() times the scale,
    // rounded), with that device pixel ratio.
    QImage forScale(qreal scale, Kind kind, QSize deviceSize = QSize()) const;

private:
    QImage ordinary;
    QImage doubled;
};
