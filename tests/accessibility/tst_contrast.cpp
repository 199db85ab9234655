#include "formfixture.h"

#include "contrast.h"
#include "tbitbtn.h"
#include "tglyph.h"
#include "tgroupbox.h"
#include "tlabel.h"
#include "tspeedbutton.h"
#include "ttabcontrol.h"
#include "ttrackbar.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>

#include <functional>
#include <utility>

namespace {

// KDE Plasma's Breeze Dark, as a desktop hands it to every program.
QPalette breezeDark() {
    QPalette palette;
    const std::pair<QPalette::ColorRole, const char *> colours[] = {
        {QPalette::Window, "#31363b"},
        {QPalette::WindowText, "#eff0f1"},
        {QPalette::Base, "#232629"},
        {QPalette::AlternateBase, "#31363b"},
        {QPalette::Text, "#eff0f1"},
        {QPalette::Button, "#31363b"},
        {QPalette::ButtonText, "#eff0f1"},
        {QPalette::BrightText, "#ffffff"},
        {QPalette::Light, "#464c53"},
        {QPalette::Midlight, "#3b4046"},
        {QPalette::Mid, "#2b2f33"},
        {QPalette::Dark, "#1c1f22"},
        {QPalette::Shadow, "#141618"},
        {QPalette::Highlight, "#3daee9"},
        {QPalette::HighlightedText, "#eff0f1"},
        {QPalette::Link, "#2980b9"},
        {QPalette::ToolTipBase, "#31363b"},
        {QPalette::ToolTipText, "#eff0f1"},
    };
    for (const auto &[role, colour] : colours)
        palette.setColor(role, QColor(QString::fromLatin1(colour)));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(0x6e, 0x72, 0x76));
    return palette;
}

// The stored colours of the layout's coloured texts.
const std::pair<const char *, QRgb> fixedColours[] = {
    {"Label8", qRgb(255, 0, 0)},
    {"Label21", qRgb(0, 0, 255)},
    {"Label23", qRgb(255, 0, 0)},
    {"Label25", qRgb(255, 0, 0)},
};

// A text, or a glyph with the face around it, as a reader sees it in the window.
struct Reading {
    QString what;
    double contrast;
    QColor foreground;
    QColor background;
};

// The colour that covers most of an area: what a text in it is drawn on.
QRgb ground(const QImage &image, const QRegion &area) {
    QHash<QRgb, int> counts;
    for (const QRect &box : area) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x)
                ++counts[image.pixel(x, y)];
        }
    }
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return most;
}

// Text drawn without smoothing is in its own colour wherever it is, so the pixel that stands
// out most from the ground is the text's colour.
Reading readText(const QImage &image, const QRegion &area, const QString &what) {
    const QColor background = QColor::fromRgb(ground(image, area));
    Reading reading{what, 1.0, background, background};
    for (const QRect &box : area) {
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                const QColor pixel = QColor::fromRgb(image.pixel(x, y));
                const double contrast = contrastRatio(pixel, background);
                if (contrast > reading.contrast) {
                    reading.contrast = contrast;
                    reading.foreground = pixel;
                }
            }
        }
    }
    return reading;
}

// Where the common style lays a push button's glyph and caption: both centred together in
// the button's contents, four pixels apart.
std::pair<QRect, QRect> pushButtonParts(const QPushButton *button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QFontMetrics metrics = button->fontMetrics();
    const int textWidth =
        metrics.boundingRect(contents, Qt::TextShowMnemonic, button->text()).width();
    const QSize glyph = button->icon().isNull() ? QSize(0, 0) : button->iconSize();
    const int spacing = glyph.isEmpty() ? 0 : 4;
    const int left = contents.x() + (contents.width() - glyph.width() - spacing - textWidth) / 2;
    const QRect glyphBox(left, contents.y() + (contents.height() - glyph.height()) / 2,
                         glyph.width(), glyph.height());
    const QRect textBox(left + glyph.width() + spacing,
                        contents.y() + (contents.height() - metrics.height()) / 2, textWidth,
                        metrics.height());
    return {glyphBox, textBox};
}

QRect toolButtonGlyph(const QToolButton *button) {
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, button->iconSize(),
                               button->rect().adjusted(frame, frame, -frame, -frame));
}

