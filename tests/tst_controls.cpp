/*
 * Qt Test cases for the program's widget classes and for the helpers that keep fixed text colours
 * readable on other palettes. Helpers in the anonymous namespace build the inputs. A form is made
 * through the application so that its layout exists. A glyph strip of two cells can be drawn at
 * any scale. Two constant checkerboard drawings have colours that show which source a scaled image
 * came from. Every case builds its own widgets, so the two drawings are the only state that cases
 * share.
 */
#include "testmain.h"

#include "contrast.h"
#include "scaledart.h"
#include "tapplication.h"
#include "tbitbtn.h"
#include "tform.h"
#include "tglyph.h"
#include "timage.h"
#include "tlabel.h"
#include "tmemo.h"
#include "tpanel.h"
#include "tshape.h"
#include "ttabcontrol.h"
#include "ttrackbar.h"

#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

// A minimal form: a 200 by 100 window with a single border and one close-kind button. The form
// tests check the width, height and button set here.
class PlainForm : public TForm {
public:
    // Set only inside buildLayout, so it stays null until the application has built the layout;
    // tests reach it through createForm for that reason.
    TBitBtn *close = nullptr;

protected:
    // The size set here is what formIsPlacedOnThePrimaryScreen keeps for a direction whose row
    // adds no extra, and what formClientWidthKeepsPlaceAndHeight expects the height to stay at.
    void buildLayout() override {
        resize(200, 100);
        setBorderStyle(bsSingle);
        // Parented to the form, so Qt deletes the button along with the form.
        close = new TBitBtn(this);
        close->setKind(TBitBtn::bkClose);
        close->setGeometry(8, 8, 65, 25);
    }
};

// Built as the program builds its window, so its layout exists.
std::unique_ptr<PlainForm> createForm() {
    // CreateForm fills this pointer, so it must start null and be passed as an lvalue.
    PlainForm *form = nullptr;
    // qApp must be a TApplication: otherwise qobject_cast yields null.
    qobject_cast<TApplication *>(qApp)->CreateForm(form);
    // The unique_ptr owns the form, so each test deletes its window when the pointer leaves scope.
    return std::unique_ptr<PlainForm>(form);
}

// Draws two square cells side by side, 16 by 16 each at scale 1, filled with `transparent`. Each
// cell has an 8-pixel line on row 8: the first cell's line runs over x 4 to 11 in `normal`, the
// second's over x 20 to 27 in `disabled`. At scale 2 every coordinate doubles, giving a 64 by 32
// image whose ratio of 2 keeps it 32 by 16 in logical size.
QPixmap twoCellStrip(QColor transparent, int scale = 1, QColor normal = Qt::red,
                     QColor disabled = Qt::gray) {
    // RGB32 has no alpha, so any transparency in a glyph has to come from keying on the fill
    // colour rather than from the image itself.
    QImage strip(32 * scale, 16 * scale, QImage::Format_RGB32);
    strip.fill(transparent);
    // Only the one row at 8 × scale is drawn, so the line stays one pixel thick at every scale
    // while its length scales.
    for (int x = 4 * scale; x < 12 * scale; ++x)
        strip.setPixelColor(x, 8 * scale, normal);
    for (int x = 20 * scale; x < 28 * scale; ++x)
        strip.setPixelColor(x, 8 * scale, disabled);
    QPixmap pixmap = QPixmap::fromImage(strip);
    // With the ratio set, strips drawn at different scales report the same logical size.
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

// Pixel art whose drawings tell apart by colour: the ordinary one red and magenta, the
// double one green and cyan, each in columns one pixel wide, so a smoothed copy has blends
// in it and one enlarged pixel by pixel has none.
QImage columns(QSize size, QRgb even, QRgb odd) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 == 0 ? even : odd);
    }
    return image;
}
// Within each drawing the two colours differ only in blue. Smoothing inside one drawing therefore
// keeps its red and green channels, and any pixel still shows which drawing it came from. The
// double drawing is exactly twice the 4 by 2 size.
const QImage ordinaryDrawing = columns({4, 2}, qRgb(255, 0, 0), qRgb(255, 0, 255));
const QImage doubleDrawing = columns({8, 4}, qRgb(0, 255, 0), qRgb(0, 255, 255));

// True when every pixel of `image` repeats one of `source`'s, each the same whole number
// of times across and down.
bool enlargedPixelByPixel(const QImage &image, const QImage &source) {
    if (image.width() % source.width() != 0 || image.height() % source.height() != 0)
        return false;
    const int fx = image.width() / source.width();
    const int fy = image.height() / source.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != source.pixel(x / fx, y / fy))
                return false;
        }
    }
    return true;
}

} // namespace

