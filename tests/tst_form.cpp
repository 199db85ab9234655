/*
 * Checks the calculator's main form end to end: each test builds its own FormFixture (or a
 * LayoutOnly form for the stored layout alone), moves sliders, clicks tabs and buttons or presses
 * keys, then reads captions, visibility, geometry and focus. Nothing is shared between tests, so
 * each starts from the form's first state. Data-driven tests pair a `_data` slot, which adds named
 * rows, with the slot of the same name, which reads one row at a time through QFETCH. `init` runs
 * before every test and turns any Qt warning into a failure.
 */
#include "formfixture.h"

#include "award.h"
#include "layouttable.h"
#include "tbitbtn.h"
#include "tgroupbox.h"
#include "timage.h"
#include "tlabel.h"
#include "tmemo.h"
#include "tspeedbutton.h"
#include "ttabcontrol.h"
#include "ttrackbar.h"

#include <QTabBar>

namespace {

// The four slider names, indexed the way sliderMoves uses them: its positions list and its
// valueLabels array follow this same order of players, level, Challenge Rating and creatures.
constexpr auto sliders = FormFixture::sliders;
// The eight controls whose visibility depends on the selected page. Each row of pages_data holds
// one flag per entry, in this order, so reordering this array means reordering every row.
const char *const pageFlags[] = {"GroupBox3", "GroupBox4", "Panel3",  "Image2",
                                 "Label9",    "Label10",   "Label12", "Label13"};

// Exposes the layout step alone, without the creation handler that follows it.
class LayoutOnly : public TForm1 {
public:
    using TForm1::buildLayout;
};

} // namespace

// QtTest runs each private slot as a test. The two helpers look a control up by object name and
// cast it, so the tests can read a label's caption or drive a slider in one call.
class TestForm : public QObject {
    Q_OBJECT

    QString caption(FormFixture &fixture, const char *label) {
        return fixture.control<TLabel>(label)->caption();
    }
    TTrackBar *slider(FormFixture &fixture, const char *name) {
        return fixture.control<TTrackBar>(name);
    }

private Q_SLOTS:
    void init();
    void firstView();
    void window();
    void nothingRunsWhileTheLayoutIsBuilt();
    void storedLayout_data();
    void storedLayout();
    void textsFitTheirBoxes();

    void pages_data();
    void pages();
    void selectingTheSelectedTabChangesNothing();

    void slidersSpanTheEnginesLimits_data();
    void slidersSpanTheEnginesLimits();
    void sliderMoves_data();
    void sliderMoves();
    void hiddenPageSlidersCount();
    void helpButtonFollowsTheResult();

    void keyboard_data();
    void keyboard();
    void tabOrder();
    void sliderKeys_data();
    void sliderKeys();

    void helpOverlay();
    void informationPanel();
    void informationPanelSurvivesPageChanges();
    void overlapsLieAsLaidOut_data();
    void overlapsLieAsLaidOut();
    void publishingNameSizesItself();
};

// QtTest calls init before every test function and before every data row, so each one is guarded,
// not only the first.
void TestForm::init() {
    // A handler bound to a signal that does not exist, or any other complaint of Qt's,
    // fails the test. The offscreen platform's note that it ignores size hints is not one.
    failOnQtWarnings();
}

// The form as the user first meets it. The About page (index 2) is selected, both results read 300
// and the players' label reads 1. Help is hidden because there is an award, neither overlay is
// open, and keyboard focus is on the Close button.
void TestForm::firstView() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    QCOMPARE(fixture.control<TTabControl>("TabControl1")->tabIndex(), 2);
    QVERIFY(fixture.control("Panel3")->isVisible());
    QVERIFY(fixture.control("Image2")->isVisible());
    QVERIFY(!fixture.control("GroupBox3")->isVisible());
    QVERIFY(!fixture.control("Label12")->isVisible());
    QCOMPARE(caption(fixture, "Label12"), QStringLiteral("300"));
    QCOMPARE(caption(fixture, "Label13"), QStringLiteral("300"));
    QCOMPARE(caption(fixture, "Label3"), QStringLiteral("1"));
    QVERIFY(!fixture.control("BitBtnHelp")->isVisible());
    QVERIFY(!fixture.control("PanelHelp")->isVisible());
    QVERIFY(!fixture.control("Panel5")->isVisible());
    QCOMPARE(QApplication::focusWidget(), fixture.control("BitBtn1"));
}

