#include "testmain.h"

#include "contrast.h"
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

#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <memory>

namespace {

class PlainForm : public TForm {
public:
    TBitBtn *close = nullptr;

protected:
    void buildLayout() override {
        resize(200, 100);
        setBorderStyle(bsSingle);
        close = new TBitBtn(this);
        close->setKind(TBitBtn::bkClose);
        close->setGeometry(8, 8, 65, 25);
    }
};

// Built as the program builds its window, so its layout exists.
std::unique_ptr<PlainForm> createForm() {
    PlainForm *form = nullptr;
    qobject_cast<TApplication *>(qApp)->CreateForm(form);
    return std::unique_ptr<PlainForm>(form);
}

QPixmap twoCellStrip(QColor transparent) {
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(transparent);
    for (int x = 4; x < 12; ++x)
        strip.setPixelColor(x, 8, Qt::red);
    for (int x = 20; x < 28; ++x)
        strip.setPixelColor(x, 8, Qt::gray);
    return QPixmap::fromImage(strip);
}

} // namespace

class TestControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { failOnQtWarnings(); }
    void labelSizesItselfToTheRight_data();
    void labelSizesItselfToTheRight();
    void fixedLabelKeepsItsBox();
    void wrappingLabelWrapsWithinItsWidth();

    void trackBarReportsEveryScrollNotice();

    void tabControlReportsOnlyTheUsersChoice();
    void tabControlKeepsAnIndexSetBeforeItsTabs();

    void glyphCellsAreTransparentAtTheirCornerColour();
    void glyphLiesOnAPlateOnADarkFace();
    void closeButtonClosesItsWindow();
    void closeButtonHasItsStockLook();

    void formWidthIsTheOuterWidth();
    void formIsCentredWhenFirstShown();

    void imageClicksOnlyWhenReleasedOverIt();
    void imageDrawsCentredOrAtTheTopLeft();
    void shapeIsABlackRule();
    void panelCoversWhatLiesBeneath();
    void memoReadsLinesByIndex();
    void memoBuildsItsTextBoxOnlyWhenShown();

    void fixedTextColourReads_data();
    void fixedTextColourReads();
    void fixedTextColourFollowsThePalette();
};

void TestControls::labelSizesItselfToTheRight_data() {
    QTest::addColumn<QString>("caption");
    QTest::newRow("grows") << QStringLiteral("1170000");
    QTest::newRow("shrinks") << QStringLiteral("7");
    QTest::newRow("grows for N/A") << QStringLiteral("N/A");
}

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

void TestControls::fixedLabelKeepsItsBox() {
    TLabel label;
    label.setGeometry(16, 16, 129, 15);
    label.setAutoSize(false);
    label.setCaption(QStringLiteral("Experience Points Total:"));
    QCOMPARE(label.geometry(), QRect(16, 16, 129, 15));
    QVERIFY(label.autoFillBackground());
}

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
    QVERIFY(QTest::qWaitForWindowExposed(&slider));
    QSignalSpy changes(&slider, &TTrackBar::OnChange);

    slider.setValue(5);
    QCOMPARE(changes.size(), 1);
    slider.setValue(5);
    QCOMPARE(changes.size(), 1);
    // The end of a drag is a notice of its own, even when the thumb came back home.
    slider.setSliderDown(true);
    slider.setSliderDown(false);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(slider.Position(), 5);
}

void TestControls::tabControlReportsOnlyTheUsersChoice() {
    TTabControl tabs;
    tabs.resize(209, 185);
    tabs.setTabs({QStringLiteral("Party"), QStringLiteral("Creatures"), QStringLiteral("About")});
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    QSignalSpy changes(&tabs, &TTabControl::OnChange);
    QTabBar *bar = tabs.tabBar();

    tabs.setTabIndex(2);
    QCOMPARE(changes.size(), 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    QCOMPARE(changes.size(), 0);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    QCOMPARE(changes.size(), 1);
    QCOMPARE(tabs.tabIndex(), 0);
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(changes.size(), 2);
    QCOMPARE(tabs.tabIndex(), 1);
}

void TestControls::tabControlKeepsAnIndexSetBeforeItsTabs() {
    TTabControl tabs;
    tabs.setTabIndex(2);
    tabs.setTabs({QStringLiteral("Party"), QStringLiteral("Creatures"), QStringLiteral("About")});
    QCOMPARE(tabs.tabIndex(), 2);
}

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

void TestControls::glyphLiesOnAPlateOnADarkFace() {
    const QColor olive(0x80, 0x80, 0x00);
    TBitBtn button;
    button.setGlyph(twoCellStrip(olive));
    button.setNumGlyphs(2);
    const auto corner = [&button](QIcon::Mode mode) {
        const QImage cell = button.icon().pixmap(QSize(16, 16), 1.0, mode).toImage();
        return cell.pixelColor(0, 15);
    };
    QPalette dark = button.palette();
    dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::ButtonText, Qt::white);
    button.setPalette(dark);
    for (const QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        QCOMPARE(corner(mode).alpha(), 255);
        QVERIFY(contrastRatio(corner(mode), dark.color(QPalette::Button)) >= readableContrast);
    }
    QCOMPARE(button.icon().pixmap(QSize(16, 16), 1.0).toImage().pixelColor(5, 8), QColor(Qt::red));

    button.setPalette(QPalette());
    QCOMPARE(corner(QIcon::Normal).alpha(), 0);
}