// Qt Test runs the private slots as test functions in declaration order. A slot ending in _data
// supplies rows for the slot of the same name without the suffix.
class TestControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every test function and every data row, so the warning check
    // covers each case.
    void init() { failOnQtWarnings(); }
    void labelSizesItselfToTheRight_data();
    void labelSizesItselfToTheRight();
    void fixedLabelKeepsItsBox();
    void wrappingLabelWrapsWithinItsWidth();

    void trackBarReportsEveryScrollNotice();
    void trackBarLooksTheSameTheFirstTimeItIsDrawn();

    void tabControlReportsOnlyTheUsersChoice();
    void tabControlKeepsAnIndexSetBeforeItsTabs();

    void glyphCellsAreTransparentAtTheirCornerColour();
    void artServesEachScale_data();
    void artServesEachScale();
    void glyphServesEachScaleFromItsDrawings_data();
    void glyphServesEachScaleFromItsDrawings();
    void glyphIsEdgedWhereItsOutlineSinksIntoTheFace();
    void closeButtonClosesItsWindow();
    void closeButtonHasItsStockLook();

    void formClientWidthKeepsPlaceAndHeight();
    void formIsPlacedOnThePrimaryScreen_data();
    void formIsPlacedOnThePrimaryScreen();

    void imageClicksOnlyWhenReleasedOverIt();
    void imageDrawsCentredOrAtTheTopLeft();
    void shapeIsABlackRule();
    void panelCoversWhatLiesBeneath();
    void memoReadsLinesByIndex();
    void memoBuildsItsTextBoxOnlyWhenShown();

    void contrastRatioOfKnownPairs_data();
    void contrastRatioOfKnownPairs();
    void fixedTextColourReads_data();
    void fixedTextColourReads();
    void fixedTextColourStaysOnTheOwnPalette();
    void fixedTextColourFollowsThePalette();
};

// The rows give a caption wider than the 7-pixel starting box, one narrower, and one containing a
// slash.
void TestControls::labelSizesItselfToTheRight_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("grows") << QStringLiteral("1170000");
    QTest::newRow("shrinks") << QStringLiteral("7");
    QTest::newRow("grows for N/A") << QStringLiteral("N/A");
}

// Setting "0" first makes the second setCaption a real change even for the one-character row. The
// label must keep its top-left corner at 152,16. Its width must land within 2 pixels of the
// caption's advance, and its height must equal the font's line height.
void TestControls::labelSizesItselfToTheRight() {
    QFETCH(QString, caption);
    QWidget parent;
    TLabel label(&parent);
    label.setGeometry(152, 16, 7, 15);
    label.setCaption(QStringLiteral("0"));
    label.setCaption(caption);
    QCOMPARE(label.pos(), QPoint(152, 16));
    QVERIFY(label.width() >= label.fontMetrics().horizontalAdvance(caption));
    QVERIFY(label.width() <= label.fontMetrics().horizontalAdvance(caption) + 2);
    QCOMPARE(label.height(), label.fontMetrics().height());
}

// With auto-size off, the caption must not move or resize the label at all, and the label paints
// its own background.
void TestControls::fixedLabelKeepsItsBox() {
    TLabel label;
    label.setGeometry(16, 16, 129, 15);
    label.setAutoSize(false);
    label.setCaption(QStringLiteral("Experience Points Total:"));
    QCOMPARE(label.geometry(), QRect(16, 16, 129, 15));
    QVERIFY(label.autoFillBackground());
}

// The label keeps its place and stays within 90 pixels wide, so the three-word caption must break
// onto at least two lines of the font's height.
void TestControls::wrappingLabelWrapsWithinItsWidth() {
    TLabel label;
    label.setGeometry(16, 56, 90, 36);
    label.setWordWrap(true);
    label.setCaption(QStringLiteral("Wendlecroft publishing house"));
    QCOMPARE(label.pos(), QPoint(16, 56));
    QVERIFY(label.width() <= 90);
    QVERIFY(label.height() >= 2 * label.fontMetrics().height());
}

void TestControls::trackBarReportsEveryScrollNotice() {
    TTrackBar slider;
    slider.setRange(1, 20);
    slider.setGeometry(0, 0, 137, 33);
    slider.show();
    // The spy is attached only after the window is exposed, so no notice raised while showing the
    // slider is counted.
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy changes(&slider, &TTrackBar::OnChange);

    // A new value emits once; setting the same value again emits nothing.
    slider.setValue(5);
    QCOMPARE(changes.size(), 1);
    slider.setValue(5);
    QCOMPARE(changes.size(), 1);
    // The end of a drag is a notice of its own, even when the thumb came back home.
    slider.setSliderDown(true);
    slider.setSliderDown(false);
    QCOMPARE(changes.size(), 2);
    // The release notice leaves the position where it was, at 5.
    QCOMPARE(slider.Position(), 5);
}