// The window keeps a fixed 240 by 322 size: minimum and maximum are equal and there is no maximise
// button, though minimise and the system menu remain. Label2 uses a larger font than the form's
// 11-pixel one.
void TestForm::window() {
    FormFixture fixture;
    TForm1 *form = fixture.form.get();
    QCOMPARE(form->windowTitle(), QStringLiteral("Brackenfold"));
    QCOMPARE(form->size(), QSize(240, 322));
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form->windowFlags() & Qt::WindowSystemMenuHint);
    QVERIFY(!form->windowIcon().isNull());
    QCOMPARE(QFontInfo(form->font()).pixelSize(), 11);
    QCOMPARE(form->font().family(), QStringLiteral("Comic Sans MS"));
    QCOMPARE(QFontInfo(fixture.control("Label2")->font()).pixelSize(), 13);
}

// Compared with firstView, this separates what the stored layout holds from what the creation
// handler does afterwards. Results read 0 instead of 300, and the page flags still belong to the
// Party page.
void TestForm::nothingRunsWhileTheLayoutIsBuilt() {
    LayoutOnly form;
    form.buildLayout();
    // As stored: the Party page's flags although About is selected, and the results
    // untouched, because no handler has run yet.
    QCOMPARE(form.findChild<TLabel *>(QStringLiteral("Label12"))->caption(), QStringLiteral("0"));
    QCOMPARE(form.findChild<TLabel *>(QStringLiteral("Label13"))->caption(), QStringLiteral("0"));
    QCOMPARE(form.findChild<TTabControl *>(QStringLiteral("TabControl1"))->tabIndex(), 2);
    QVERIFY(form.findChild<QWidget *>(QStringLiteral("GroupBox3"))->isVisibleTo(&form));
    QVERIFY(!form.findChild<QWidget *>(QStringLiteral("Panel3"))->isVisibleTo(&form));
}

// Geometries are relative to each control's parent. Controls stored at x 240, such as Memo1 and
// Panel5, lie just beyond the right edge of the 240-wide window and only come into view when
// informationPanel widens it to 440.
void TestForm::storedLayout_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("visible");

    const auto row = [](const char *name, QRect geometry, bool visible) {
        QTest::newRow(name) << QByteArray(name) << geometry << visible;
    };
    row("Label11", {243, 8, 190, 15}, false);
    row("Panel2", {8, 8, 225, 305}, true);
    row("Memo1", {240, 32, 193, 281}, false);
    row("PanelHelp", {8, 8, 225, 265}, false);
    row("Panel5", {240, 8, 193, 305}, false);
    row("BitBtn1", {8, 272, 65, 25}, true);
    row("TabControl1", {8, 8, 209, 185}, true);
    row("Panel1", {8, 200, 209, 65}, true);
    row("BitBtnHelp", {80, 272, 65, 25}, false);
    row("GroupBox5", {8, 16, 177, 57}, true);
    row("GroupBox8", {8, 80, 177, 57}, true);
    row("TrackBarNC", {8, 16, 137, 33}, true);
    row("Image1", {64, 16, 65, 65}, true);
    row("Label9", {16, 16, 129, 15}, true);
    row("Image2", {0, 0, 209, 65}, false);
    row("Label17", {8, 152, 209, 49}, true);
    row("SpeedButton1", {136, 15, 23, 22}, true);
    row("Shape2", {8, 192, 177, 1}, true);
    row("BitBtn2", {64, 272, 75, 25}, true);
}

// Places, sizes and visibility as stored, before any handler has moved or shown them.
void TestForm::storedLayout() {
    QFETCH(QByteArray, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, visible);

    LayoutOnly form;
    form.buildLayout();
    // QVERIFY stops the row before the null pointer would be dereferenced if a name is missing.
    auto *control = form.findChild<QWidget *>(QString::fromLatin1(name));
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    // The form is never shown, so plain isVisible would be false for every control.
    // isVisibleTo(parent) tests only the control's own shown or hidden flag.
    QCOMPARE(control->isVisibleTo(control->parentWidget()), visible);
}

