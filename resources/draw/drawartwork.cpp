// Redraws every picture in resources/images and resources/icons. Run it with the resources
// folder as its argument; see resources/README.md.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QSvgRenderer>
#include <QtEndian>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

QString outRoot;

[[noreturn]] void fail(const QString &why) {
    std::fprintf(stderr, "drawartwork: %s\n", qPrintable(why));
    std::exit(1);
}

void save(const QImage &image, const QString &relPath, const char *format, int quality = -1) {
    const QString path = outRoot + QLatin1Char('/') + relPath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, format, quality))
        fail(QStringLiteral("cannot write %1").arg(path));
    std::printf("wrote %s\n", qPrintable(relPath));
}

// ---------------------------------------------------------------------------------------------
// Pixel art in the standard 16-colour VGA palette, one letter a colour. Qt writes an indexed
// image with at most 16 palette entries as a 4-bit BMP, which is what the old-style glyph
// buttons expect.

const QList<QRgb> vgaPalette = {
    qRgb(0x00, 0x00, 0x00), qRgb(0x80, 0x00, 0x00), qRgb(0x00, 0x80, 0x00), qRgb(0x80, 0x80, 0x00),
    qRgb(0x00, 0x00, 0x80), qRgb(0x80, 0x00, 0x80), qRgb(0x00, 0x80, 0x80), qRgb(0xc0, 0xc0, 0xc0),
    qRgb(0x80, 0x80, 0x80), qRgb(0xff, 0x00, 0x00), qRgb(0x00, 0xff, 0x00), qRgb(0xff, 0xff, 0x00),
    qRgb(0x00, 0x00, 0xff), qRgb(0xff, 0x00, 0xff), qRgb(0x00, 0xff, 0xff), qRgb(0xff, 0xff, 0xff)};

// k black, m maroon, g green, o olive, n navy, p purple, t teal, s silver,
// d grey, r red, l lime, y yellow, b blue, f fuchsia, a aqua, w white.
constexpr char vgaLetters[] = "kmgonptsdrlybfaw";

int vgaIndex(char letter) {
    for (int i = 0; i < 16; ++i) {
        if (vgaLetters[i] == letter)
            return i;
    }
    fail(QStringLiteral("unknown palette letter '%1'").arg(QLatin1Char(letter)));
}

// Rows of palette letters; the calculator icon's digits use it too.
using PixelMap = std::vector<std::string>;

// '.' is the cell's background, which the glyph buttons treat as transparent.
QImage fromPixelMap(const PixelMap &rows, char background) {
    const int h = int(rows.size());
    const int w = int(rows.front().size());
    QImage image(w, h, QImage::Format_Indexed8);
    image.setColorTable(vgaPalette);
    for (int y = 0; y < h; ++y) {
        if (int(rows[y].size()) != w)
            fail(QStringLiteral("ragged pixel map row %1").arg(y));
        for (int x = 0; x < w; ++x) {
            const char c = rows[y][x];
            image.setPixel(x, y, vgaIndex(c == '.' ? background : c));
        }
    }
    return image;
}

// Scale2x (EPX): each pixel becomes four, and a corner of the four takes the colour of the two
// neighbours that meet there when they agree. Straight edges stay straight, the stair steps of
// curves and diagonals are halved, and no colour is invented, so a glyph drawn this way keeps
// its design and its palette at twice the size.
PixelMap scale2x(const PixelMap &rows) {
    const int h = int(rows.size());
    const int w = int(rows.front().size());
    PixelMap out(2 * h, std::string(2 * w, '.'));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const char e = rows[y][x];
            const char b = y > 0 ? rows[y - 1][x] : e;
            const char d = x > 0 ? rows[y][x - 1] : e;
            const char f = x + 1 < w ? rows[y][x + 1] : e;
            const char h2 = y + 1 < h ? rows[y + 1][x] : e;
            out[2 * y][2 * x] = d == b && b != f && d != h2 ? d : e;
            out[2 * y][2 * x + 1] = b == f && b != d && f != h2 ? f : e;
            out[2 * y + 1][2 * x] = d == h2 && d != b && h2 != f ? d : e;
            out[2 * y + 1][2 * x + 1] = h2 == f && d != h2 && b != f ? f : e;
        }
    }
    return out;
}

// The classic disabled look: every "ink" pixel becomes grey, with a white copy of the same
// shape `offset` pixels down and right showing wherever the grey does not cover it.
QImage disabledFrom(const QImage &normal, const QString &ink, char background, int offset = 1) {
    const int bg = vgaIndex(background);
    QImage out(normal.size(), QImage::Format_Indexed8);
    out.setColorTable(vgaPalette);
    out.fill(bg);
    auto isInk = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < normal.width() && y < normal.height() &&
               ink.contains(QLatin1Char(vgaLetters[normal.pixelIndex(x, y)]));
    };
    for (int y = 0; y < normal.height(); ++y) {
        for (int x = 0; x < normal.width(); ++x) {
            if (isInk(x, y))
                out.setPixel(x, y, vgaIndex('d'));
            else if (isInk(x - offset, y - offset))
                out.setPixel(x, y, vgaIndex('w'));
        }
    }
    return out;
}