// The style keeps the pictures of a slider's track in a cache; the first slider drawn with a
// track not yet in it must not look any different, as the Party page's first did.
void TestControls::trackBarLooksTheSameTheFirstTimeItIsDrawn() {
    // The first grab draws the track with an empty pixmap cache and the second with the cache
    // filled, so equal images mean both paths draw alike.
    TTrackBar slider;
    slider.setRange(1, 10);
    slider.resize(137, 33);
    QPixmapCache::clear();
    const QImage first = slider.grab().toImage();
    QCOMPARE(first, slider.grab().toImage());
}

// Changes made from code and a click on the tab that is already current must both leave OnChange
// silent. A click on another tab and an arrow key must each emit once and move the index.
void TestControls::tabControlReportsOnlyTheUsersChoice() {
    TTabControl tabs;
    tabs.resize(209, 185);
    tabs.setTabs({QStringLiteral("Party"), QStringLiteral("Creatures"), QStringLiteral("About")});
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    QSignalSpy changes(&tabs, &TTabControl::OnChange);
    // Clicks and keys go to the tab bar itself, at the centre of each tab's rectangle.
    QTabBar *bar = tabs.tabBar();

    tabs.setTabIndex(2);
    QCOMPARE(changes.size(), 0);
    // Tab 2 is already current after setTabIndex, so this click changes nothing and must not
    // count.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(changes.size(), 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(tabs.tabIndex(), 0);
    // Right arrow moves from tab 0 to tab 1, which the user chose, so it counts.
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(tabs.tabIndex(), 1);
}

// An index set while the control has no tabs must be kept and still apply once the three tabs
// exist.
void TestControls::tabControlKeepsAnIndexSetBeforeItsTabs() {
    TTabControl tabs;
    tabs.setTabIndex(2);
    tabs.setTabs({QStringLiteral("Party"), QStringLiteral("Creatures"), QStringLiteral("About")});
    QCOMPARE(tabs.tabIndex(), 2);
}

// With 2 cells, the 32 by 16 strip splits into two 16 by 16 cells: Normal and Disabled. Olive, the
// colour at the strip's corner, becomes transparent in both cells. The corners (0,0), (0,15) and
// (15,15) therefore have alpha 0, while line pixel (5,8) keeps its red or grey.
void TestControls::glyphCellsAreTransparentAtTheirCornerColour() {
    const QColor olive(0x80, 0x80, 0x00);
    const QIcon icon = glyphIcon(twoCellStrip(olive), 2);
    const QImage normal = icon.pixmap(QSize(16, 16), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled).toImage();
    QCOMPARE(glyphCellSize(twoCellStrip(olive), 2), QSize(16, 16));
    QCOMPARE(qAlpha(normal.pixel(0, 15)), 0);
    QCOMPARE(qAlpha(normal.pixel(0, 0)), 0);
    QCOMPARE(normal.pixelColor(5, 8), QColor(Qt::red));
    // The second cell is the disabled look, not a greyed copy of the first.
    QCOMPARE(disabled.pixelColor(5, 8), QColor(Qt::gray));
    QCOMPARE(qAlpha(disabled.pixel(15, 15)), 0);
}

// Each row gives the art kind, the scale asked for, whether a double drawing is supplied, and
// which drawing the result must come from. It also gives the pixel size, which is 4 by 2 times the
// scale, rounded (2 × 1.25 = 2.5 gives 3). The last column says whether the result must be a
// pixel-by-pixel enlargement.
void TestControls::artServesEachScale_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("withDouble");
    QTest::addColumn<bool>("fromDouble");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("crisp");

    // Kind is stored as int in the table and turned back into ScaledArt::Kind when the row is run.
    const int painting = ScaledArt::Painting, pixelArt = ScaledArt::PixelArt;
    QTest::newRow("painting at 1: the ordinary drawing as drawn")
        << painting << 1.0 << true << false << QSize(4, 2) << true;
    QTest::newRow("painting at 1.25: the double drawing reduced")
        << painting << 1.25 << true << true << QSize(5, 3) << false;
    QTest::newRow("painting at 1.5: the double drawing reduced")
        << painting << 1.5 << true << true << QSize(6, 3) << false;
    QTest::newRow("painting at 2: the double drawing as drawn")
        << painting << 2.0 << true << true << QSize(8, 4) << true;
    // A painting beyond 2 enlarges the double drawing smoothly, so the crisp column is false here.
    QTest::newRow("painting at 3: the double drawing, the largest there is, enlarged")
        << painting << 3.0 << true << true << QSize(12, 6) << false;
    QTest::newRow("painting at 2 with no double drawing: the ordinary one enlarged")
        << painting << 2.0 << false << false << QSize(8, 4) << false;
    QTest::newRow("pixel art at 1: the ordinary drawing as drawn")
        << pixelArt << 1.0 << true << false << QSize(4, 2) << true;
    QTest::newRow("pixel art at 1.25: the double drawing reduced once")
        << pixelArt << 1.25 << true << true << QSize(5, 3) << false;
    QTest::newRow("pixel art at 1.5: the double drawing reduced once")
        << pixelArt << 1.5 << true << true << QSize(6, 3) << false;
    QTest::newRow("pixel art at 2: the double drawing as drawn")
        << pixelArt << 2.0 << true << true << QSize(8, 4) << true;
    // For pixel art a whole-number scale takes a drawing it divides evenly: 3 uses the ordinary
    // drawing tripled, and 4 below uses the double drawing doubled.
    QTest::newRow("pixel art at 3: the ordinary drawing tripled pixel by pixel")
        << pixelArt << 3.0 << true << false << QSize(12, 6) << true;
    QTest::newRow("pixel art at 4: the double drawing doubled pixel by pixel")
        << pixelArt << 4.0 << true << true << QSize(16, 8) << true;
    QTest::newRow("pixel art at 2 with no double drawing: the ordinary one doubled")
        << pixelArt << 2.0 << false << false << QSize(8, 4) << true;
    // Without a double drawing, pixel art at 1.5 is the ordinary drawing doubled and then reduced,
    // so the result has blends and is not crisp.
    QTest::newRow("pixel art at 1.5 with no double drawing: the ordinary one doubled, reduced")
        << pixelArt << 1.5 << false << false << QSize(6, 3) << false;
}