// Runs without showing the form. Each caption is measured in a box as wide as its label and 1000
// pixels high, so the measured height is free to grow. Wrapping is measured only where the label
// itself wraps.
void TestForm::textsFitTheirBoxes() {
    FormFixture fixture;
    const auto labels = fixture.form->findChildren<TLabel *>();
    // Keeps the loop from passing without checking anything if the labels cannot be found.
    QVERIFY(labels.size() > 20);
    for (const TLabel *label : labels) {
        const int flags = (label->wordWrap() ? Qt::TextWordWrap : 0) | Qt::AlignLeft | Qt::AlignTop;
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 1000),
                                                               flags, label->caption());
        const QByteArray what = label->objectName().toLatin1() + ": " + label->caption().toUtf8();
        QVERIFY2(needed.width() <= label->width(), what);
        QVERIFY2(needed.height() <= label->height(), what);
    }
    const auto groups = fixture.form->findChildren<TGroupBox *>();
    for (const TGroupBox *group : groups) {
        // Each group box title needs 16 pixels of room beyond its own advance.
        QVERIFY2(group->fontMetrics().horizontalAdvance(group->title()) + 16 <= group->width(),
                 qPrintable(group->title()));
        // Titles are padded with two spaces at each end.
        QVERIFY2(group->title().startsWith(u"  ") && group->title().endsWith(u"  "),
                 qPrintable(group->title()));
    }
}

void TestForm::pages_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<QList<bool>>("shown");
    // Columns as in pageFlags: GroupBox3 GroupBox4 Panel3 Image2 Label9 Label10 Label12 Label13
    QTest::newRow("party") << 0 << QList<bool>{true, false, false, false, true, true, true, true};
    QTest::newRow("creatures") << 1
                               << QList<bool>{false, true, false, false, true, true, true, true};
    QTest::newRow("about") << 2
                           << QList<bool>{false, false, true, true, false, false, false, false};
}

// Clicks a different tab first, then the wanted one, so every row gets a real change of page. This
// matters for the About row: About is already selected, and selectingTheSelectedTabChangesNothing
// shows that clicking the current tab runs nothing.
void TestForm::pages() {
    QFETCH(int, tab);
    QFETCH(QList<bool>, shown);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    // Leave a state behind that a page change must not touch: an "N/A" with its Help
    // button, moved sliders and their labels.
    slider(fixture, "TrackBarCR")->setValue(15);
    slider(fixture, "TrackBarNP")->setValue(4);
    fixture.clickTab((tab + 1) % 3);
    fixture.clickTab(tab);

    QCOMPARE(fixture.control<TTabControl>("TabControl1")->tabIndex(), tab);
    // Visibility is judged against the form, which gives the page flags themselves and ignores
    // whether the form happens to be on screen.
    for (int i = 0; i < 8; ++i)
        QVERIFY2(fixture.control(pageFlags[i])->isVisibleTo(fixture.form.get()) == shown[i],
                 pageFlags[i]);
    QCOMPARE(caption(fixture, "Label12"), QStringLiteral("N/A"));
    QCOMPARE(caption(fixture, "Label6"), QStringLiteral("15"));
    QCOMPARE(caption(fixture, "Label3"), QStringLiteral("4"));
    QCOMPARE(slider(fixture, "TrackBarCR")->Position(), 15);
    QVERIFY(fixture.control("BitBtnHelp")->isVisible());
    QVERIFY(!fixture.control("PanelHelp")->isVisible());
    QVERIFY(!fixture.control("Panel5")->isVisible());
}

// Makes Label9 visible by hand, which is wrong for the About page. It stays visible after About is
// clicked again, so the page handler did not run.
void TestForm::selectingTheSelectedTabChangesNothing() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    // Had the handler run, the About page's flags would have been set again; make them
    // wrong first so a run would show.
    fixture.control("Label9")->setVisible(true);
    fixture.clickTab(2);
    QVERIFY(fixture.control("Label9")->isVisible());
    // Changing the index from code leaves the flags alone as well: GroupBox3, a Party page
    // control, stays hidden.
    fixture.control<TTabControl>("TabControl1")->setTabIndex(0);
    QVERIFY(!fixture.control("GroupBox3")->isVisible());
}

