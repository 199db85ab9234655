// The window at the screen scale CTest runs this with (QT_SCALE_FACTOR 1, 1.25, 1.5, 2 and 3),
// in every state: each text fits its box as drawn at that density, the controls the layout
// keeps apart stay apart in device pixels, and each picture is drawn from the drawing the
// scale calls for, pixel for pixel.
#include "formfixture.h"

#include "tlabel.h"
#include "ttrackbar.h"

#include <QPainter>
#include <QtMath>

#include <optional>

namespace {

enum State { About, Party, Creatures, HelpOverlay, InformationPanel };

// Exposes the layout step alone, for the places and sizes as stored.
class LayoutOnly : public TForm1 {
public:
    using TForm1::buildLayout;
};

bool driveTo(FormFixture &fixture, State state) {
    if (!fixture.showAndActivate())
        return false;
    switch (state) {
    case About:
        break;
    case Party:
        fixture.clickTab(0);
        break;
    case Creatures:
        fixture.clickTab(1);
        // Level 1 and Challenge Rating 11 give no award: "N/A" and the Help button.
        fixture.control<TTrackBar>("TrackBarCR")->setValue(11);
        break;
    case HelpOverlay:
        fixture.clickTab(1);
        fixture.control<TTrackBar>("TrackBarCR")->setValue(11);
        QTest::mouseClick(fixture.control("BitBtnHelp"), Qt::LeftButton);
        break;
    case InformationPanel:
        QTest::mouseClick(fixture.control("Image2"), Qt::LeftButton);
        break;
    }
    return true;
}

// Edges in device pixels, as the scale rounds them.
QRect onDevice(const QRect &rect, qreal scale) {
    const int left = qRound(rect.left() * scale);
    const int top = qRound(rect.top() * scale);
    return {QPoint(left, top), QPoint(qRound((rect.right() + 1) * scale) - 1,
                                      qRound((rect.bottom() + 1) * scale) - 1)};
}

QString describe(const QRect &r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Where the label's text leaves ink when drawn at `scale` without being cut off at its box,
// in device pixels of a canvas with `margin` pixels round the box.
QRect inkOf(const TLabel *label, qreal scale, int margin) {
    const QSize canvasSize = label->size() + QSize(2 * margin, 2 * margin);
    QImage canvas(canvasSize * scale, QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(scale);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setFont(label->font());
    painter.setPen(Qt::black);
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    painter.drawText(label->contentsRect().translated(margin, margin), flags | Qt::TextDontClip,
                     label->text());
    painter.end();
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            // A faint fringe of antialiasing is no letter cut off.
            if (qAlpha(line[x]) > 32)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

QImage withTransparentCorner(const QImage &cell) {
    QImage out = cell.convertToFormat(QImage::Format_ARGB32);
    const QRgb corner = out.pixel(0, out.height() - 1);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            if (out.pixel(x, y) == corner)
                out.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    return out;
}

// The picture each scale is to be drawn from, stated scale by scale: the ordinary drawing at
// 1, the double one at 2, the double one reduced at 1.25 and 1.5; at 3 the double painting
// enlarged, but the ordinary glyph tripled pixel by pixel.
std::optional<QImage> expectedArt(const QString &name, bool glyph, int cellSize, qreal scale) {
    const QString dot = name.section(u'.', -1);
    const QString base = name.section(u'.', 0, -2);
    QImage ordinary(QStringLiteral(":/images/") + name);
    QImage doubled(QStringLiteral(":/images/%1@2x.%2").arg(base, dot));
    if (glyph) {
        ordinary = withTransparentCorner(ordinary.copy(0, 0, cellSize, cellSize));
        doubled = withTransparentCorner(doubled.copy(0, 0, 2 * cellSize, 2 * cellSize));
    }
    // Reduced by averaging areas, which Qt does for these formats.
    const QImage::Format averaged =
        glyph ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    doubled = doubled.convertToFormat(averaged);
    const QSize size = (QSizeF(ordinary.size()) * scale).toSize();
    if (scale == 1)
        return ordinary;
    if (scale == 2)
        return doubled;
    if (scale == 1.25 || scale == 1.5)
        return doubled.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scale == 3 && glyph)
        return ordinary.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (scale == 3)
        return doubled.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return std::nullopt;
}

// Whether `art` is drawn in `shot` with its top-left corner at `at`: every pixel it covers
// fully as drawn, others (a glyph's transparent and blended edges) left to the background.
// Where the art's box is a fraction of a device pixel smaller than the art (an 18-pixel glyph
// at 1.25x has 22.5), the painter fits it pixel by pixel: its pixels may then land one off
// their place, and a row or a column be left out.
bool drawnAt(const QImage &shot, const QImage &art, QPoint at, bool fitted) {
    if (!shot.rect().contains(QRect(at, art.size())))
        return false;
    const int slack = fitted ? 1 : 0;
    int covered = 0, seen = 0;
    for (int y = 0; y < art.height(); ++y) {
        for (int x = 0; x < art.width(); ++x) {
            const QRgb want = art.pixel(x, y);
            if (qAlpha(want) < 255)
                continue;
            ++covered;
            bool found = false;
            for (int dy = -slack; dy <= slack && !found; ++dy) {
                for (int dx = -slack; dx <= slack && !found; ++dx) {
                    const QPoint p(at.x() + x + dx, at.y() + y + dy);
                    found = shot.rect().contains(p) && (shot.pixel(p) | 0xff000000) == want;
                }
            }
            seen += found;
            if (!found && !fitted)
                return false;
        }
    }
    return seen * 10 >= covered * 9;
}

} // namespace

class TestScale : public QObject {
    Q_OBJECT

    qreal scale = 1;

    static void states() {
        QTest::addColumn<int>("state");
        QTest::newRow("first view, the About page") << int(About);
        QTest::newRow("the Party page") << int(Party);
        QTest::newRow("the Creatures page with no award") << int(Creatures);
        QTest::newRow("the help overlay") << int(HelpOverlay);
        QTest::newRow("the information panel") << int(InformationPanel);
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void textsFitTheirBoxes_data() { states(); }
    void textsFitTheirBoxes();
    void controlsKeepApart_data() { states(); }
    void controlsKeepApart();
    void picturesComeFromTheirDrawings_data();
    void picturesComeFromTheirDrawings();
};

void TestScale::initTestCase() {
    scale = qApp->devicePixelRatio();
    const qreal asked = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")).toDouble();
    QCOMPARE(scale, asked);
    qInfo("screen scale %g", scale);
}

void TestScale::init() {
    failOnQtWarnings();
}

void TestScale::textsFitTheirBoxes() {
    QFETCH(int, state);
    FormFixture fixture;
    QVERIFY(driveTo(fixture, State(state)));

    const int margin = 40;
    int checked = 0;
    const auto labels = fixture.form->findChildren<TLabel *>();
    for (const TLabel *label : labels) {
        if (!label->isVisibleTo(fixture.form.get()) || label->text().isEmpty())
            continue;
        const QRect ink = inkOf(label, scale, margin);
        const QRect box = onDevice(QRect(QPoint(margin, margin), label->size()), scale);
        QVERIFY2(
            box.contains(ink),
            qPrintable(QStringLiteral("%1 \"%2\": ink at %3 leaves its box at %4")
                           .arg(label->objectName(), label->text(), describe(ink), describe(box))));
        ++checked;
    }
    QVERIFY(checked > 0);
}

void TestScale::controlsKeepApart() {
    QFETCH(int, state);
    LayoutOnly stored;
    stored.buildLayout();
    FormFixture fixture;
    QVERIFY(driveTo(fixture, State(state)));
    TForm1 *form = fixture.form.get();

    // The controls of the layout that are shown, by parent.
    QMultiHash<QWidget *, QWidget *> shown;
    const auto widgets = form->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        if (!widget->objectName().isEmpty() && widget->isVisibleTo(form) &&
            stored.findChild<QWidget *>(widget->objectName()))
            shown.insert(widget->parentWidget(), widget);
    }
    // The fewest with the help overlay up, which hides what it covers: the overlay with its
    // five texts and its tick's panel and tick, and the row of buttons below it.
    QVERIFY(shown.size() >= 10);

    const auto storedRect = [&](const QWidget *widget) {
        return stored.findChild<QWidget *>(widget->objectName())->geometry();
    };
    for (QWidget *parent : shown.uniqueKeys()) {
        const QList<QWidget *> children = shown.values(parent);
        const QRect inside = onDevice(parent->rect(), scale);
        // Where the layout puts a control inside its parent (the window at its widest), it
        // is drawn inside.
        const QWidget *storedParent = stored.findChild<QWidget *>(parent->objectName());
        const QRect room = parent == form ? QRect(0, 0, 440, 322)
                           : storedParent ? QRect(QPoint(0, 0), storedParent->size())
                                          : QRect();
        for (int i = 0; i < children.size(); ++i) {
            const QWidget *a = children[i];
            const QRect onScreen = onDevice(a->geometry(), scale);
            if (room.contains(storedRect(a)))
                QVERIFY2(inside.contains(onScreen),
                         qPrintable(
                             QStringLiteral("%1 at %2 leaves %3")
                                 .arg(a->objectName(), describe(onScreen), parent->objectName())));
            for (int j = i + 1; j < children.size(); ++j) {
                const QWidget *b = children[j];
                if (storedRect(a).intersects(storedRect(b)))
                    continue;
                QVERIFY2(!onScreen.intersects(onDevice(b->geometry(), scale)),
                         qPrintable(QStringLiteral("%1 at %2 overlaps %3 at %4")
                                        .arg(a->objectName(), describe(onScreen), b->objectName(),
                                             describe(onDevice(b->geometry(), scale)))));
            }
        }
    }
}

void TestScale::picturesComeFromTheirDrawings_data() {
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("glyphCell"); // 0: a painting

    QTest::newRow("portrait") << int(About) << QByteArray("Image1") << "portrait.jpg" << 0;
    QTest::newRow("banner on the About page")
        << int(About) << QByteArray("Image2") << "banner.jpg" << 0;
    QTest::newRow("banner on the information panel")
        << int(InformationPanel) << QByteArray("Image3") << "banner.jpg" << 0;
    QTest::newRow("close glyph") << int(About) << QByteArray("BitBtn1") << "close-glyph.bmp" << 18;
    QTest::newRow("help glyph") << int(Creatures) << QByteArray("BitBtnHelp") << "help-glyph.bmp"
                                << 16;
    QTest::newRow("tick glyph") << int(HelpOverlay) << QByteArray("SpeedButton1")
                                << "tick-glyph.bmp" << 16;
}

void TestScale::picturesComeFromTheirDrawings() {
    QFETCH(int, state);
    QFETCH(QByteArray, control);
    QFETCH(QString, picture);
    QFETCH(int, glyphCell);

    FormFixture fixture;
    QVERIFY(driveTo(fixture, State(state)));
    // Out of the way, so that no button is drawn as if pointed at.
    QTest::mouseMove(fixture.form.get(), QPoint(230, 316));
    QWidget *where = fixture.control(control.constData());
    QVERIFY(where->isVisible());

    const std::optional<QImage> art = expectedArt(picture, glyphCell > 0, glyphCell, scale);
    if (!art)
        QSKIP("no stated drawing for this scale");
    const QImage expected = art->convertToFormat(QImage::Format_ARGB32);
    const QImage shot = fixture.form->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.devicePixelRatio(), scale);

    const QRect box =
        onDevice(QRect(where->mapTo(fixture.form.get(), QPoint(0, 0)), where->size()), scale);
    if (glyphCell == 0) {
        // A picture lies at the top-left of its box, or centred in it as laid out.
        const bool centred = control != "Image1";
        const QSize size = QImage(QStringLiteral(":/images/") + picture).size();
        const QPoint offset = centred ? QPoint((where->width() - size.width()) / 2,
                                               (where->height() - size.height()) / 2)
                                      : QPoint(0, 0);
        const QPoint at =
            onDevice(QRect(where->mapTo(fixture.form.get(), offset), size), scale).topLeft();
        QVERIFY2(drawnAt(shot, expected, at, false),
                 qPrintable(QStringLiteral("%1 is not drawn at %2 from the drawing for %3x")
                                .arg(picture)
                                .arg(describe(QRect(at, expected.size())))
                                .arg(scale)));
        return;
    }
    // A glyph lies where the button's style puts it: somewhere in the button, in a box of
    // whole device-independent pixels.
    const qreal deviceCell = glyphCell * scale;
    const bool fitted = deviceCell != qFloor(deviceCell);
    int found = 0;
    for (int y = box.top(); y + expected.height() <= box.bottom() + 1; ++y) {
        for (int x = box.left(); x + expected.width() <= box.right() + 1; ++x)
            found += drawnAt(shot, expected, QPoint(x, y), fitted);
    }
    QVERIFY2(found > 0 && (fitted || found == 1),
             qPrintable(QStringLiteral("the %1 drawing for %2x is drawn %3 times in %4")
                            .arg(picture)
                            .arg(scale)
                            .arg(found)
                            .arg(control)));
}

BRACKENFOLD_TEST_MAIN(TestScale)
#include "tst_scale.moc"
