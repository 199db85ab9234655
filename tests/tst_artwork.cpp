// The window's layout places the pictures by fixed size and draws the glyph buttons with the
// colour of each cell's bottom-left pixel as transparent, so these are checked on the copies
// compiled into the program's resources.
#include "resources.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QTest>
#include <QtEndian>

// Loads each picture and glyph bitmap from the ':/' resources with QImageReader and inspects the
// glyphs' headers, transparent corners and double-size twins.
class TestArtwork : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test function, ahead of any ':/' path lookup below.
    void initTestCase() { initBrackenfoldResources(); }
    void picture_data();
    void picture();
    void glyphBitmapIs4BitUncompressed_data();
    void glyphBitmapIs4BitUncompressed();
    void glyphCells_data();
    void glyphCells();
    void doubleSizeDrawing_data();
    void doubleSizeDrawing();
};

namespace {

// Converts to ARGB32 first so indexed BMPs, JPEGs and PNGs are counted in one pixel format; alpha
// is part of each QRgb, so one colour at two opacities counts twice.
QSet<QRgb> distinctColours(const QImage &image) {
    QSet<QRgb> colours;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x)
            colours.insert(argb.pixel(x, y));
    }
    return colours;
}

// Bottom-left pixels the glyph rows expect as transparent colours; glyphCells compares them with
// alpha masked off.
constexpr QRgb olive = qRgb(0x80, 0x80, 0x00);
constexpr QRgb purple = qRgb(0x80, 0x00, 0x80);

} // namespace

void TestArtwork::picture_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("maxColours"); // 0: full colour

    QTest::newRow("portrait: 64x64 colour JPEG")
        << ":/images/portrait.jpg" << QByteArray("jpeg") << QSize(64, 64) << 0;
    QTest::newRow("banner: 169x41 colour JPEG")
        << ":/images/banner.jpg" << QByteArray("jpeg") << QSize(169, 41) << 0;
    QTest::newRow("help glyph: 32x16 BMP in 16 colours")
        << ":/images/help-glyph.bmp" << QByteArray("bmp") << QSize(32, 16) << 16;
    QTest::newRow("tick glyph: 32x16 BMP in 16 colours")
        << ":/images/tick-glyph.bmp" << QByteArray("bmp") << QSize(32, 16) << 16;
    QTest::newRow("close glyph: 36x18 BMP in 16 colours")
        << ":/images/close-glyph.bmp" << QByteArray("bmp") << QSize(36, 18) << 16;
    QTest::newRow("double portrait: 128x128 colour JPEG")
        << ":/images/portrait@2x.jpg" << QByteArray("jpeg") << QSize(128, 128) << 0;
    QTest::newRow("double banner: 338x82 colour JPEG")
        << ":/images/banner@2x.jpg" << QByteArray("jpeg") << QSize(338, 82) << 0;
    QTest::newRow("double help glyph: 64x32 BMP in 16 colours")
        << ":/images/help-glyph@2x.bmp" << QByteArray("bmp") << QSize(64, 32) << 16;
    QTest::newRow("double tick glyph: 64x32 BMP in 16 colours")
        << ":/images/tick-glyph@2x.bmp" << QByteArray("bmp") << QSize(64, 32) << 16;
    QTest::newRow("double close glyph: 72x36 BMP in 16 colours")
        << ":/images/close-glyph@2x.bmp" << QByteArray("bmp") << QSize(72, 36) << 16;
    QTest::newRow("window icon 16: PNG in 16 colours")
        << ":/icons/brackenfold-16.png" << QByteArray("png") << QSize(16, 16) << 16;
    QTest::newRow("window icon 32: PNG in 16 colours")
        << ":/icons/brackenfold-32.png" << QByteArray("png") << QSize(32, 32) << 16;
    // From 48 pixels up the window icons are full colour, so picture requires more than 256
    // colours of them, while the 16- and 32-pixel icons above keep to 16.
    for (const int side : {48, 64, 128, 256}) {
        const QByteArray name = "window icon " + QByteArray::number(side) + ": PNG";
        QTest::newRow(name.constData()) << QStringLiteral(":/icons/brackenfold-%1.png").arg(side)
                                        << QByteArray("png") << QSize(side, side) << 0;
    }
}