// Ties each slider's stored range to a limit in the award namespace. Every slider starts at 1.
void TestForm::slidersSpanTheEnginesLimits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("highest");

    // The stored layout's ranges against the limits that the command line checks and offers.
    QTest::newRow("players 1 to the most players") << "TrackBarNP" << award::mostPlayers;
    QTest::newRow("average level 1 to the highest level") << "TrackBarAL" << award::levels;
    QTest::newRow("Challenge Rating 1 to the highest whole one")
        << "TrackBarCR" << award::challengeRatings;
    QTest::newRow("creatures 1 to the most creatures") << "TrackBarNC" << award::mostCreatures;
}

void TestForm::slidersSpanTheEnginesLimits() {
    QFETCH(QString, name);
    QFETCH(int, highest);

    FormFixture fixture;
    const TTrackBar *trackBar = slider(fixture, qPrintable(name));
    QCOMPARE(trackBar->minimum(), 1);
    QCOMPARE(trackBar->maximum(), highest);
}

// "moved" is the index of the slider set last, whose handler produces the results being checked.
// Example: 3 players at level 7 against one creature of rating 1 give 263 in total, and 263 / 3 =
// 87.67 is shown as 87. Likewise 1170000 / 10 = 117000 and 1400 / 4 = 350.
void TestForm::sliderMoves_data() {
    QTest::addColumn<QList<int>>("positions");
    QTest::addColumn<int>("moved");
    QTest::addColumn<QString>("total");
    QTest::addColumn<QString>("each");

    // Positions in slider order: players, level, Challenge Rating, creatures.
    QTest::newRow("share truncated, not rounded")
        << QList<int>{3, 7, 1, 1} << 0 << QStringLiteral("263") << QStringLiteral("87");
    QTest::newRow("largest total, moved last by creatures")
        << QList<int>{10, 13, 20, 25} << 3 << QStringLiteral("1170000") << QStringLiteral("117000");
    QTest::newRow("smallest award, moved last by level")
        << QList<int>{4, 8, 1, 7} << 1 << QStringLiteral("1400") << QStringLiteral("350");
    QTest::newRow("level 10 cr 17: last award of its row")
        << QList<int>{1, 10, 17, 1} << 2 << QStringLiteral("36000") << QStringLiteral("36000");
    QTest::newRow("level 9 cr 16: mended row")
        << QList<int>{1, 9, 16, 1} << 2 << QStringLiteral("32400") << QStringLiteral("32400");
    QTest::newRow("level 1 cr 11: too strong")
        << QList<int>{1, 1, 11, 1} << 2 << QStringLiteral("N/A") << QStringLiteral("N/A");
    QTest::newRow("level 9 cr 1: too weak")
        << QList<int>{2, 9, 1, 5} << 1 << QStringLiteral("N/A") << QStringLiteral("N/A");
}

// Sets the other three sliders first and the moved one last, so the results come from the
// recalculation that the moved slider triggers.
void TestForm::sliderMoves() {
    QFETCH(QList<int>, positions);
    QFETCH(int, moved);
    QFETCH(QString, total);
    QFETCH(QString, each);
    const char *const valueLabels[] = {"Label3", "Label4", "Label6", "Label1"};

    FormFixture fixture;
    for (int i = 0; i < 4; ++i) {
        if (i != moved)
            slider(fixture, sliders[i])->setValue(positions[i]);
    }
    slider(fixture, sliders[moved])->setValue(positions[moved]);

    // Only the moved slider's value label is checked against its position.
    QCOMPARE(caption(fixture, valueLabels[moved]), QString::number(positions[moved]));
    QCOMPARE(caption(fixture, "Label12"), total);
    QCOMPARE(caption(fixture, "Label13"), each);
    // Help is visible exactly when the total reads N/A. isVisibleTo is used because this form is
    // never shown.
    QCOMPARE(fixture.control("BitBtnHelp")->isVisibleTo(fixture.form.get()),
             total == QStringLiteral("N/A"));
}

// The Party page is showing while the Challenge Rating slider, on the hidden Creatures page, is
// moved. It still counts: 1800 in total split between 2 players gives 900 each.
void TestForm::hiddenPageSlidersCount() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.clickTab(0);
    slider(fixture, "TrackBarCR")->setValue(3); // on the hidden Creatures page
    slider(fixture, "TrackBarNC")->setValue(2);
    slider(fixture, "TrackBarNP")->setValue(2);
    QCOMPARE(caption(fixture, "Label12"), QStringLiteral("1800"));
    QCOMPARE(caption(fixture, "Label13"), QStringLiteral("900"));
}