// Every pixel is checked against the red and green channels of the drawing it should come from. A
// result drawn from the other drawing fails with that pixel's hex colour in the message. The last
// check then tells a pixel-by-pixel enlargement from a smoothed one.
void TestControls::artServesEachScale() {
    QFETCH(int, kind);
    QFETCH(qreal, scale);
    QFETCH(bool, withDouble);
    QFETCH(bool, fromDouble);
    QFETCH(QSize, size);
    QFETCH(bool, crisp);

    // A null QImage as the second argument leaves the art with only its ordinary drawing.
    const ScaledArt art(ordinaryDrawing, withDouble ? doubleDrawing : QImage());
    // The size is the ordinary drawing's, whether or not a double drawing is given.
    QCOMPARE(art.size(), QSize(4, 2));
    // Converting to RGB32 makes the pixel values comparable with the RGB32 drawings in
    // enlargedPixelByPixel.
    const QImage image =
        art.forScale(scale, ScaledArt::Kind(kind)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), size);
    // The ratio equals the scale, so the image still draws at the 4 by 2 logical size.
    QCOMPARE(image.devicePixelRatio(), scale);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            QVERIFY2(fromDouble ? qRed(pixel) == 0 && qGreen(pixel) == 255
                                : qRed(pixel) == 255 && qGreen(pixel) == 0,
                     qPrintable(QStringLiteral("pixel %1,%2 is #%3 from the other drawing")
                                    .arg(x)
                                    .arg(y)
                                    .arg(pixel & 0xffffff, 6, 16, QLatin1Char('0'))));
        }
    }
    QCOMPARE(enlargedPixelByPixel(image, fromDouble ? doubleDrawing : ordinaryDrawing), crisp);
}

// `ink` is a point on the first cell's line at that scale. The line covers x 4 to 11 on row 8 of
// the cell, so scale 2 gives (10,16), scale 1.5 gives (8,12), and scale 3 a point inside the
// tripled line, (15,25).
void TestControls::glyphServesEachScaleFromItsDrawings_data() {
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("ink");
    QTest::addColumn<QColor>("colour");

    // The ordinary strip's ink is red and grey, the double one's blue and black.
    QTest::newRow("normal at 1: the ordinary cell")
        << 1.0 << int(QIcon::Normal) << QSize(16, 16) << QPoint(5, 8) << QColor(Qt::red);
    QTest::newRow("normal at 2: the double cell")
        << 2.0 << int(QIcon::Normal) << QSize(32, 32) << QPoint(10, 16) << QColor(Qt::blue);
    QTest::newRow("disabled at 2: the double cell's disabled glyph")
        << 2.0 << int(QIcon::Disabled) << QSize(32, 32) << QPoint(10, 16) << QColor(Qt::black);
    QTest::newRow("normal at 3: the ordinary cell tripled")
        << 3.0 << int(QIcon::Normal) << QSize(48, 48) << QPoint(15, 25) << QColor(Qt::red);
    QTest::newRow("normal at 1.5: the double cell reduced")
        << 1.5 << int(QIcon::Normal) << QSize(24, 24) << QPoint(8, 12) << QColor(Qt::blue);
}