void TestArtwork::picture() {
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(int, maxColours);

    // Checked first so a missing resource is reported by name rather than as a format mismatch
    // from a reader with nothing to read.
    QVERIFY2(QFile::exists(path), qPrintable(path + QStringLiteral(" is not in the resources")));
    QImageReader reader(path);
    // format() and size() come from the header before decoding; the size is compared again after
    // read() so a broken body also fails.
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), size);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    QCOMPARE(image.size(), size);
    // allGray() is true when every pixel has equal red, green and blue, so this rejects a
    // greyscale copy.
    QVERIFY2(!image.allGray(), "drawn in colour");
    const qsizetype colours = distinctColours(image).size();
    // Zero in maxColours selects the full-colour check, where more than 256 distinct colours show
    // the picture was not reduced to a palette.
    if (maxColours > 0)
        QVERIFY2(colours <= maxColours, qPrintable(QStringLiteral("%1 colours").arg(colours)));
    else
        QVERIFY2(colours > 256, "full-colour picture posterised to a palette");
}

void TestArtwork::glyphBitmapIs4BitUncompressed_data() {
    QTest::addColumn<QString>("path");
    for (const char *name : {"help-glyph", "tick-glyph", "close-glyph"}) {
        for (const char *size : {"", "@2x"}) {
            const QByteArray row = QByteArray(name) + size + ".bmp";
            QTest::newRow(row.constData()) << QStringLiteral(":/images/") + QLatin1String(row);
        }
    }
}

// The glyph buttons take a classic 4-bit device-independent bitmap; Qt reads deeper ones just
// as well, so the header is checked directly.
void TestArtwork::glyphBitmapIs4BitUncompressed() {
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 54 bytes are the 14-byte file header plus the 40-byte info header, which hold every offset
    // read below.
    QVERIFY(bytes.size() > 54);
    QVERIFY(bytes.startsWith("BM"));
    // Offset 14 holds the info header's size, 28 the bits per pixel and 30 the compression, all
    // little-endian as in the BMP format.
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 14), 40u); // BITMAPINFOHEADER
    QCOMPARE(qFromLittleEndian<quint16>(bytes.constData() + 28), quint16(4));
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 30), 0u); // BI_RGB

    QImageReader reader(path);
    // Qt reads a 4-bit palette bitmap into an 8-bit indexed image, so Format_Indexed8 is expected;
    // the colour table may hold at most the 16 entries 4 bits can address.
    QCOMPARE(reader.imageFormat(), QImage::Format_Indexed8);
    const QImage image = reader.read();
    QVERIFY(image.colorCount() <= 16);
}

void TestArtwork::glyphCells_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QRgb>("transparent");

    // cell is the side of one square glyph; each bitmap holds two cells side by side, so a cell of
    // 16 means a 32×16 image.
    QTest::newRow("help glyph: olive transparent colour in both cells")
        << ":/images/help-glyph.bmp" << 16 << olive;
    QTest::newRow("tick glyph: purple transparent colour in both cells")
        << ":/images/tick-glyph.bmp" << 16 << purple;
    QTest::newRow("close glyph: olive transparent colour in both cells")
        << ":/images/close-glyph.bmp" << 18 << olive;
    QTest::newRow("double help glyph: olive transparent colour in both cells")
        << ":/images/help-glyph@2x.bmp" << 32 << olive;
    QTest::newRow("double tick glyph: purple transparent colour in both cells")
        << ":/images/tick-glyph@2x.bmp" << 32 << purple;
    QTest::newRow("double close glyph: olive transparent colour in both cells")
        << ":/images/close-glyph@2x.bmp" << 36 << olive;
}