// With CR 11, Help appears; clicking it hides the button. With CR 10 and 2 players, the total is
// 10800, each player gets 5400, and Help goes away.
void TestForm::helpButtonFollowsTheResult() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.clickTab(1);
    auto *help = fixture.control<TBitBtn>("BitBtnHelp");

    slider(fixture, "TrackBarCR")->setValue(11);
    QVERIFY(help->isVisible());
    QTest::mouseClick(help, Qt::LeftButton);
    QVERIFY(!help->isVisible());
    // Still no award: the next calculation brings the button back, whichever slider moved.
    slider(fixture, "TrackBarNP")->setValue(2);
    QCOMPARE(caption(fixture, "Label12"), QStringLiteral("N/A"));
    QVERIFY(help->isVisible());
    slider(fixture, "TrackBarCR")->setValue(10);
    QCOMPARE(caption(fixture, "Label12"), QStringLiteral("10800"));
    QCOMPARE(caption(fixture, "Label13"), QStringLiteral("5400"));
    QVERIFY(!help->isVisible());
}

// The last column says whether the window closes. C closes it from almost any control, with or
// without Alt, while Return, Enter and Space close it only from the Close button. Escape never
// closes it, and other letters do not either.
void TestForm::keyboard_data() {
    QTest::addColumn<QByteArray>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");

    const int none = Qt::NoModifier;
    QTest::newRow("Enter on the Close button")
        << QByteArray("BitBtn1") << int(Qt::Key_Return) << none << true;
    QTest::newRow("keypad Enter on the Close button")
        << QByteArray("BitBtn1") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Space on the Close button")
        << QByteArray("BitBtn1") << int(Qt::Key_Space) << none << true;
    QTest::newRow("Alt+C on a slider")
        << QByteArray("TrackBarNP") << int(Qt::Key_C) << int(Qt::AltModifier) << true;
    QTest::newRow("C alone on a slider")
        << QByteArray("TrackBarNP") << int(Qt::Key_C) << none << true;
    QTest::newRow("C alone on the tabs")
        << QByteArray("TabControl1") << int(Qt::Key_C) << none << true;
    QTest::newRow("C alone on the banner")
        << QByteArray("Image2") << int(Qt::Key_C) << none << true;
    QTest::newRow("C alone on the help overlay's tick")
        << QByteArray("SpeedButton1") << int(Qt::Key_C) << none << true;
    QTest::newRow("C alone on a result") << QByteArray("Label12") << int(Qt::Key_C) << none << true;
    QTest::newRow("Alt+C on a result")
        << QByteArray("Label13") << int(Qt::Key_C) << int(Qt::AltModifier) << true;
    QTest::newRow("Enter on a slider")
        << QByteArray("TrackBarNP") << int(Qt::Key_Return) << none << false;
    QTest::newRow("Enter on the tabs")
        << QByteArray("TabControl1") << int(Qt::Key_Return) << none << false;
    QTest::newRow("Enter on a result")
        << QByteArray("Label12") << int(Qt::Key_Return) << none << false;
    QTest::newRow("Space on a result")
        << QByteArray("Label12") << int(Qt::Key_Space) << none << false;
    QTest::newRow("Esc on the Close button")
        << QByteArray("BitBtn1") << int(Qt::Key_Escape) << none << false;
    QTest::newRow("Esc on a slider")
        << QByteArray("TrackBarNP") << int(Qt::Key_Escape) << none << false;
    QTest::newRow("Esc on a result")
        << QByteArray("Label13") << int(Qt::Key_Escape) << none << false;
    QTest::newRow("another letter on a slider")
        << QByteArray("TrackBarNP") << int(Qt::Key_H) << none << false;
}