QImage sideBySide(const QImage &left, const QImage &right) {
    QImage out(left.width() + right.width(), left.height(), QImage::Format_Indexed8);
    out.setColorTable(vgaPalette);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < left.width(); ++x)
            out.setPixel(x, y, left.pixelIndex(x, y));
        for (int x = 0; x < right.width(); ++x)
            out.setPixel(left.width() + x, y, right.pixelIndex(x, y));
    }
    return out;
}

// The file a glyph strip drawn at `scale` times its size goes to, named as Qt looks for it.
QString glyphFile(const char *name, int scale) {
    return scale == 1 ? QStringLiteral("images/%1.bmp").arg(QLatin1String(name))
                      : QStringLiteral("images/%1@%2x.bmp").arg(QLatin1String(name)).arg(scale);
}

void drawHelpGlyph() {
    // 'D' marks the disc; the question mark and its shadow are laid over it below.
    const PixelMap disc = {
        ".....DDDDDD.....", "...DDDDDDDDDD...", "..DDDDDDDDDDDD..", ".DDDDDDDDDDDDDD.",
        ".DDDDDDDDDDDDDD.", "DDDDDDDDDDDDDDDD", "DDDDDDDDDDDDDDDD", "DDDDDDDDDDDDDDDD",
        "DDDDDDDDDDDDDDDD", "DDDDDDDDDDDDDDDD", "DDDDDDDDDDDDDDDD", ".DDDDDDDDDDDDDD.",
        ".DDDDDDDDDDDDDD.", "..DDDDDDDDDDDD..", "...DDDDDDDDDD...", ".....DDDDDD.....",
    };
    const PixelMap mark = {
        "................", "................", "......####......", ".....######.....",
        "....###..###....", "....##....##....", "..........##....", ".........###....",
        "........###.....", ".......###......", ".......##.......", "................",
        ".......##.......", ".......##.......", "................", "................",
    };
    auto at = [](const PixelMap &m, int x, int y) {
        return x >= 0 && y >= 0 && y < int(m.size()) && x < int(m[y].size()) && m[y][x] != '.';
    };
    // The disabled form draws the disc's rim only, one pixel wide.
    PixelMap rim(16, std::string(16, '.'));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            if (at(disc, x, y) && !(at(disc, x - 1, y) && at(disc, x + 1, y) &&
                                    at(disc, x, y - 1) && at(disc, x, y + 1)))
                rim[y][x] = 'D';
        }
    }

    // Twice the size: the shapes are doubled with their steps smoothed, while the disc's
    // yellow and white stay alternate single pixels, a finer weave of the same pale yellow,
    // and the shadows keep their width on the screen.
    for (const int scale : {1, 2}) {
        const PixelMap discAt = scale == 1 ? disc : scale2x(disc);
        const PixelMap markAt = scale == 1 ? mark : scale2x(mark);
        const PixelMap rimAt = scale == 1 ? rim : scale2x(rim);
        const int side = 16 * scale;
        PixelMap normalMap(side, std::string(side, '.'));
        PixelMap disabledMap(side, std::string(side, '.'));
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                char n = '.';
                if (at(discAt, x, y))
                    n = (x + y) % 2 == 0 ? 'y' : 'w';
                if (at(markAt, x - scale, y - scale))
                    n = 'd';
                if (at(markAt, x, y))
                    n = 'r';
                normalMap[y][x] = n;
                // Disabled: the disc's rim and the mark, grey over a white offset copy.
                disabledMap[y][x] = at(rimAt, x, y) || at(markAt, x, y) ? 'd' : '.';
            }
        }
        const QImage normal = fromPixelMap(normalMap, 'o');
        const QImage disabled =
            disabledFrom(fromPixelMap(disabledMap, 'o'), QStringLiteral("d"), 'o', scale);
        save(sideBySide(normal, disabled), glyphFile("help-glyph", scale), "BMP");
    }
}

void drawTickGlyph() {
    const PixelMap tick = {
        "................", "................", "................", ".............rr.",
        "............rrr.", "...........rrrk.", "..........rrrk..", ".r.......rrrk...",
        ".rr.....rrrk....", ".rrr...rrrk.....", ".krrr.rrrk......", "..krrrrrk.......",
        "...krrrk........", "....krk.........", ".....k..........", "................",
    };
    for (const int scale : {1, 2}) {
        const QImage normal = fromPixelMap(scale == 1 ? tick : scale2x(tick), 'p');
        // Disabled: the tick grey, its edge turned white.
        QImage disabled = normal.copy();
        for (int y = 0; y < normal.height(); ++y) {
            for (int x = 0; x < normal.width(); ++x) {
                const char c = vgaLetters[normal.pixelIndex(x, y)];
                if (c == 'r')
                    disabled.setPixel(x, y, vgaIndex('d'));
                else if (c == 'k')
                    disabled.setPixel(x, y, vgaIndex('w'));
            }
        }
        save(sideBySide(normal, disabled), glyphFile("tick-glyph", scale), "BMP");
    }
}