// An icon holding the strip at scale 1 and at scale 2 is split into cells. Each row then asks for
// a 16 by 16 pixmap at its scale and mode. The checks cover pixel size and ratio, the ink colour
// within 2 per channel, and transparent bottom-left and top-right corners.
void TestControls::glyphServesEachScaleFromItsDrawings() {
    QFETCH(qreal, scale);
    QFETCH(int, mode);
    QFETCH(QSize, size);
    QFETCH(QPoint, ink);
    QFETCH(QColor, colour);

    const QColor olive(0x80, 0x80, 0x00);
    QIcon strip(twoCellStrip(olive));
    // The double strip uses blue and black, so the colour at the ink point shows which strip
    // served the scale.
    strip.addPixmap(twoCellStrip(olive, 2, Qt::blue, Qt::black));
    // The cell size is counted in logical pixels, so adding the 64 by 32 strip leaves it at 16 by
    // 16.
    QCOMPARE(glyphCellSize(strip, 2), QSize(16, 16));

    const QPixmap pixmap = glyphIcon(strip, 2).pixmap(QSize(16, 16), scale, QIcon::Mode(mode));
    QCOMPARE(pixmap.size(), size);
    QCOMPARE(pixmap.devicePixelRatio(), scale);
    const QImage image = pixmap.toImage();
    // Reduced, the ink is partly transparent at its edge but keeps its colour.
    const QColor drawn = image.pixelColor(ink);
    QVERIFY2(drawn.alpha() > 0 && qAbs(drawn.red() - colour.red()) <= 2 &&
                 qAbs(drawn.green() - colour.green()) <= 2 &&
                 qAbs(drawn.blue() - colour.blue()) <= 2,
             qPrintable(drawn.name(QColor::HexArgb)));
    QCOMPARE(qAlpha(image.pixel(0, image.height() - 1)), 0);
    QCOMPARE(qAlpha(image.pixel(image.width() - 1, 0)), 0);
}

void TestControls::glyphIsEdgedWhereItsOutlineSinksIntoTheFace() {
    const QColor olive(0x80, 0x80, 0x00);
    TBitBtn button;
    button.setGlyph(twoCellStrip(olive, 1, Qt::black));
    button.setNumGlyphs(2);
    // At a point of the cell as drawn, wherever the button lays the cell.
    const auto pixel = [&button](QPoint at, QIcon::Mode mode = QIcon::Normal) {
        const QSize shown = button.iconSize();
        // Centres the 16 by 16 cell in the icon. With an 18 by 18 icon the offset is (1,1), so
        // cell point (5,8) reads icon pixel (6,9); with 16 by 16 it is zero.
        const QPoint offset((shown.width() - 16) / 2, (shown.height() - 16) / 2);
        // A ratio of 1.0 keeps pixel coordinates equal to logical ones.
        return button.icon().pixmap(shown, 1.0, mode).toImage().pixelColor(at + offset);
    };
    QPalette dark = button.palette();
    dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::ButtonText, Qt::white);
    button.setPalette(dark);
    // A black line on a dark grey face: a white rim round it, the face beyond, and room for
    // the rim round the cell.
    QCOMPARE(button.iconSize(), QSize(18, 18));
    QCOMPARE(pixel({5, 8}), QColor(Qt::black));
    // (5,7) lies directly above the line and (3,9) diagonally past its left end at (4,8). Both are
    // within one pixel of it, so both are rim.
    QCOMPARE(pixel({5, 7}), QColor(Qt::white));
    QCOMPARE(pixel({3, 9}), QColor(Qt::white));
    // Two pixels above the line is beyond the rim and stays transparent, as does the keyed corner.
    QCOMPARE(pixel({5, 6}).alpha(), 0);
    QCOMPARE(pixel({0, 15}).alpha(), 0);
    // The disabled cell's line is rimmed at the same place.
    QCOMPARE(pixel({5, 7}, QIcon::Disabled), QColor(Qt::white));

    // A yellow line stands out from the same face by itself.
    button.setGlyph(twoCellStrip(olive, 1, Qt::yellow));
    // Setting a new glyph decides the rim again against the current palette, and with no rim the
    // icon returns to 16 by 16.
    QCOMPARE(button.iconSize(), QSize(16, 16));
    QCOMPARE(pixel({5, 8}), QColor(Qt::yellow));
    QCOMPARE(pixel({5, 7}).alpha(), 0);

    // On the palette the window was drawn for, every glyph is as drawn.
    button.setGlyph(twoCellStrip(olive, 1, Qt::black));
    button.setPalette(QPalette());
    // The reset palette must count as the own palette before the missing rim means anything.
    QVERIFY(isOwnPalette(button.palette()));
    QCOMPARE(button.iconSize(), QSize(16, 16));
    QCOMPARE(pixel({5, 7}).alpha(), 0);
}

// The button only exists once the layout is built, hence createForm. Clicking it must leave the
// form hidden.
void TestControls::closeButtonClosesItsWindow() {
    const auto form = createForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(form->close, Qt::LeftButton);
    QVERIFY(!form->isVisible());
}

// The close kind sets an ampersand caption, an 18 by 18 icon and a non-null icon, and leaves both
// default flags off.
void TestControls::closeButtonHasItsStockLook() {
    TBitBtn button;
    button.setKind(TBitBtn::bkClose);
    QCOMPARE(button.text(), QStringLiteral("&Close"));
    QCOMPARE(button.iconSize(), QSize(18, 18));
    QVERIFY(!button.icon().isNull());
    QVERIFY(!button.isDefault());
    QVERIFY(!button.autoDefault());
}