// Each key is sent to the widget that really has focus, then the test checks whether the form has
// gone.
void TestForm::keyboard() {
    QFETCH(QByteArray, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    // Each control on the page where the user meets it; the tick once the overlay is open.
    if (focus == "SpeedButton1") {
        fixture.clickTab(1);
        slider(fixture, "TrackBarCR")->setValue(11);
        QTest::mouseClick(fixture.control("BitBtnHelp"), Qt::LeftButton);
    } else if (focus != "Image2") {
        fixture.clickTab(0);
    }
    QWidget *target = fixture.control(focus.constData());
    QVERIFY(target->isVisible());
    target->setFocus();
    QWidget *focused = QApplication::focusWidget();
    // setFocus may hand focus to the target's focus proxy, so either widget is accepted, and the
    // key goes to whichever one holds focus.
    QVERIFY(focused == target || focused == target->focusProxy());

    QTest::keyClick(focused, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A click by mnemonic is animated; give it time to land.
    QTest::qWait(200);
    // Compared as "hidden means closed", so rows that must not close fail if the form has
    // disappeared.
    QCOMPARE(!fixture.form->isVisible(), closes);
}

// With Help shown on the Creatures page and focus on Close, Tab wraps round to the tab bar. It
// then passes that page's two sliders, both result labels and Help, and returns to Close. The
// result labels are expected to take focus.
void TestForm::tabOrder() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.clickTab(1);
    slider(fixture, "TrackBarCR")->setValue(12); // shows Help
    fixture.control("BitBtn1")->setFocus();

    QTabBar *tabs = fixture.control<TTabControl>("TabControl1")->tabBar();
    const QList<QWidget *> expected{tabs,
                                    fixture.control("TrackBarCR"),
                                    fixture.control("TrackBarNC"),
                                    fixture.control("Label12"),
                                    fixture.control("Label13"),
                                    fixture.control("BitBtnHelp"),
                                    fixture.control("BitBtn1")};
    // Each press goes to the current focus widget, so a wrong stop fails at the first control that
    // differs.
    for (QWidget *next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

// Starting from level 5: arrows move by 1 and Page keys by 2, so Page Up gives 7. Home and End
// jump to the ends of the range.
void TestForm::sliderKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("position");
    QTest::newRow("arrow right: one step") << int(Qt::Key_Right) << 6;
    QTest::newRow("arrow left: one step back") << int(Qt::Key_Left) << 4;
    QTest::newRow("page up: two steps") << int(Qt::Key_PageUp) << 7;
    QTest::newRow("page down: two steps back") << int(Qt::Key_PageDown) << 3;
    QTest::newRow("home: the least") << int(Qt::Key_Home) << 1;
    QTest::newRow("end: the most") << int(Qt::Key_End) << 20;
}

void TestForm::sliderKeys() {
    QFETCH(int, key);
    QFETCH(int, position);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.clickTab(0);
    TTrackBar *level = slider(fixture, "TrackBarAL");
    level->setValue(5);
    level->setFocus();
    QTest::keyClick(level, Qt::Key(key));
    QCOMPARE(level->Position(), position);
    // The level's value label must follow a key press exactly as it follows setValue.
    QCOMPARE(caption(fixture, "Label4"), QString::number(position));
}

// Opens the overlay from the Help button and closes it with the tick. Closing it does not bring
// Help back; the next recalculation that still gives no award does.
void TestForm::helpOverlay() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.clickTab(1);
    slider(fixture, "TrackBarCR")->setValue(11);
    auto *help = fixture.control<TBitBtn>("BitBtnHelp");
    QWidget *overlay = fixture.control("PanelHelp");
    QVERIFY(help->isVisible());

    QTest::mouseClick(help, Qt::LeftButton);
    QVERIFY(overlay->isVisible());
    QVERIFY(!help->isVisible());
    // The overlay covers tabs, pages and results, but not the Close button's row.
    QVERIFY(overlay->isAncestorOf(fixture.form->childAt(20, 20)) ||
            fixture.form->childAt(20, 20) == overlay);
    // (60, 250) falls within the result panel's stored band, y 200 to 265.
    QVERIFY(overlay->isAncestorOf(fixture.form->childAt(60, 250)));
    // (20, 290) lies in the Close button's row, y 272 to 297, which the overlay must leave
    // uncovered. The first check also ensures childAt found a widget there.
    QCOMPARE(fixture.form->childAt(20, 290)->window(), fixture.form.get());
    QVERIFY(!overlay->isAncestorOf(fixture.form->childAt(20, 290)));

    QTest::mouseClick(fixture.control("SpeedButton1"), Qt::LeftButton);
    QVERIFY(!overlay->isVisible());
    QVERIFY(!help->isVisible());
    slider(fixture, "TrackBarNC")->setValue(2); // still no award
    QVERIFY(help->isVisible());
}

// Clicking the banner widens the window to 440 and shows the information panel. The window's
// position, its outer height and its fixed size are all kept.
void TestForm::informationPanel() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    TForm1 *form = fixture.form.get();
    const QPoint topLeft = form->pos();
    const int height = form->frameGeometry().height();
    QWidget *panel = fixture.control("Panel5");

    QTest::mouseClick(fixture.control("Image2"), Qt::LeftButton);
    QCOMPARE(form->width(), 440);
    QVERIFY(panel->isVisible());
    QCOMPARE(form->pos(), topLeft);
    QCOMPARE(form->frameGeometry().height(), height);
    QCOMPARE(form->minimumSize(), form->maximumSize());
    // Beside the panel, the window has the margin it has beside the interface when narrow.
    const QRect interface = fixture.control("Panel2")->geometry();
    // Panel2 ends at 8 + 225 = 233, leaving 7 pixels of the 240-wide window. Panel5, stored at x
    // 240 and 193 wide, ends at 433, which leaves 7 of 440.
    QCOMPARE(form->width() - (panel->x() + panel->width()),
             240 - (interface.x() + interface.width()));

    // A second click on the banner does not toggle the panel. Only BitBtn2 closes it and returns
    // the window to 240.
    QTest::mouseClick(fixture.control("Image2"), Qt::LeftButton);
    QCOMPARE(form->width(), 440);
    QVERIFY(panel->isVisible());

    QTest::mouseClick(fixture.control("BitBtn2"), Qt::LeftButton);
    QVERIFY(!panel->isVisible());
    QCOMPARE(form->width(), 240);
    QCOMPARE(form->pos(), topLeft);
    QCOMPARE(form->minimumSize(), form->maximumSize());
}