void drawCloseGlyph() {
    const PixelMap door = {
        ".gggggggggg.......", ".gggggggwgg.......", ".ggwwwwwwwg.......", ".gggggggwgg.......",
        ".gggggggggg.......", "...d....d......kk.", "...d....d....kkmk.", ".kkkkkkkkkkkkmmmk.",
        ".kddddddddkmmmmmk.", ".kdkkkkkkdkmmmmmk.", ".kdkkkkkkdkmmmmmk.", ".kdkkkkkkdkmmmmyk.",
        ".kdkkkkkkdkmmmmmk.", ".kdkkkkkkdkmmmmmk.", ".kdkkkkkkdkmmmmmk.", ".kdnnnnnndkmmmmmk.",
        ".kkkkkkkkkkkkmmmk.", ".............kkkk.",
    };
    // The disabled form keeps outlines only, as the dark fills would merge into one blob.
    const PixelMap ink = {
        ".dddddddddd.......", ".d......d.d.......", ".d.dddddddd.......", ".d......d.d.......",
        ".dddddddddd.......", "...d....d......dd.", "...d....d....dd.d.", ".dddddddddddd...d.",
        ".d........d.....d.", ".d.dddddd.d.....d.", ".d.dddddd.d.....d.", ".d.dddddd.d....dd.",
        ".d.dddddd.d.....d.", ".d.dddddd.d.....d.", ".d.dddddd.d.....d.", ".d.dddddd.d.....d.",
        ".dddddddddddd...d.", ".............dddd.",
    };
    for (const int scale : {1, 2}) {
        const QImage normal = fromPixelMap(scale == 1 ? door : scale2x(door), 'o');
        const QImage disabled = disabledFrom(fromPixelMap(scale == 1 ? ink : scale2x(ink), 'o'),
                                             QStringLiteral("d"), 'o', scale);
        save(sideBySide(normal, disabled), glyphFile("close-glyph", scale), "BMP");
    }
}

// ---------------------------------------------------------------------------------------------
// Portrait: painted at eight times its size in 64-unit coordinates, then reduced with area
// averaging so the strands of hair and beard blend into texture rather than aliasing.

// Short curved strokes that follow a flow field; the seed keeps every redraw identical.
void paintStrands(QPainter &p, QRandomGenerator &rng, const QRectF &area, int count,
                  const std::vector<QColor> &tones, double width, double length,
                  double (*angleAt)(double x, double y)) {
    for (int i = 0; i < count; ++i) {
        const double x = area.left() + rng.generateDouble() * area.width();
        const double y = area.top() + rng.generateDouble() * area.height();
        const double a = angleAt(x, y) + (rng.generateDouble() - 0.5) * 0.5;
        const double len = length * (0.6 + rng.generateDouble() * 0.8);
        const double bend = (rng.generateDouble() - 0.5) * 0.8;
        QPainterPath strand(QPointF(x, y));
        const QPointF mid(x + std::cos(a) * len * 0.5 + std::cos(a + 1.57) * bend,
                          y + std::sin(a) * len * 0.5 + std::sin(a + 1.57) * bend);
        strand.quadTo(mid, QPointF(x + std::cos(a) * len, y + std::sin(a) * len));
        QColor c = tones[rng.bounded(int(tones.size()))];
        c.setAlphaF(float(0.55 + rng.generateDouble() * 0.45));
        p.setPen(QPen(c, width * (0.7 + rng.generateDouble() * 0.6), Qt::SolidLine, Qt::RoundCap));
        p.drawPath(strand);
    }
}