void TestControls::closeButtonClosesItsWindow() {
    const auto form = createForm();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QTest::mouseClick(form->close, Qt::LeftButton);
    QVERIFY(!form->isVisible());
}

void TestControls::closeButtonHasItsStockLook() {
    TBitBtn button;
    button.setKind(TBitBtn::bkClose);
    QCOMPARE(button.text(), QStringLiteral("&Close"));
    QCOMPARE(button.iconSize(), QSize(18, 18));
    QVERIFY(!button.icon().isNull());
    QVERIFY(!button.isDefault());
    QVERIFY(!button.autoDefault());
}

void TestControls::formWidthIsTheOuterWidth() {
    const auto created = createForm();
    PlainForm &form = *created;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const int frame = form.frameGeometry().width() - form.width();
    const QPoint topLeft = form.pos();
    form.SetWidth(448);
    QCOMPARE(form.Width(), 448);
    QCOMPARE(form.width(), 448 - frame);
    QCOMPARE(form.pos(), topLeft);
    QCOMPARE(form.height(), 100);
    QCOMPARE(form.minimumSize(), form.maximumSize());
}

void TestControls::formIsCentredWhenFirstShown() {
    const auto created = createForm();
    PlainForm &form = *created;
    form.setPosition(TForm::poScreenCenter);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPoint offset =
        form.frameGeometry().center() - form.screen()->availableGeometry().center();
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("off by %1,%2").arg(offset.x()).arg(offset.y())));
}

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

void TestControls::shapeIsABlackRule() {
    TShape rule;
    rule.resize(177, 1);
    const QImage drawn = rule.grab().toImage();
    for (int x : {0, 88, 176})
        QCOMPARE(drawn.pixelColor(x, 0), QColor(Qt::black));
}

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

void TestControls::memoReadsLinesByIndex() {
    TMemo memo;
    memo.setPlainText(QStringLiteral("300\n**\n-"));
    QCOMPARE(memo.Lines(0), QStringLiteral("300"));
    QCOMPARE(memo.Lines(2), QStringLiteral("-"));
    QCOMPARE(memo.Lines(3), QString());
    QCOMPARE(memo.lineCount(), 3);
}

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

void TestControls::fixedTextColourReads_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("window");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<bool>("tinted");

    const QColor light(0xef, 0xef, 0xef);
    const QColor darker(0x22, 0x20, 0x20);
    const QColor breeze(0x31, 0x36, 0x3b);
    QTest::newRow("red on a light window: as stored, though it reads at 3.5")
        << QColor(Qt::red) << light << QColor(Qt::black) << false;
    QTest::newRow("blue on a light window: as stored")
        << QColor(Qt::blue) << light << QColor(Qt::black) << false;
    QTest::newRow("blue on qt6ct's darker: tinted")
        << QColor(Qt::blue) << darker << QColor(Qt::white) << true;
    QTest::newRow("red on qt6ct's darker: tinted")
        << QColor(Qt::red) << darker << QColor(Qt::white) << true;
    QTest::newRow("red on Breeze Dark: tinted")
        << QColor(Qt::red) << breeze << QColor(0xef, 0xf0, 0xf1) << true;
    QTest::newRow("navy on black: tinted")
        << QColor(0, 0, 0x80) << QColor(Qt::black) << QColor(Qt::white) << true;
    QTest::newRow("yellow on a dark window reads already: as stored")
        << QColor(Qt::yellow) << darker << QColor(Qt::white) << false;
}

void TestControls::fixedTextColourReads() {
    QFETCH(QColor, colour);
    QFETCH(QColor, window);
    QFETCH(QColor, text);
    QFETCH(bool, tinted);

    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    const QColor shown = readableOn(colour, palette);
    if (!tinted) {
        QCOMPARE(shown, colour);
        return;
    }
    QVERIFY(contrastRatio(shown, window) >= readableContrast);
    // A lighter tint of the same hue, and no paler than it needs to be.
    QCOMPARE(shown.hslHue(), colour.hslHue());
    QVERIFY(shown.lightnessF() > colour.lightnessF());
    QVERIFY(contrastRatio(shown, window) < readableContrast + 0.2);
}

void TestControls::fixedTextColourFollowsThePalette() {
    QWidget parent;
    TLabel label(&parent);
    label.setFontColor(Qt::blue);
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::blue));

    QPalette dark = parent.palette();
    dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    parent.setPalette(dark);
    const QColor shown = label.palette().color(QPalette::WindowText);
    QVERIFY(contrastRatio(shown, dark.color(QPalette::Window)) >= readableContrast);
    QCOMPARE(label.fontColor(), QColor(Qt::blue));

    parent.setPalette(QPalette());
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(Qt::blue));
}

BRACKENFOLD_TEST_MAIN(TestControls)

#include "tst_controls.moc"