// An area of a control, in window coordinates, where nothing else lies over it.
QRegion shownPart(const QWidget *control, const QRect &box, const QWidget *window) {
    return (control->visibleRegion() & box).translated(control->mapTo(window, QPoint()));
}

// Every text the window shows now, read from a picture of it.
QList<Reading> readTexts(QWidget *window) {
    const QImage image = window->grab().toImage();
    QList<Reading> readings;
    const auto read = [&](const QWidget *control, const QRect &box, const QString &what) {
        const QRegion area = shownPart(control, box, window);
        if (!area.isEmpty())
            readings.append(readText(image, area, what));
    };
    const auto controls = window->findChildren<QWidget *>();
    for (const QWidget *control : controls) {
        if (!control->isVisible())
            continue;
        const QString name = control->objectName();
        if (const auto *label = qobject_cast<const QLabel *>(control)) {
            if (!label->text().trimmed().isEmpty())
                read(label, label->rect(), name + u' ' + label->text());
        } else if (const auto *group = qobject_cast<const QGroupBox *>(control)) {
            const QFontMetrics metrics = group->fontMetrics();
            read(group, QRect(8, 0, metrics.horizontalAdvance(group->title()), metrics.height()),
                 name + u' ' + group->title());
        } else if (const auto *tabs = qobject_cast<const QTabBar *>(control)) {
            const QFontMetrics metrics = tabs->fontMetrics();
            for (int i = 0; i < tabs->count(); ++i) {
                QRect box(QPoint(),
                          QSize(metrics.horizontalAdvance(tabs->tabText(i)), metrics.height()));
                box.moveCenter(tabs->tabRect(i).center());
                read(tabs, box.adjusted(-1, -2, 1, 2), QStringLiteral("tab ") + tabs->tabText(i));
            }
        } else if (const auto *button = qobject_cast<const QPushButton *>(control)) {
            read(button, pushButtonParts(button).second, name + u' ' + button->text());
        }
    }
    return readings;
}

// Every glyph the window shows now: how its outline stands out from the face around it.
QList<Reading> readGlyphs(QWidget *window) {
    const QImage image = window->grab().toImage();
    QList<Reading> readings;
    const auto controls = window->findChildren<QAbstractButton *>();
    for (const QAbstractButton *button : controls) {
        if (!button->isVisible() || button->icon().isNull())
            continue;
        QRect glyph;
        if (const auto *push = qobject_cast<const QPushButton *>(button))
            glyph = pushButtonParts(push).first;
        else
            glyph = toolButtonGlyph(qobject_cast<const QToolButton *>(button));
        glyph.translate(button->mapTo(window, QPoint()));
        // Each glyph's corner pixel is the colour its artwork leaves out, where whatever the
        // glyph lies on shows through.
        const QColor corner = QColor::fromRgb(image.pixel(glyph.bottomLeft()));
        const QColor face = QColor::fromRgb(image.pixel(glyph.left() - 2, glyph.center().y()));
        readings.append({button->objectName() + QStringLiteral(" glyph"),
                         contrastRatio(corner, face), corner, face});
    }
    return readings;
}

QString failures(const QList<Reading> &readings, double least) {
    QStringList lines;
    for (const Reading &reading : readings) {
        if (reading.contrast < least) {
            lines.append(
                QStringLiteral("%1: %2 on %3, %4:1")
                    .arg(reading.what, reading.foreground.name(), reading.background.name())
                    .arg(reading.contrast, 0, 'f', 2));
        }
    }
    return lines.join(u'\n');
}

// The window in each of its views, as a user opens them.
const std::pair<const char *, std::function<void(FormFixture &)>> views[] = {
    {"About",
     [](FormFixture &) {
     }},
    {"Party",
     [](FormFixture &fixture) {
         fixture.clickTab(0);
     }},
    {"Creatures, no award, Help button shown",
     [](FormFixture &fixture) {
         fixture.clickTab(1);
         fixture.control<TTrackBar>("TrackBarCR")->setValue(11);
     }},
    {"help overlay",
     [](FormFixture &fixture) {
         fixture.clickTab(1);
         fixture.control<TTrackBar>("TrackBarCR")->setValue(11);
         QTest::mouseClick(fixture.control("BitBtnHelp"), Qt::LeftButton);
     }},
    {"publishing information",
     [](FormFixture &fixture) {
         QTest::mouseClick(fixture.control("Image2"), Qt::LeftButton);
     }},
};