void drawPortrait() {
    constexpr int scale = 8;
    QImage big(64 * scale, 64 * scale, QImage::Format_RGB32);
    QPainter p(&big);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    QRandomGenerator rng(1742);

    // Backdrop: a warm umber wall, lit behind the sitter's head.
    QRadialGradient wall(QPointF(24, 20), 52);
    wall.setColorAt(0, QColor(0x8c, 0x7c, 0x5e));
    wall.setColorAt(0.55, QColor(0x54, 0x48, 0x36));
    wall.setColorAt(1, QColor(0x26, 0x20, 0x18));
    p.fillRect(QRectF(0, 0, 64, 64), wall);

    // The figure is laid out on a smaller grid and enlarged so head and shoulders fill the frame.
    p.save();
    p.translate(32, 46);
    p.scale(1.16, 1.16);
    p.translate(-32, -44);

    // Cloak over the shoulders.
    QPainterPath cloak;
    cloak.moveTo(-2, 64);
    cloak.cubicTo(0, 54, 8, 47, 20, 45);
    cloak.lineTo(44, 45);
    cloak.cubicTo(56, 47, 64, 54, 66, 64);
    cloak.closeSubpath();
    QLinearGradient cloth(QPointF(8, 44), QPointF(56, 64));
    cloth.setColorAt(0, QColor(0x4e, 0x6e, 0x8a));
    cloth.setColorAt(0.5, QColor(0x2c, 0x44, 0x5c));
    cloth.setColorAt(1, QColor(0x14, 0x20, 0x2c));
    p.fillPath(cloak, cloth);
    p.save();
    p.setClipPath(cloak);
    p.setPen(QPen(QColor(0x10, 0x1a, 0x24, 150), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12, 52), QPointF(9, 64));
    p.drawLine(QPointF(52, 52), QPointF(56, 64));
    p.setPen(QPen(QColor(0x8a, 0xa8, 0xc0, 110), 0.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 50), QPointF(5, 62));
    p.restore();
    // A leather strap and its brass buckle across the chest.
    p.setPen(QPen(QColor(0x5a, 0x34, 0x1c), 3.2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(14, 47), QPointF(30, 66));
    p.setPen(QPen(QColor(0xd8, 0xb0, 0x50), 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(19.5, 52, 3.2, 3.2));

    // Neck, in shadow under the jaw.
    QLinearGradient neckShade(QPointF(26, 0), QPointF(40, 0));
    neckShade.setColorAt(0, QColor(0xb8, 0x7c, 0x58));
    neckShade.setColorAt(1, QColor(0x6e, 0x42, 0x2c));
    p.fillRect(QRectF(26, 36, 12, 12), neckShade);

    // Ears.
    for (const double ex : {20.6, 43.4}) {
        QRadialGradient ear(QPointF(ex - 0.6, 27), 3.2);
        ear.setColorAt(0, QColor(0xe2, 0xa6, 0x80));
        ear.setColorAt(1, QColor(0x9a, 0x5e, 0x40));
        p.setPen(Qt::NoPen);
        p.setBrush(ear);
        p.drawEllipse(QPointF(ex, 28), 2.4, 3.6);
    }

    // Face, lit from the upper left.
    QPainterPath face;
    face.addEllipse(QPointF(32, 27.5), 11.2, 14.5);
    QRadialGradient skin(QPointF(28, 22), 17);
    skin.setColorAt(0, QColor(0xf6, 0xd2, 0xae));
    skin.setColorAt(0.45, QColor(0xe0, 0xa6, 0x7e));
    skin.setColorAt(0.85, QColor(0xa8, 0x6a, 0x48));
    skin.setColorAt(1, QColor(0x7c, 0x48, 0x30));
    p.fillPath(face, skin);
    p.save();
    p.setClipPath(face);
    QRadialGradient cheek(QPointF(26, 31), 4.5);
    cheek.setColorAt(0, QColor(0xe0, 0x70, 0x60, 90));
    cheek.setColorAt(1, QColor(0xe0, 0x70, 0x60, 0));
    p.fillRect(QRectF(18, 24, 16, 14), cheek);
    QRadialGradient cheek2(QPointF(38.5, 31), 4);
    cheek2.setColorAt(0, QColor(0xc0, 0x60, 0x50, 70));
    cheek2.setColorAt(1, QColor(0xc0, 0x60, 0x50, 0));
    p.fillRect(QRectF(32, 24, 14, 14), cheek2);
    // Brow ridge shadow over the eyes.
    QLinearGradient sockets(QPointF(0, 23.5), QPointF(0, 28));
    sockets.setColorAt(0, QColor(0x80, 0x4c, 0x34, 0));
    sockets.setColorAt(0.5, QColor(0x80, 0x4c, 0x34, 80));
    sockets.setColorAt(1, QColor(0x80, 0x4c, 0x34, 0));
    p.fillRect(QRectF(24, 23.5, 16, 4.5), sockets);
    p.restore();

    // Eyes.
    for (const double cx : {27.4, 36.6}) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xdc, 0xd2, 0xc6));
        p.drawEllipse(QPointF(cx, 26.6), 1.8, 0.95);
        p.setBrush(QColor(0x4a, 0x5e, 0x70));
        p.drawEllipse(QPointF(cx + 0.2, 26.6), 0.95, 0.95);
        p.setBrush(QColor(0x10, 0x10, 0x14));
        p.drawEllipse(QPointF(cx + 0.2, 26.6), 0.45, 0.45);
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawEllipse(QPointF(cx - 0.2, 26.2), 0.25, 0.25);
        p.setPen(QPen(QColor(0x5a, 0x30, 0x20), 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(cx - 2.3, 25.4, 4.6, 2.4), 20 * 16, 140 * 16);
    }
    // Brows: heavy, slightly raised at the outer ends.
    p.setPen(QPen(QColor(0x4a, 0x2c, 0x1a), 1.4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24.6, 23.8), QPointF(29.6, 23.2));
    p.drawLine(QPointF(34.4, 23.2), QPointF(39.4, 23.8));

    // Nose: a lit bridge, a shadowed right flank and the nostrils.
    QPainterPath nose;
    nose.moveTo(31.2, 25.5);
    nose.cubicTo(30.6, 29, 29.2, 31.5, 29.6, 32.6);
    nose.cubicTo(30.6, 33.8, 33.6, 33.8, 34.6, 32.6);
    nose.cubicTo(34.8, 31.2, 33.4, 29, 33, 25.5);
    nose.closeSubpath();
    QLinearGradient noseShade(QPointF(29.5, 0), QPointF(35, 0));
    noseShade.setColorAt(0, QColor(0xf4, 0xcc, 0xa4));
    noseShade.setColorAt(0.6, QColor(0xd4, 0x96, 0x6e));
    noseShade.setColorAt(1, QColor(0x98, 0x5c, 0x3e));
    p.fillPath(nose, noseShade);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5c, 0x30, 0x22, 200));
    p.drawEllipse(QPointF(30.9, 33.0), 0.7, 0.4);
    p.drawEllipse(QPointF(33.5, 33.0), 0.7, 0.4);
    p.setBrush(QColor(255, 240, 220, 120));
    p.drawEllipse(QPointF(31.2, 29.5), 0.4, 1.6);

    // Beard: a full beard from the temples to below the chin, painted as strands over a
    // shaded base, leaving the lower lip bare.
    QPainterPath beard;
    beard.moveTo(20.8, 27);
    beard.cubicTo(20.6, 33, 21.5, 37, 23.5, 41);
    beard.cubicTo(25.5, 46, 28.5, 50.5, 32, 51);
    beard.cubicTo(35.5, 50.5, 38.5, 46, 40.5, 41);
    beard.cubicTo(42.5, 37, 43.4, 33, 43.2, 27);
    beard.cubicTo(41.8, 30, 40.6, 32, 39, 33);
    beard.cubicTo(37, 35.6, 34, 34.2, 32, 34.4);
    beard.cubicTo(30, 34.2, 27, 35.6, 25, 33);
    beard.cubicTo(23.4, 32, 22.2, 30, 20.8, 27);
    beard.closeSubpath();
    QRadialGradient beardBase(QPointF(28, 36), 16);
    beardBase.setColorAt(0, QColor(0x7a, 0x52, 0x34));
    beardBase.setColorAt(0.6, QColor(0x52, 0x34, 0x20));
    beardBase.setColorAt(1, QColor(0x2a, 0x1a, 0x10));
    p.fillPath(beard, beardBase);
    p.save();
    p.setClipPath(beard);
    const std::vector<QColor> beardTones = {QColor(0x9c, 0x6e, 0x46), QColor(0x7a, 0x52, 0x34),
                                            QColor(0x5a, 0x3a, 0x24), QColor(0x3a, 0x24, 0x16),
                                            QColor(0xb8, 0x8a, 0x5c)};
    paintStrands(p, rng, QRectF(19, 26, 26, 26), 1400, beardTones, 0.32, 3.2,
                 [](double x, double) { return 1.5708 + (32.0 - x) * 0.045; });
    // Shade the beard's right side and underside so it has volume.
    QLinearGradient beardShade(QPointF(26, 32), QPointF(42, 50));
    beardShade.setColorAt(0, QColor(0, 0, 0, 0));
    beardShade.setColorAt(1, QColor(0x10, 0x08, 0x04, 150));
    p.fillRect(QRectF(18, 24, 28, 30), beardShade);
    p.restore();

    // Mouth: a dark line under the moustache and a lit lower lip.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2a, 0x14, 0x10));
    p.drawEllipse(QPointF(32, 37.2), 2.8, 0.6);
    QRadialGradient lip(QPointF(31.6, 38), 2.2);
    lip.setColorAt(0, QColor(0xd8, 0x84, 0x74));
    lip.setColorAt(1, QColor(0x98, 0x50, 0x44));
    p.setBrush(lip);
    p.drawEllipse(QPointF(32, 38.2), 2.1, 0.9);

    // Moustache, drooping over the corners of the mouth.
    QPainterPath moustache;
    moustache.moveTo(32, 34.2);
    moustache.cubicTo(29, 33.4, 26.5, 34.6, 25.6, 38.6);
    moustache.cubicTo(27.5, 37, 30, 36.6, 32, 36.8);
    moustache.cubicTo(34, 36.6, 36.5, 37, 38.4, 38.6);
    moustache.cubicTo(37.5, 34.6, 35, 33.4, 32, 34.2);
    p.fillPath(moustache, QColor(0x5a, 0x3a, 0x24));
    p.save();
    p.setClipPath(moustache);
    paintStrands(p, rng, QRectF(25, 33, 14, 6), 260, beardTones, 0.28, 2.2,
                 [](double x, double) { return x < 32 ? 2.4 : 0.75; });
    p.restore();

    // Hair: swept back from the forehead, greying a little at the temples.
    QPainterPath hair;
    hair.moveTo(20.2, 29);
    hair.cubicTo(18, 19, 20.5, 10, 30.5, 9.6);
    hair.cubicTo(41, 9.4, 46, 17, 43.8, 29);
    hair.cubicTo(42.8, 24, 41.6, 20.5, 38.5, 19.2);
    hair.cubicTo(35, 17.8, 29, 18.2, 25.5, 19.8);
    hair.cubicTo(22.6, 21.2, 21.2, 24, 20.2, 29);
    hair.closeSubpath();
    QRadialGradient hairBase(QPointF(27, 13), 16);
    hairBase.setColorAt(0, QColor(0x7e, 0x56, 0x38));
    hairBase.setColorAt(0.5, QColor(0x4e, 0x32, 0x1e));
    hairBase.setColorAt(1, QColor(0x24, 0x16, 0x0e));
    p.fillPath(hair, hairBase);
    p.save();
    p.setClipPath(hair);
    const std::vector<QColor> hairTones = {QColor(0xa0, 0x74, 0x4c), QColor(0x6a, 0x46, 0x2c),
                                           QColor(0x46, 0x2c, 0x1a), QColor(0x2c, 0x1c, 0x10),
                                           QColor(0xa8, 0x9c, 0x8c)};
    paintStrands(p, rng, QRectF(18, 8, 28, 22), 1000, hairTones, 0.32, 3.4,
                 [](double x, double y) { return std::atan2(y - 30.0, x - 32.0) + 3.1416; });
    p.restore();

    p.restore();

    // A soft key light from the upper left over the whole figure.
    QRadialGradient glow(QPointF(22, 14), 40);
    glow.setColorAt(0, QColor(255, 236, 200, 40));
    glow.setColorAt(1, QColor(0, 0, 0, 60));
    p.fillRect(QRectF(0, 0, 64, 64), glow);
    p.end();

    // Reduced from the same painting for ordinary and for double-density screens.
    for (const int side : {64, 128}) {
        const QImage small =
            big.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        save(small.convertToFormat(QImage::Format_RGB888),
             side == 64 ? QStringLiteral("images/portrait.jpg")
                        : QStringLiteral("images/portrait@2x.jpg"),
             "JPEG", 95);
    }
}

