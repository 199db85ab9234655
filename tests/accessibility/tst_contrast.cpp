#include "formfixture.h"
#include "readings.h"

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
#include <QSettings>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>

#include <functional>
#include <optional>
#include <utility>

namespace {

// A high-contrast theme: one ground for windows and buttons, the text in the opposite extreme,
// a selection colour of its own.
QPalette highContrast(const QColor &ground, const QColor &text, const QColor &highlight) {
    QPalette palette(ground, ground);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
        palette.setColor(role, text);
    palette.setColor(QPalette::Base, ground);
    palette.setColor(QPalette::Highlight, highlight);
    palette.setColor(QPalette::HighlightedText, ground);
    return palette;
}

QPalette highContrastLight() {
    return highContrast(Qt::white, Qt::black, QColor(0x37, 0x00, 0x6e));
}

QPalette highContrastDark() {
    return highContrast(Qt::black, Qt::white, QColor(0x1a, 0xeb, 0xff));
}

// Palettes a user may choose while the program runs.
const std::pair<const char *, QPalette (*)()> chosenPalettes[] = {
    {"Breeze Dark", breezeDark},
    {"high-contrast light", highContrastLight},
    {"high-contrast dark", highContrastDark},
};

// The qt6ct settings file of a run under qt6ct (see CMakeLists.txt), empty in any other run.
QString qt6ctSettings() {
    return qEnvironmentVariable("BRACKENFOLD_QT6CT_SETTINGS");
}

// The stored colours of the layout's coloured texts.
const std::pair<const char *, QRgb> fixedColours[] = {
    {"Label8", qRgb(255, 0, 0)},
    {"Label21", qRgb(0, 0, 255)},
    {"Label23", qRgb(255, 0, 0)},
    {"Label25", qRgb(255, 0, 0)},
};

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

// A glyph as a reader sees it: the share of its outline that stands out from the face.
struct GlyphReading {
    QString what;
    double share;
    QColor weakest;
    QColor face;
};

// Every glyph the window shows now. The glyph is what the button shows beyond the same button
// with a blank glyph; its outline, the part of it beside the face, has to stand out 3:1 from the
// face there in three places out of four for the shape to read.
QList<GlyphReading> readGlyphs(QWidget *window) {
    const QImage image = window->grab().toImage();
    QList<GlyphReading> readings;
    const auto controls = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *button : controls) {
        if (!button->isVisible() || button->icon().isNull())
            continue;
        const QIcon glyph = button->icon();
        QPixmap blank(button->iconSize() * window->devicePixelRatio());
        blank.setDevicePixelRatio(window->devicePixelRatio());
        blank.fill(Qt::transparent);
        button->setIcon(QIcon(blank));
        const QImage bare = window->grab().toImage();
        button->setIcon(glyph);

        const QRect box = button->rect().translated(button->mapTo(window, QPoint()));
        const auto drawn = [&](int x, int y) {
            return box.contains(x, y) && image.pixel(x, y) != bare.pixel(x, y);
        };
        int outline = 0;
        int distinct = 0;
        GlyphReading reading{button->objectName() + QStringLiteral(" glyph"), 1.0, QColor(),
                             QColor()};
        double least = 21;
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                if (!drawn(x, y) ||
                    (drawn(x - 1, y) && drawn(x + 1, y) && drawn(x, y - 1) && drawn(x, y + 1)))
                    continue;
                ++outline;
                const QColor pixel = QColor::fromRgb(image.pixel(x, y));
                const QColor face = QColor::fromRgb(bare.pixel(x, y));
                const double contrast = contrastRatio(pixel, face);
                if (contrast >= distinctContrast) {
                    ++distinct;
                } else if (contrast < least) {
                    least = contrast;
                    reading.weakest = pixel;
                    reading.face = face;
                }
            }
        }
        if (outline > 0)
            reading.share = double(distinct) / outline;
        readings.append(reading);
    }
    return readings;
}