// The palette a test sets for the whole application, put back as it was afterwards.
class ApplicationPalette {
public:
    explicit ApplicationPalette(const QPalette &palette)
        : saved(QApplication::palette()) {
        QApplication::setPalette(palette);
        QCoreApplication::sendPostedEvents();
    }
    ~ApplicationPalette() { QApplication::setPalette(saved); }
    ApplicationPalette(const ApplicationPalette &) = delete;
    ApplicationPalette &operator=(const ApplicationPalette &) = delete;

private:
    QPalette saved;
};

} // namespace

// What a reader with low vision sees of the window on light and dark desktops: every text and
// glyph against what it is drawn on, read from pictures of the window.
class TestContrast : public QObject {
    Q_OBJECT

    static void checkEverythingReads(FormFixture &fixture) {
        const QList<Reading> texts = readTexts(fixture.form.get());
        // The help overlay, covering the rest, shows the fewest: its five texts and Close.
        QVERIFY(texts.size() >= 6);
        QVERIFY2(failures(texts, readableContrast).isEmpty(),
                 qPrintable(failures(texts, readableContrast)));
        const QList<Reading> glyphs = readGlyphs(fixture.form.get());
        QVERIFY(!glyphs.isEmpty());
        QVERIFY2(failures(glyphs, readableContrast).isEmpty(),
                 qPrintable(failures(glyphs, readableContrast)));
    }

private Q_SLOTS:
    void initTestCase();
    void init();

    void darkPaletteReads_data();
    void darkPaletteReads();
    void desktopPaletteReads_data();
    void desktopPaletteReads();
    void desktopSchemeChangeIsFollowed();

    void lightPaletteKeepsTheLayoutsColours();
    void fixedColoursTakeLighterTintsOfTheirHues();
    void glyphsKeepTheirDrawingOnAPlate();
    void paletteChangesAreFollowedAtOnce();
};

void TestContrast::initTestCase() {
    // Unsmoothed text is drawn in its own colour only, which the readings rely on.
    QFont font = QApplication::font();
    font.setStyleStrategy(QFont::NoAntialias);
    QApplication::setFont(font);
}

void TestContrast::init() {
    failOnQtWarnings();
}

void TestContrast::darkPaletteReads_data() {
    QTest::addColumn<int>("view");
    for (int i = 0; i < int(std::size(views)); ++i)
        QTest::newRow(views[i].first) << i;
}

// A dark palette chosen while the window is open.
void TestContrast::darkPaletteReads() {
    QFETCH(int, view);
    if (isDark(QApplication::palette()))
        QSKIP("the desktop's own dark palette is read by desktopPaletteReads");
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    views[view].second(fixture);
    const ApplicationPalette dark(breezeDark());
    checkEverythingReads(fixture);
}

void TestContrast::desktopPaletteReads_data() {
    darkPaletteReads_data();
}

// The palette the desktop gives the program as it starts: run with Debian's qt6ct and its
// "darker" scheme (see CMakeLists.txt), this is the route a Debian user takes to a dark desktop.
void TestContrast::desktopPaletteReads() {
    QFETCH(int, view);
    if (!isDark(QApplication::palette()))
        QSKIP("the desktop's palette is light; darkPaletteReads sets a dark one");
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    views[view].second(fixture);
    checkEverythingReads(fixture);
}

// qt6ct watches its settings and hands a changed scheme to running programs.
void TestContrast::desktopSchemeChangeIsFollowed() {
    const QString settings = qEnvironmentVariable("BRACKENFOLD_QT6CT_SETTINGS");
    if (settings.isEmpty())
        QSKIP("not run under qt6ct");
    QVERIFY2(isDark(QApplication::palette()), "qt6ct did not hand over its darker scheme");
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    QTest::mouseClick(fixture.control("Image2"), Qt::LeftButton);

    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray darker = file.readAll();
    file.close();
    // Saved as qt6ct saves it, whole and renamed into place: what it watches for is a change
    // of the folder.
    const auto write = [&](const QByteArray &content) {
        QSaveFile out(settings);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        QVERIFY(out.commit());
    };
    // Its own colours off: the style's light standard palette.
    write(QByteArray(darker).replace("custom_palette=true", "custom_palette=false"));
    QTRY_VERIFY_WITH_TIMEOUT(!isDark(QApplication::palette()), 10000);
    for (const auto &[name, colour] : fixedColours) {
        QCOMPARE(fixture.control<TLabel>(name)->palette().color(QPalette::WindowText).rgb(),
                 colour);
    }
    write(darker);
    QTRY_VERIFY_WITH_TIMEOUT(isDark(QApplication::palette()), 10000);
    checkEverythingReads(fixture);
}