// ---------------------------------------------------------------------------------------------
// Banner: the site's name in Blankenburg (fonts-blankenburg), its address in Cardo (fonts-cardo).

QString loadFamily(const QString &file) {
    const int id = QFontDatabase::addApplicationFont(file);
    if (id < 0)
        fail(QStringLiteral("cannot load %1; install its Debian font package").arg(file));
    return QFontDatabase::applicationFontFamilies(id).constFirst();
}

// Laid out in the 169x41 units of the ordinary banner and painted at `scale` pixels a unit, so
// the rules, the lettering and its shadow keep their places and weights at every size.
void drawBanner(int scale, const QString &blackletter, const QString &serif) {
    QImage image(169 * scale, 41 * scale, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(scale, scale);

    QLinearGradient ground(QPointF(0, 0), QPointF(0, 41));
    ground.setColorAt(0, QColor(0x3a, 0x16, 0x12));
    ground.setColorAt(0.5, QColor(0x24, 0x0c, 0x0a));
    ground.setColorAt(1, QColor(0x14, 0x06, 0x06));
    p.fillRect(QRectF(0, 0, 169, 41), ground);
    // A gilt rule inset from the edge.
    p.setPen(QPen(QColor(0xb0, 0x8a, 0x44), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 1.5, 166, 38));
    p.setPen(QPen(QColor(0x5c, 0x40, 0x20), 1));
    p.drawRect(QRectF(3.5, 3.5, 162, 34));

    QFont title(blackletter);
    title.setPixelSize(23);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    QPainterPath name;
    name.addText(0, 0, title, QStringLiteral("Wendlecroft"));
    const QRectF nb = name.boundingRect();
    // Inside the inner rule, clear of the address line.
    name.translate(84.5 - nb.center().x(), 15.5 - nb.center().y());
    p.fillPath(name.translated(1, 1), QColor(0x08, 0x02, 0x02));
    QLinearGradient ivory(QPointF(0, 5), QPointF(0, 25));
    ivory.setColorAt(0, QColor(0xff, 0xf8, 0xe4));
    ivory.setColorAt(0.6, QColor(0xf0, 0xdc, 0xaa));
    ivory.setColorAt(1, QColor(0xd2, 0xb4, 0x78));
    p.fillPath(name, ivory);

    QFont small(serif);
    small.setPixelSize(9);
    p.setFont(small);
    p.setPen(QColor(0xd8, 0xc4, 0x94));
    const QRectF line(0, 26.5, 169, 11);
    p.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("www.wendlecroft.example"));
    // Small lozenges either side of the address.
    const int half =
        p.fontMetrics().horizontalAdvance(QStringLiteral("www.wendlecroft.example")) / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xb0, 0x8a, 0x44));
    for (const double x : {84.5 - half - 6.0, 84.5 + half + 6.0}) {
        const QPointF c(x, 31.5);
        p.drawPolygon(QPolygonF(
            {c + QPointF(0, -2), c + QPointF(2, 0), c + QPointF(0, 2), c + QPointF(-2, 0)}));
    }
    p.end();
    save(image.convertToFormat(QImage::Format_RGB888),
         scale == 1 ? QStringLiteral("images/banner.jpg")
                    : QStringLiteral("images/banner@%1x.jpg").arg(scale),
         "JPEG", 95);
}