// Once widened, the window stays wide across a page change, and the banner cannot be clicked again
// because it is hidden along with the About page.
void TestForm::informationPanelSurvivesPageChanges() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    QTest::mouseClick(fixture.control("Image2"), Qt::LeftButton);
    fixture.clickTab(0);
    QVERIFY(fixture.control("Panel5")->isVisible());
    QCOMPARE(fixture.form->width(), 440);
    // The banner is hidden with the About page, so it cannot be clicked from here.
    QVERIFY(!fixture.control("Image2")->isVisible());
}

// Each point is in the container's own coordinates. onTop is the child expected at that point
// where siblings overlap, so the stacking order of the stored layout is checked.
void TestForm::overlapsLieAsLaidOut_data() {
    QTest::addColumn<QByteArray>("parent");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QByteArray>("onTop");
    QTest::newRow("help texts: the second reason above the first")
        << QByteArray("PanelHelp") << QPoint(100, 160) << QByteArray("Label17");
    QTest::newRow("contact: the address above its caption")
        << QByteArray("Panel5") << QPoint(90, 228) << QByteArray("Label25");
}

void TestForm::overlapsLieAsLaidOut() {
    QFETCH(QByteArray, parent);
    QFETCH(QPoint, point);
    QFETCH(QByteArray, onTop);

    FormFixture fixture;
    QWidget *container = fixture.control(parent.constData());
    // Both containers are stored hidden. Showing one lets its children count as visible, which
    // childAt requires.
    container->show();
    QCOMPARE(container->childAt(point), fixture.control(onTop.constData()));
}

// Label19 is sized to its text rather than its stored box: at least as wide as the caption's
// advance, narrower than 120 pixels, and one font line high.
void TestForm::publishingNameSizesItself() {
    FormFixture fixture;
    auto *name = fixture.control<TLabel>("Label19");
    QCOMPARE(name->pos(), QPoint(16, 56));
    // One short line: the width of the text, not of the stored 177-pixel box.
    QVERIFY(name->width() >= name->fontMetrics().horizontalAdvance(name->caption()));
    QVERIFY(name->width() < 120);
    QCOMPARE(name->height(), name->fontMetrics().height());
}

BRACKENFOLD_TEST_MAIN(TestForm)
#include "tst_form.moc"