void TestContrast::lightPaletteKeepsTheLayoutsColours() {
    if (isDark(QApplication::palette()))
        QSKIP("the desktop's palette is dark");
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    for (const auto &[name, colour] : fixedColours) {
        auto *label = fixture.control<TLabel>(name);
        QCOMPARE(label->palette().color(QPalette::WindowText).rgb(), colour);
        QCOMPARE(label->fontColor().rgb(), colour);
    }
    // The glyphs as drawn: their left-out colour lets the face show through.
    for (const char *name : {"BitBtn1", "BitBtnHelp"}) {
        auto *button = fixture.control<TBitBtn>(name);
        const QImage shown = button->icon().pixmap(button->iconSize(), 1.0).toImage();
        const QImage drawn = glyphIcon(button->glyph(), button->numGlyphs())
                                 .pixmap(button->iconSize(), 1.0)
                                 .toImage();
        QCOMPARE(shown, drawn);
        QCOMPARE(qAlpha(shown.pixel(0, shown.height() - 1)), 0);
    }
}

void TestContrast::fixedColoursTakeLighterTintsOfTheirHues() {
    if (isDark(QApplication::palette()))
        QSKIP("the desktop's palette is dark");
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    QTest::mouseClick(fixture.control("Image2"), Qt::LeftButton);
    const ApplicationPalette dark(breezeDark());
    for (const auto &[name, stored] : fixedColours) {
        auto *label = fixture.control<TLabel>(name);
        const QColor shown = label->palette().color(QPalette::WindowText);
        const QColor colour = QColor::fromRgb(stored);
        QVERIFY2(shown.lightnessF() > colour.lightnessF(), name);
        QCOMPARE(shown.hslHue(), colour.hslHue());
        // As the layout has it, whatever is shown.
        QCOMPARE(label->fontColor().rgb(), stored);
    }
}

// On a dark face a glyph lies on a plate, on which every pixel of it is as drawn.
void TestContrast::glyphsKeepTheirDrawingOnAPlate() {
    if (isDark(QApplication::palette()))
        QSKIP("the desktop's palette is dark");
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    const ApplicationPalette dark(breezeDark());
    auto *close = fixture.control<TBitBtn>("BitBtn1");
    const QImage window = fixture.form->grab().toImage();
    const QRect glyph =
        pushButtonParts(close).first.translated(close->mapTo(fixture.form.get(), QPoint()));
    const QColor plate = QColor::fromRgb(window.pixel(glyph.bottomLeft()));

    const QImage strip =
        close->glyph().pixmap(close->glyph().availableSizes().value(0), 1.0).toImage();
    const QRgb leftOut = strip.pixel(0, strip.height() - 1);
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < glyph.width(); ++x) {
            const QRgb drawn = strip.pixel(x, y);
            const QRgb expected = drawn == leftOut ? plate.rgb() : drawn;
            QCOMPARE(window.pixel(glyph.topLeft() + QPoint(x, y)), expected);
        }
    }
}

void TestContrast::paletteChangesAreFollowedAtOnce() {
    if (isDark(QApplication::palette()))
        QSKIP("the desktop's palette is dark");
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    QTest::mouseClick(fixture.control("Image2"), Qt::LeftButton);
    const QImage light = FormFixture::settledLook(fixture.form.get());
    QImage dark;
    {
        const ApplicationPalette darkPalette(breezeDark());
        dark = FormFixture::settledLook(fixture.form.get());
        // The same as a window that was dark from the start.
        FormFixture darkFromTheStart;
        QVERIFY(darkFromTheStart.showAndActivate());
        QTest::mouseClick(darkFromTheStart.control("Image2"), Qt::LeftButton);
        QCOMPARE(FormFixture::settledLook(darkFromTheStart.form.get()), dark);
    }
    QVERIFY(dark != light);
    QCOMPARE(FormFixture::settledLook(fixture.form.get()), light);
}

BRACKENFOLD_TEST_MAIN(TestContrast)
#include "tst_contrast.moc"