void drawBanners() {
    const QString blackletter =
        loadFamily(QStringLiteral("/usr/share/fonts/truetype/blankenburg/Blankenburg_UNZ1A.ttf"));
    const QString serif =
        loadFamily(QStringLiteral("/usr/share/fonts/truetype/cardo/Cardo104s.ttf"));
    for (const int scale : {1, 2})
        drawBanner(scale, blackletter, serif);
}

// ---------------------------------------------------------------------------------------------
// Program icon: a pocket calculator. The small sizes are laid out pixel by pixel in the VGA
// palette so they stay crisp; the large ones come from the scalable SVG.

struct CalcLayout {
    int size;
    QRect body;      // outline included
    QRect slot;      // outline included
    QPoint firstKey; // top-left of the top-left key
    QSize key;
    QSize gap;
    bool digits;
};

QImage calculatorPixels(const CalcLayout &l) {
    QImage img(l.size, l.size, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    auto put = [&](int x, int y, char c) {
        img.setPixel(x, y, vgaPalette[vgaIndex(c)]);
    };

    const QRect &b = l.body;
    for (int y = b.top(); y <= b.bottom(); ++y) {
        for (int x = b.left(); x <= b.right(); ++x) {
            const bool edge = x == b.left() || x == b.right() || y == b.top() || y == b.bottom();
            const bool lit = x == b.left() + 1 || y == b.top() + 1;
            put(x, y, edge ? 'k' : lit ? 'a' : 't');
        }
    }
    // Rounded corners: the outline steps in by one pixel.
    for (const QPoint corner : {b.topLeft(), b.topRight(), b.bottomLeft(), b.bottomRight()}) {
        img.setPixel(corner, qRgba(0, 0, 0, 0));
        const int dx = corner.x() == b.left() ? 1 : -1;
        const int dy = corner.y() == b.top() ? 1 : -1;
        if (l.size >= 24)
            put(corner.x() + dx, corner.y() + dy, 'k');
    }

    const QRect &s = l.slot;
    for (int y = s.top(); y <= s.bottom(); ++y) {
        for (int x = s.left(); x <= s.right(); ++x) {
            const bool edge = x == s.left() || x == s.right() || y == s.top() || y == s.bottom();
            put(x, y, edge ? 'k' : 'l');
        }
    }
    if (l.digits) {
        // "12" in a 3x5 figure face, right-aligned in the display.
        const PixelMap twelve = {".g.ggg", "gg...g", ".g.ggg", ".g.g..", "gggggg"};
        const int x0 = s.right() - 1 - 7, y0 = s.top() + 2;
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                if (twelve[y][x] != '.')
                    put(x0 + x + (x >= 3 ? 1 : 0), y0 + y, 'g');
            }
        }
    }

    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const bool equals = row == 2 && col == 2;
            const int kx = l.firstKey.x() + col * (l.key.width() + l.gap.width());
            const int ky = l.firstKey.y() + row * (l.key.height() + l.gap.height());
            for (int y = 0; y < l.key.height(); ++y) {
                for (int x = 0; x < l.key.width(); ++x) {
                    const int w = l.key.width(), h = l.key.height();
                    const bool light = (y == 0 && x < w - 1) || (x == 0 && y < h - 1);
                    const bool dark = y == h - 1 || x == w - 1;
                    char c = light ? 'w' : dark ? 'd' : 's';
                    if (w == 2)
                        c = x == 0 && y == 0 ? 'w' : x == 1 && y == 1 ? 'd' : 's';
                    if (equals)
                        c = c == 'd' ? 'm' : 'r';
                    put(kx + x, ky + y, c);
                }
            }
        }
    }
    return img;
}