void TestArtwork::doubleSizeDrawing_data() {
    QTest::addColumn<QString>("ordinary");
    QTest::addColumn<bool>("pixelArt");
    // How far, on average over the channels of every pixel, the double drawing may stray from
    // the ordinary one: JPEG and the lettering, rendered afresh at each size, for the pictures;
    // the rounded-off steps for the glyphs.
    QTest::addColumn<double>("tolerance");
    // Each tolerance is a mean absolute difference on the 0–255 channel scale; the banner gets
    // twice the portrait's allowance and the glyphs four times.
    QTest::newRow("portrait") << ":/images/portrait.jpg" << false << 3.0;
    QTest::newRow("banner") << ":/images/banner.jpg" << false << 6.0;
    QTest::newRow("help glyph") << ":/images/help-glyph.bmp" << true << 12.0;
    QTest::newRow("tick glyph") << ":/images/tick-glyph.bmp" << true << 12.0;
    QTest::newRow("close glyph") << ":/images/close-glyph.bmp" << true << 12.0;
}

// Qt serves name@2x.ext to high-density screens in place of name.ext, so it must be the same
// design: twice the size, the same palette for pixel art, and alike once reduced.
void TestArtwork::doubleSizeDrawing() {
    QFETCH(QString, ordinary);
    QFETCH(bool, pixelArt);
    QFETCH(double, tolerance);

    QString doubled = ordinary;
    doubled.insert(doubled.lastIndexOf(u'.'), QStringLiteral("@2x"));
    // RGB32 drops alpha and indexing, so both drawings are compared as plain 8-bit channels.
    const QImage small = QImage(ordinary).convertToFormat(QImage::Format_RGB32);
    const QImage large = QImage(doubled).convertToFormat(QImage::Format_RGB32);
    // Only the double file is checked for loading here, since picture already requires the
    // ordinary one.
    QVERIFY2(!large.isNull(), qPrintable(doubled + QStringLiteral(" is not in the resources")));
    QCOMPARE(large.size(), small.size() * 2);
    // For pixel art the two colour sets must be identical, so the double drawing may add no shade
    // of its own.
    if (pixelArt)
        QCOMPARE(distinctColours(large), distinctColours(small));

    // Compared at half the ordinary size, where a dither and its finer weave look alike.
    const QSize half = small.size() / 2;
    // Both are reduced to one size with smooth filtering; the portrait goes to 32×32 from 64×64
    // and from 128×128.
    const QImage a = small.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = large.scaled(half, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    double difference = 0;
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 0; x < half.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            difference +=
                qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q));
        }
    }
    // The sum is divided by three channels per pixel: for a 32×32 comparison that is 3072, so a
    // sum of 9216 averages exactly the portrait's limit of 3.0.
    difference /= 3.0 * half.width() * half.height();
    QVERIFY2(difference <= tolerance,
             qPrintable(QStringLiteral("reduced, it differs by %1 a channel").arg(difference)));
}

void TestArtwork::glyphCells() {
    QFETCH(QString, path);
    QFETCH(int, cell);
    QFETCH(QRgb, transparent);

    const QImage image = QImage(path).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!image.isNull());
    QCOMPARE(image.width(), 2 * cell);
    QCOMPARE(image.height(), cell);
    for (int c = 0; c < 2; ++c) {
        const int left = c * cell;
        // The bottom-left pixel of cell c is column c × cell on the last row, cell − 1; the
        // 0xffffff mask drops alpha before comparing.
        const QRgb corner = image.pixel(left, cell - 1) & 0xffffff;
        QVERIFY2(corner == (transparent & 0xffffff),
                 qPrintable(QStringLiteral("cell %1: bottom-left pixel #%2")
                                .arg(c)
                                .arg(corner, 6, 16, QLatin1Char('0'))));

        // The transparent colour must surround the glyph, and the glyph must be there.
        int background = 0;
        for (int y = 0; y < cell; ++y) {
            for (int x = left; x < left + cell; ++x) {
                if ((image.pixel(x, y) & 0xffffff) == (transparent & 0xffffff))
                    ++background;
            }
        }
        // Background must cover more than one row's worth of pixels and the drawing at least two
        // rows' worth: in a 16-pixel cell of 256 pixels, over 16 background and at least 32 drawn.
        QVERIFY2(background > cell, qPrintable(QStringLiteral("cell %1: no background").arg(c)));
        QVERIFY2(cell * cell - background >= 2 * cell,
                 qPrintable(QStringLiteral("cell %1: hardly anything drawn").arg(c)));
    }
}

// QTEST_MAIN builds an application object before the slots run, unlike the appless suites.
QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