// A client width of 440 must widen the window without moving it or changing its height of 100. The
// form stays fixed size afterwards, with its minimum size equal to its maximum.
void TestControls::formClientWidthKeepsPlaceAndHeight() {
    const auto created = createForm();
    PlainForm &form = *created;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint topLeft = form.pos();
    form.SetClientWidth(440);
    QCOMPARE(form.width(), 440);
    QCOMPARE(form.pos(), topLeft);
    QCOMPARE(form.height(), 100);
    QCOMPARE(form.minimumSize(), form.maximumSize());
}

// `extra` is how far beyond the work area the framed window reaches in each direction; a zero
// keeps the form's default size in that direction.
void TestControls::formIsPlacedOnThePrimaryScreen_data() {
    QTest::addColumn<QSize>("extra");
    QTest::addColumn<bool>("centredAcross");
    QTest::addColumn<bool>("centredDown");
    QTest::newRow("smaller than the work area: centred on it") << QSize(0, 0) << true << true;
    QTest::newRow("taller than the work area: its top on it, centred across")
        << QSize(0, 100) << true << false;
    QTest::newRow("wider than the work area: its left edge on it, centred down")
        << QSize(100, 0) << false << true;
    QTest::newRow("larger than the work area: its top-left corner on it")
        << QSize(100, 100) << false << false;
}

// Run on the one screen of the offscreen platform and, registered once more, on two, the
// primary one not at the origin (see CMakeLists.txt).
void TestControls::formIsPlacedOnThePrimaryScreen() {
    QFETCH(QSize, extra);
    QFETCH(bool, centredAcross);
    QFETCH(bool, centredDown);

    // The work area of the primary screen, which need not start at 0,0.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const auto created = createForm();
    PlainForm &form = *created;
    // The decoration's width and height: frame size minus client size.
    const QSize frame = form.frameGeometry().size() - form.size();
    // `extra` pixels larger than the work area, frame included, where it is set.
    form.setFixedSize(extra.width() ? available.width() + extra.width() - frame.width() : 200,
                      extra.height() ? available.height() + extra.height() - frame.height() : 100);
    form.setPosition(TForm::poScreenCenter);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QRect placed = form.frameGeometry();
    const QString where = QStringLiteral("placed at %1,%2 %3x%4 on %5,%6 %7x%8")
                              .arg(placed.x())
                              .arg(placed.y())
                              .arg(placed.width())
                              .arg(placed.height())
                              .arg(available.x())
                              .arg(available.y())
                              .arg(available.width())
                              .arg(available.height());
    // Placed before its frame exists, the window may be off centre by half the frame.
    const QSize slack = (placed.size() - form.size()) / 2 + QSize(1, 1);
    const QPoint offset = placed.center() - available.center();
    // A window too large in one direction must start exactly at the work area's edge in that
    // direction rather than be centred past it.
    QVERIFY2(centredAcross ? qAbs(offset.x()) <= slack.width() : placed.left() == available.left(),
             qPrintable(where));
    QVERIFY2(centredDown ? qAbs(offset.y()) <= slack.height() : placed.top() == available.top(),
             qPrintable(where));
}

// OnClick fires for a left press and release both inside the image. Releasing at x 150, outside
// the 100-wide image, and a right click each leave the count at 1.
void TestControls::imageClicksOnlyWhenReleasedOverIt() {
    TImage image;
    image.resize(100, 40);
    image.show();
    QVERIFY(QTest::qWaitForWindowExposed(&image));
    QSignalSpy clicks(&image, &TImage::OnClick);
    QTest::mouseClick(&image, Qt::LeftButton, {}, QPoint(50, 20));
    QCOMPARE(clicks.size(), 1);
    QTest::mousePress(&image, Qt::LeftButton, {}, QPoint(50, 20));
    QTest::mouseRelease(&image, Qt::LeftButton, {}, QPoint(150, 20));
    QCOMPARE(clicks.size(), 1);
    QTest::mouseClick(&image, Qt::RightButton, {}, QPoint(50, 20));
    QCOMPARE(clicks.size(), 1);
}

// By default the 10 by 10 blue picture is drawn at the top-left, so (0,0) is blue and (15,15) is
// not. Centred in 30 by 20, it covers (10,5) to (19,14); both corners are checked, and (20,15)
// lies just outside.
void TestControls::imageDrawsCentredOrAtTheTopLeft() {
    QPixmap picture(10, 10);
    picture.fill(Qt::blue);
    TImage image;
    image.resize(30, 20);
    image.setPicture(picture);
    QImage drawn = image.grab().toImage();
    QCOMPARE(drawn.pixelColor(0, 0), QColor(Qt::blue));
    QVERIFY(drawn.pixelColor(15, 15) != QColor(Qt::blue));

    image.setCenter(true);
    drawn = image.grab().toImage();
    QVERIFY(drawn.pixelColor(0, 0) != QColor(Qt::blue));
    QCOMPARE(drawn.pixelColor(10, 5), QColor(Qt::blue));
    QCOMPARE(drawn.pixelColor(19, 14), QColor(Qt::blue));
    QVERIFY(drawn.pixelColor(20, 15) != QColor(Qt::blue));
}