QString glyphFailures(const QList<GlyphReading> &readings) {
    QStringList lines;
    for (const GlyphReading &reading : readings) {
        if (reading.share < 0.75) {
            lines.append(QStringLiteral("%1: %2% of its outline stands out 3:1; %3 on %4")
                             .arg(reading.what)
                             .arg(qRound(reading.share * 100))
                             .arg(reading.weakest.name(), reading.face.name()));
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

// The focusable controls, each with what brings it on screen.
struct Focusable {
    const char *what;
    const char *control;
    std::function<void(FormFixture &)> open;
};

const Focusable focusables[] = {
    {"the tabs", "tabs",
     [](FormFixture &fixture) {
         fixture.clickTab(0);
     }},
    {"a slider", "TrackBarNP",
     [](FormFixture &fixture) {
         fixture.clickTab(0);
     }},
    {"the total", "Label12",
     [](FormFixture &fixture) {
         fixture.clickTab(0);
     }},
    {"the banner", "Image2",
     [](FormFixture &) {
     }},
    {"the Close button", "BitBtn1",
     [](FormFixture &) {
     }},
    {"the Help button", "BitBtnHelp",
     [](FormFixture &fixture) {
         fixture.clickTab(1);
         fixture.control<TTrackBar>("TrackBarCR")->setValue(11);
     }},
    {"the overlay's tick", "SpeedButton1",
     [](FormFixture &fixture) {
         fixture.control<TTrackBar>("TrackBarCR")->setValue(11);
         QTest::mouseClick(fixture.control("BitBtnHelp"), Qt::LeftButton);
     }},
    {"the publishing information's Close button", "BitBtn2",
     [](FormFixture &fixture) {
         QTest::mouseClick(fixture.control("Image2"), Qt::LeftButton);
     }},
};

} // namespace

// What a reader with low vision sees of the window on any palette: every text and glyph
// against what it is drawn on, and the focus against what it is drawn over, read from
// pictures of the window.
class TestContrast : public QObject {
    Q_OBJECT

    static void checkEverythingReads(FormFixture &fixture) {
        const QList<Reading> texts = readTexts(fixture.form.get());
        // The help overlay, covering the rest, shows the fewest: its five texts and Close.
        QVERIFY(texts.size() >= 6);
        QVERIFY2(failures(texts, readableContrast).isEmpty(),
                 qPrintable(failures(texts, readableContrast)));
        const QList<GlyphReading> glyphs = readGlyphs(fixture.form.get());
        QVERIFY(!glyphs.isEmpty());
        QVERIFY2(glyphFailures(glyphs).isEmpty(), qPrintable(glyphFailures(glyphs)));
    }

private Q_SLOTS:
    void initTestCase();
    void init();

    void chosenPaletteReads_data();
    void chosenPaletteReads();
    void desktopPaletteReads_data();
    void desktopPaletteReads();
    void desktopSchemeChangeIsFollowed();
    void focusStandsOut_data();
    void focusStandsOut();

    void ownPaletteKeepsTheLayoutsColours();
    void fixedColoursKeepTheirHues_data();
    void fixedColoursKeepTheirHues();
    void glyphsKeepTheirDrawing();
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

void TestContrast::chosenPaletteReads_data() {
    QTest::addColumn<int>("palette");
    QTest::addColumn<int>("view");
    for (int p = 0; p < int(std::size(chosenPalettes)); ++p) {
        for (int v = 0; v < int(std::size(views)); ++v) {
            QTest::addRow("%s, %s", chosenPalettes[p].first, views[v].first) << p << v;
        }
    }
}

// A palette chosen while the window is open.
void TestContrast::chosenPaletteReads() {
    QFETCH(int, palette);
    QFETCH(int, view);
    if (!qt6ctSettings().isEmpty())
        QSKIP("under qt6ct, the desktop's palette is read by desktopPaletteReads");
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    views[view].second(fixture);
    const ApplicationPalette chosen(chosenPalettes[palette].second());
    checkEverythingReads(fixture);
}

void TestContrast::desktopPaletteReads_data() {
    QTest::addColumn<int>("view");
    for (int i = 0; i < int(std::size(views)); ++i)
        QTest::newRow(views[i].first) << i;
}

// The palette the desktop gives the program as it starts: run with Debian's qt6ct and each of
// its schemes (see CMakeLists.txt), the route a Debian user takes to a desktop of other colours.
void TestContrast::desktopPaletteReads() {
    QFETCH(int, view);
    if (qt6ctSettings().isEmpty())
        QSKIP("not run under qt6ct; chosenPaletteReads sets other palettes");
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    views[view].second(fixture);
    checkEverythingReads(fixture);
}

// qt6ct watches its settings and hands a changed scheme to running programs.
void TestContrast::desktopSchemeChangeIsFollowed() {
    const QString settings = qt6ctSettings();
    if (settings.isEmpty())
        QSKIP("not run under qt6ct");
    const QSettings qt6ct(settings, QSettings::IniFormat);
    const QSettings scheme(qt6ct.value(QStringLiteral("Appearance/color_scheme_path")).toString(),
                           QSettings::IniFormat);
    // In the order of QPalette's colour roles.
    const QColor window(
        scheme.value(QStringLiteral("ColorScheme/active_colors")).toStringList().value(10));
    QVERIFY(window.isValid());
    const QColor ownWindow = QApplication::style()->standardPalette().color(QPalette::Window);
    QVERIFY(window != ownWindow);
    QCOMPARE(QApplication::palette().color(QPalette::Window), window);
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    QTest::mouseClick(fixture.control("Image2"), Qt::LeftButton);

    QFile file(settings);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray chosen = file.readAll();
    file.close();
    // Saved as qt6ct saves it, whole and renamed into place: what it watches for is a change
    // of the folder.
    const auto write = [&](const QByteArray &content) {
        QSaveFile out(settings);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(content);
        QVERIFY(out.commit());
    };
    // Its own colours off: the style's standard palette, the window's own.
    write(QByteArray(chosen).replace("custom_palette=true", "custom_palette=false"));
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::palette().color(QPalette::Window), ownWindow, 10000);
    for (const auto &[name, colour] : fixedColours) {
        QCOMPARE(fixture.control<TLabel>(name)->palette().color(QPalette::WindowText).rgb(),
                 colour);
    }
    write(chosen);
    QTRY_COMPARE_WITH_TIMEOUT(QApplication::palette().color(QPalette::Window), window, 10000);
    checkEverythingReads(fixture);
}

void TestContrast::focusStandsOut_data() {
    QTest::addColumn<int>("palette");
    QTest::addColumn<int>("control");
    // -1: the palette the program starts with, the desktop's under qt6ct.
    const bool underQt6ct = !qt6ctSettings().isEmpty();
    for (int p = -1; p < (underQt6ct ? 0 : int(std::size(chosenPalettes))); ++p) {
        const char *palette = p < 0 ? (underQt6ct ? "the desktop's palette" : "the own palette")
                                    : chosenPalettes[p].first;
        for (int c = 0; c < int(std::size(focusables)); ++c)
            QTest::addRow("%s, %s", palette, focusables[c].what) << p << c;
    }
}

// Reached from the keyboard, every control shows its focus by a change of 3:1 or more against
// what it is drawn over, as large as a frame round half of it.
void TestContrast::focusStandsOut() {
    QFETCH(int, palette);
    QFETCH(int, control);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    std::optional<ApplicationPalette> chosen;
    if (palette >= 0)
        chosen.emplace(chosenPalettes[palette].second());
    const Focusable &focusable = focusables[control];
    focusable.open(fixture);
    QWidget *target = qstrcmp(focusable.control, "tabs") == 0
                          ? static_cast<QWidget *>(fixture.tabBar())
                          : fixture.control(focusable.control);
    QVERIFY(target->isVisible());
    QWidget *elsewhere = target == fixture.control("BitBtn1")
                             ? static_cast<QWidget *>(fixture.tabBar())
                             : fixture.control("BitBtn1");
    QRect area = target->rect();
    if (target == fixture.tabBar())
        area = fixture.tabBar()->tabRect(fixture.tabBar()->currentIndex());
    area.translate(target->mapTo(fixture.form.get(), QPoint()));

    // The focus is shown once the keyboard has moved it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    elsewhere->setFocus(Qt::TabFocusReason);
    const QImage before = FormFixture::settledLook(fixture.form.get()).copy(area);
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    const QImage after = FormFixture::settledLook(fixture.form.get()).copy(area);
    const FocusReading reading = readFocus(before, after);
    QVERIFY2(reading.changed >= reading.needed,
             qPrintable(QStringLiteral("%1 pixels change by 3:1, %2 needed")
                            .arg(reading.changed)
                            .arg(reading.needed)));
}

void TestContrast::ownPaletteKeepsTheLayoutsColours() {
    if (!qt6ctSettings().isEmpty())
        QSKIP("the desktop's palette is qt6ct's");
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

void TestContrast::fixedColoursKeepTheirHues_data() {
    QTest::addColumn<int>("palette");
    for (int p = 0; p < int(std::size(chosenPalettes)); ++p)
        QTest::newRow(chosenPalettes[p].first) << p;
}

// Changed no more than reading needs: of the same hue, and not much past 4.5:1.
void TestContrast::fixedColoursKeepTheirHues() {
    QFETCH(int, palette);
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    QTest::mouseClick(fixture.control("Image2"), Qt::LeftButton);
    const ApplicationPalette chosen(chosenPalettes[palette].second());
    for (const auto &[name, stored] : fixedColours) {
        auto *label = fixture.control<TLabel>(name);
        const QColor shown = label->palette().color(QPalette::WindowText);
        const QColor ground = label->palette().color(QPalette::Window);
        const QColor colour = QColor::fromRgb(stored);
        QCOMPARE(shown.hslHue(), colour.hslHue());
        QVERIFY2(contrastRatio(shown, ground) >= readableContrast, name);
        if (contrastRatio(colour, ground) < readableContrast)
            QVERIFY2(contrastRatio(shown, ground) < readableContrast + 0.2, name);
        else
            QCOMPARE(shown, colour);
        // As the layout has it, whatever is shown.
        QCOMPARE(label->fontColor().rgb(), stored);
    }
}

// Where a glyph is edged to stand out, every pixel of its drawing is still as drawn.
void TestContrast::glyphsKeepTheirDrawing() {
    if (!qt6ctSettings().isEmpty())
        QSKIP("the desktop's palette is qt6ct's");
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    const ApplicationPalette dark(breezeDark());
    auto *close = fixture.control<TBitBtn>("BitBtn1");
    const QImage window = fixture.form->grab().toImage();
    const QRect glyph =
        pushButtonParts(close).first.translated(close->mapTo(fixture.form.get(), QPoint()));

    const QImage strip =
        close->glyph().pixmap(close->glyph().availableSizes().value(0), 1.0).toImage();
    const QRgb leftOut = strip.pixel(0, strip.height() - 1);
    const QSize cell(strip.width() / close->numGlyphs(), strip.height());
    // The cell lies in the middle of the glyph's box, a rim's width in from its edges.
    const QPoint at = glyph.topLeft() + QPoint((glyph.width() - cell.width()) / 2,
                                               (glyph.height() - cell.height()) / 2);
    int edged = 0;
    int plain = 0;
    for (int y = 0; y < cell.height(); ++y) {
        for (int x = 0; x < cell.width(); ++x) {
            const QRgb drawn = strip.pixel(x, y);
            const QRgb shown = window.pixel(at + QPoint(x, y));
            if (drawn != leftOut) {
                QVERIFY2(shown == drawn, qPrintable(QStringLiteral("%1,%2 shows %3, drawn %4")
                                                        .arg(x)
                                                        .arg(y)
                                                        .arg(QColor::fromRgb(shown).name(),
                                                             QColor::fromRgb(drawn).name())));
            } else if (shown == window.pixel(glyph.left() - 2, at.y() + y)) {
                ++plain;
            } else {
                ++edged;
            }
        }
    }
    // Its black lines sink into the dark face: a rim round them, not a plate over the cell.
    QVERIFY(edged > 0);
    QVERIFY(plain > 0);
}

void TestContrast::paletteChangesAreFollowedAtOnce() {
    if (!qt6ctSettings().isEmpty())
        QSKIP("the desktop's palette is qt6ct's");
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