QImage renderSvg(QSvgRenderer &svg, int size) {
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    svg.render(&p, QRectF(0, 0, size, size));
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// A 16-colour icon image as an ICO stores it: header, VGA palette, 4-bit colour rows and a
// 1-bit transparency mask, both bottom-up.
QByteArray icoBitmap4(const QImage &img) {
    const int w = img.width(), h = img.height();
    const int xorStride = ((w * 4 + 31) / 32) * 4;
    const int andStride = ((w + 31) / 32) * 4;
    QByteArray out(40 + 16 * 4 + (xorStride + andStride) * h, '\0');
    uchar *d = reinterpret_cast<uchar *>(out.data());
    qToLittleEndian<quint32>(40, d);
    qToLittleEndian<qint32>(w, d + 4);
    qToLittleEndian<qint32>(h * 2, d + 8);
    qToLittleEndian<quint16>(1, d + 12);
    qToLittleEndian<quint16>(4, d + 14);
    qToLittleEndian<quint32>(quint32((xorStride + andStride) * h), d + 20);
    qToLittleEndian<quint32>(16, d + 32);
    for (int i = 0; i < 16; ++i) {
        d[40 + i * 4] = uchar(qBlue(vgaPalette[i]));
        d[40 + i * 4 + 1] = uchar(qGreen(vgaPalette[i]));
        d[40 + i * 4 + 2] = uchar(qRed(vgaPalette[i]));
    }
    uchar *xorBits = d + 40 + 64;
    uchar *andBits = xorBits + xorStride * h;
    for (int y = 0; y < h; ++y) {
        const int row = h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const QRgb px = img.pixel(x, y);
            int index = 0;
            if (qAlpha(px) == 0) {
                andBits[row * andStride + x / 8] |= uchar(0x80 >> (x % 8));
            } else {
                index = int(vgaPalette.indexOf(px | 0xff000000));
                if (index < 0)
                    fail(QStringLiteral("icon pixel outside the VGA palette"));
            }
            xorBits[row * xorStride + x / 2] |= uchar(x % 2 == 0 ? index << 4 : index);
        }
    }
    return out;
}