// The 177 by 1 shape must be black at its left end, middle and right end.
void TestControls::shapeIsABlackRule() {
    TShape rule;
    rule.resize(177, 1);
    const QImage drawn = rule.grab().toImage();
    for (int x : {0, 88, 176})
        QCOMPARE(drawn.pixelColor(x, 0), QColor(Qt::black));
}

// With an inner raised bevel, the two leftmost columns at row 10 take Light and the two rightmost
// take Dark. The inside is filled with Window, so nothing beneath shows through.
void TestControls::panelCoversWhatLiesBeneath() {
    TPanel panel;
    panel.resize(50, 30);
    panel.setBevelInner(TPanel::bvRaised);
    QVERIFY(panel.autoFillBackground());
    const QImage drawn = panel.grab().toImage();
    const QPalette colours = panel.palette();
    QCOMPARE(drawn.pixel(0, 10), colours.color(QPalette::Light).rgb());
    QCOMPARE(drawn.pixel(1, 10), colours.color(QPalette::Light).rgb());
    QCOMPARE(drawn.pixel(49, 10), colours.color(QPalette::Dark).rgb());
    QCOMPARE(drawn.pixel(48, 10), colours.color(QPalette::Dark).rgb());
    QCOMPARE(drawn.pixel(25, 15), colours.color(QPalette::Window).rgb());
}

// Lines counts from 0. An index past the last, here 3 of 3 lines, returns a null QString.
void TestControls::memoReadsLinesByIndex() {
    TMemo memo;
    memo.setPlainText(QStringLiteral("300\n**\n-"));
    QCOMPARE(memo.Lines(0), QStringLiteral("300"));
    QCOMPARE(memo.Lines(2), QStringLiteral("-"));
    QCOMPARE(memo.Lines(3), QString());
    QCOMPARE(memo.lineCount(), 3);
}

// Settings made before show are held by the memo and handed to the QPlainTextEdit it creates when
// shown. These are the text, read-only, the scroll-bar policy, and a geometry filling the memo
// from its own 0,0. Lines keeps working once the editor exists.
void TestControls::memoBuildsItsTextBoxOnlyWhenShown() {
    TMemo memo;
    memo.setGeometry(240, 32, 193, 281);
    memo.setReadOnly(true);
    memo.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo.setPlainText(QStringLiteral("300\n**\n-"));
    QVERIFY(!memo.editor());

    memo.show();
    QPlainTextEdit *editor = memo.editor();
    QVERIFY(editor);
    QCOMPARE(editor->toPlainText(), QStringLiteral("300\n**\n-"));
    QVERIFY(editor->isReadOnly());
    QCOMPARE(editor->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(editor->geometry(), QRect(0, 0, 193, 281));
    QCOMPARE(memo.Lines(1), QStringLiteral("**"));
}

// Expected ratios have two decimals and the test allows 0.005 either way, so 4.54 accepts anything
// from 4.535 to 4.545. Swapping the colours must give the same ratio.
void TestControls::contrastRatioOfKnownPairs_data() {
    QTest::addColumn<QColor>("first");
    QTest::addColumn<QColor>("second");
    QTest::addColumn<double>("ratio");
    QTest::newRow("black on white: the most there is")
        << QColor(Qt::black) << QColor(Qt::white) << 21.0;
    QTest::newRow("white on black: the same either way round")
        << QColor(Qt::white) << QColor(Qt::black) << 21.0;
    QTest::newRow("#767676 on white: the darkest grey that reads")
        << QColor(0x76, 0x76, 0x76) << QColor(Qt::white) << 4.54;
    QTest::newRow("red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.00;
    QTest::newRow("blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
    QTest::newRow("a colour on itself")
        << QColor(0x7f, 0x7f, 0x7f) << QColor(0x7f, 0x7f, 0x7f) << 1.0;
}

void TestControls::contrastRatioOfKnownPairs() {
    QFETCH(QColor, first);
    QFETCH(QColor, second);
    QFETCH(double, ratio);
    QVERIFY2(qAbs(contrastRatio(first, second) - ratio) < 0.005,
             qPrintable(QString::number(contrastRatio(first, second))));
}

// `colour` is the stored text colour, and `window` and `text` are the palette's Window and
// WindowText. `change` says whether readableOn must return the colour as stored, darkened or
// lightened.
void TestControls::fixedTextColourReads_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<int>("change");

    // Their values 0, 1 and 2 are what fixedTextColourReads compares `change` against.
    enum { none, darker, lighter };
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    const QColor darkerScheme(0x22, 0x20, 0x20);
    const QColor breeze(0x31, 0x36, 0x3b);
    const QColor dusk(0x7f, 0x7f, 0x7f);
    QTest::newRow("blue on a white window reads already: as stored")
        << QColor(Qt::blue) << white << black << int(none);
    QTest::newRow("red on a white window, 4.0: a darker red")
        << QColor(Qt::red) << white << black << int(darker);
    QTest::newRow("red on qt6ct's dusk grey, as light as red: a darker red")
        << QColor(Qt::red) << dusk << black << int(darker);
    QTest::newRow("blue on qt6ct's dusk grey, 2.1: a darker blue")
        << QColor(Qt::blue) << dusk << black << int(darker);
    QTest::newRow("blue on qt6ct's darker: a lighter blue")
        << QColor(Qt::blue) << darkerScheme << white << int(lighter);
    QTest::newRow("red on qt6ct's darker: a lighter red")
        << QColor(Qt::red) << darkerScheme << white << int(lighter);
    QTest::newRow("red on Breeze Dark: a lighter red")
        << QColor(Qt::red) << breeze << QColor(0xef, 0xf0, 0xf1) << int(lighter);
    QTest::newRow("navy on black: a lighter navy")
        << QColor(0, 0, 0x80) << black << white << int(lighter);
    QTest::newRow("yellow on a dark window reads already: as stored")
        << QColor(Qt::yellow) << darkerScheme << white << int(none);
}

// On any palette but the window's own, the stored colour changed as little as reads.
void TestControls::fixedTextColourReads() {
    QFETCH(QColor, colour);
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(int, change);

    // Only Window and WindowText are set; the window colour is also passed to readableOn directly.
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    const QColor shown = readableOn(colour, palette, window);
    if (change == 0) {
        QCOMPARE(shown, colour);
        return;
    }
    // A changed colour must reach readableContrast against the window, and the 0.2 ceiling bounds
    // how far past the threshold it may go.
    QVERIFY(contrastRatio(shown, window) >= readableContrast);
    QVERIFY2(contrastRatio(shown, window) < readableContrast + 0.2, qPrintable(shown.name()));
    // A shade or a tint of the same hue, whichever is nearer.
    QCOMPARE(shown.hslHue(), colour.hslHue());
    // Change 1 means darker and 2 lighter, so lightness must move that way while the hue stays.
    if (change == 1)
        QVERIFY(shown.lightnessF() < colour.lightnessF());
    else
        QVERIFY(shown.lightnessF() > colour.lightnessF());
}

// On the palette the window was drawn for, the layout's colours are as stored, even the red
// that reads at 3.6 there.
void TestControls::fixedTextColourStaysOnTheOwnPalette() {
    // The running style's standard palette must count as the own palette, and on it readableOn
    // returns each colour unchanged.
    const QPalette own = QApplication::style()->standardPalette();
    QVERIFY(isOwnPalette(own));
    for (const QColor &colour : {QColor(Qt::red), QColor(Qt::blue)})
        QCOMPARE(readableOn(colour, own, own.color(QPalette::Window)), colour);
}

// setFontColor stores the colour and shows it through WindowText. After the parent's palette
// changes, the shown colour must read on the new window, while fontColor still returns the stored
// colour.
void TestControls::fixedTextColourFollowsThePalette() {
    QWidget parent;
    TLabel label(&parent);
    label.setFontColor(Qt::blue);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::blue));

    QPalette dark = parent.palette();
    dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    // Only the parent's palette changes; the label must take the new window colour from it.
    parent.setPalette(dark);
    const QColor shown = label.palette().color(QPalette::WindowText);
    QVERIFY(contrastRatio(shown, dark.color(QPalette::Window)) >= readableContrast);
    QCOMPARE(label.fontColor(), QColor(Qt::blue));

    // On a mid grey as light as red itself, the label's own red must not pass for a light
    // text colour: a darker red, not white.
    label.setFontColor(Qt::red);
    QPalette dusk = parent.palette();
    dusk.setColor(QPalette::Window, QColor(0x7f, 0x7f, 0x7f));
    dusk.setColor(QPalette::WindowText, Qt::black);
    parent.setPalette(dusk);
    const QColor onGrey = label.palette().color(QPalette::WindowText);
    QVERIFY(contrastRatio(onGrey, dusk.color(QPalette::Window)) >= readableContrast);
    // Hue 0 is red. Pure red has an HSL lightness of 0.5, so a lightness below it means a darker
    // red rather than white.
    QCOMPARE(onGrey.hslHue(), 0);
    QVERIFY(onGrey.lightnessF() < 0.5);

    parent.setPalette(QPalette());
    // A reset parent palette brings back the stored red exactly.
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::red));
}

// The moc output included after this line supplies the meta-object code for TestControls, whose
// Q_OBJECT is declared in this file.
BRACKENFOLD_TEST_MAIN(TestControls)

#include "tst_controls.moc"