// A true-colour icon image with alpha, for the 48-pixel size.
QByteArray icoBitmap32(const QImage &img) {
    const int w = img.width(), h = img.height();
    const int andStride = ((w + 31) / 32) * 4;
    QByteArray out(40 + (w * 4 + andStride) * h, '\0');
    uchar *d = reinterpret_cast<uchar *>(out.data());
    qToLittleEndian<quint32>(40, d);
    qToLittleEndian<qint32>(w, d + 4);
    qToLittleEndian<qint32>(h * 2, d + 8);
    qToLittleEndian<quint16>(1, d + 12);
    qToLittleEndian<quint16>(32, d + 14);
    qToLittleEndian<quint32>(quint32((w * 4 + andStride) * h), d + 20);
    uchar *bits = d + 40;
    uchar *andBits = bits + w * 4 * h;
    for (int y = 0; y < h; ++y) {
        const int row = h - 1 - y;
        for (int x = 0; x < w; ++x) {
            const QRgb px = img.pixel(x, y);
            uchar *o = bits + (row * w + x) * 4;
            o[0] = uchar(qBlue(px));
            o[1] = uchar(qGreen(px));
            o[2] = uchar(qRed(px));
            o[3] = uchar(qAlpha(px));
            if (qAlpha(px) == 0)
                andBits[row * andStride + x / 8] |= uchar(0x80 >> (x % 8));
        }
    }
    return out;
}

void writeIco(const QString &relPath, const QList<QPair<QImage, QByteArray>> &entries) {
    QByteArray file(6 + 16 * entries.size(), '\0');
    uchar *d = reinterpret_cast<uchar *>(file.data());
    qToLittleEndian<quint16>(1, d + 2);
    qToLittleEndian<quint16>(quint16(entries.size()), d + 4);
    for (int i = 0; i < entries.size(); ++i) {
        const QImage &img = entries[i].first;
        const QByteArray &data = entries[i].second;
        const bool png = data.startsWith("\x89PNG");
        const int bits = png ? 32 : qFromLittleEndian<quint16>(data.constData() + 14);
        uchar *e = reinterpret_cast<uchar *>(file.data()) + 6 + 16 * i;
        e[0] = uchar(img.width() >= 256 ? 0 : img.width());
        e[1] = uchar(img.height() >= 256 ? 0 : img.height());
        e[2] = uchar(bits == 4 ? 16 : 0);
        qToLittleEndian<quint16>(1, e + 4);
        qToLittleEndian<quint16>(quint16(bits), e + 6);
        qToLittleEndian<quint32>(quint32(data.size()), e + 8);
        qToLittleEndian<quint32>(quint32(file.size()), e + 12);
        file.append(data);
        d = reinterpret_cast<uchar *>(file.data());
    }
    QFile out(outRoot + QLatin1Char('/') + relPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size())
        fail(QStringLiteral("cannot write %1").arg(relPath));
    std::printf("wrote %s\n", qPrintable(relPath));
}

void drawIcons() {
    const QString appId = QStringLiteral("example.wendlecroft.Brackenfold");
    auto hicolor = [&](int size) {
        return QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(appId);
    };

    const CalcLayout layouts[] = {
        {16, QRect(2, 0, 12, 16), QRect(4, 2, 8, 3), QPoint(4, 6), QSize(2, 2), QSize(1, 1), false},
        {24, QRect(3, 0, 18, 24), QRect(5, 2, 14, 5), QPoint(5, 8), QSize(4, 4), QSize(1, 1),
         false},
        {32, QRect(5, 0, 22, 32), QRect(7, 2, 18, 9), QPoint(8, 13), QSize(4, 4), QSize(2, 2),
         true},
    };
    QImage icon16, icon32;
    for (const CalcLayout &l : layouts) {
        const QImage img = calculatorPixels(l);
        save(img, hicolor(l.size), "PNG");
        if (l.size == 16)
            icon16 = img;
        if (l.size == 32)
            icon32 = img;
    }
    save(icon32, QStringLiteral("icons/brackenfold-32.png"), "PNG");

    QSvgRenderer svg(outRoot + QStringLiteral("/icons/hicolor/scalable/apps/") + appId +
                     QStringLiteral(".svg"));
    if (!svg.isValid())
        fail(QStringLiteral("cannot read the scalable icon"));
    QImage icon48, icon256;
    for (const int size : {48, 64, 128, 256}) {
        const QImage img = renderSvg(svg, size);
        save(img, hicolor(size), "PNG");
        if (size == 48)
            icon48 = img;
        if (size == 256)
            icon256 = img;
    }

    QByteArray png256;
    QBuffer buffer(&png256);
    buffer.open(QIODevice::WriteOnly);
    icon256.save(&buffer, "PNG");
    writeIco(QStringLiteral("icons/brackenfold.ico"), {{icon16, icoBitmap4(icon16)},
                                                       {icon32, icoBitmap4(icon32)},
                                                       {icon48, icoBitmap32(icon48)},
                                                       {icon256, png256}});
}

} // namespace

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2)
        fail(QStringLiteral("usage: drawartwork <resources folder>"));
    outRoot = QString::fromLocal8Bit(argv[1]);

    drawHelpGlyph();
    drawTickGlyph();
    drawCloseGlyph();
    drawPortrait();
    drawBanners();
    drawIcons();
    return 0;
}
