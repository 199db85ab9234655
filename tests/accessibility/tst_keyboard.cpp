/*
 * Drives the main form entirely from the keyboard with QTest key clicks, and checks where focus
 * goes, which panels open or close, and what Ctrl+C puts on the clipboard and hands to the
 * Announcer. Every test function builds its own FormFixture, shows and activates it, and places
 * focus with clickTab, setFocus or Tab presses before it sends any key. press then targets
 * whatever widget holds focus at that moment. Data rows name controls by object name, and the
 * pseudo-name "tabs" stands for the tab control's QTabBar. init runs before each test function and
 * clears the clipboard, so a copy check never reads text left by an earlier row.
 */
#include "formfixture.h"

#include "announcer.h"
#include "ttabcontrol.h"
#include "ttrackbar.h"

#include <QClipboard>
#include <QTabBar>

// Everything the mouse does, done from the keyboard; and the award copied with Ctrl+C, the
// copy confirmed to a screen reader.
class TestKeyboard : public QObject {
    Q_OBJECT

    static QTabBar *tabs(FormFixture &fixture) {
        // Focus given to TabControl1 ends up on this inner bar, as tabsByArrowKeys checks, so
        // comparisons against the focus widget must use the bar and not the TTabControl.
        return fixture.control<TTabControl>("TabControl1")->tabBar();
    }
    static QWidget *named(FormFixture &fixture, const QByteArray &name) {
        // "tabs" is the only name handled specially; every other name is looked up as a control's
        // object name.
        return name == "tabs" ? tabs(fixture) : fixture.control(name.constData());
    }
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Keys go to the widget holding focus at the moment of the call, as from a real keyboard,
        // so each caller must have placed focus first.
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    // The Help button pressed from the keyboard, with a result that has no award.
    static void openHelp(FormFixture &fixture) {
        // In copyTheAward this runs after setSliders and replaces the row's Challenge Rating with
        // 11, which is why the help row there already names CR 11.
        fixture.control<TTrackBar>("TrackBarCR")->setValue(11);
        // Space on the focused Help button presses it; afterwards tickKeys expects focus on the
        // overlay's tick, SpeedButton1.
        fixture.control("BitBtnHelp")->setFocus();
        press(Qt::Key_Space);
    }

private Q_SLOTS:
    void init();

    void tabOrder_data();
    void tabOrder();
    void tabsByArrowKeys_data();
    void tabsByArrowKeys();

    void bannerKeys_data();
    void bannerKeys();
    void focusIsShown_data();
    void focusIsShown();
    void informationPanelClosedByKeyboard_data();
    void informationPanelClosedByKeyboard();

    void tickKeys_data();
    void tickKeys();

    void copyTheAward_data();
    void copyTheAward();
};

void TestKeyboard::init() {
    failOnQtWarnings();
    QGuiApplication::clipboard()->clear();
}

// Pages are indexed 0 Party, 1 Creatures, 2 About. Each order lists the widget expected after each
// successive Tab, starting from BitBtn1, so the first entry shows that the chain wraps from the
// last control back to the tabs.
void TestKeyboard::tabOrder_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("information");
    QTest::addColumn<bool>("help");
    QTest::addColumn<QList<QByteArray>>("order");

    QTest::newRow("About: the banner after the tabs")
        << 2 << false << false << QList<QByteArray>{"tabs", "Image2", "BitBtn1"};
    QTest::newRow("Party: the sliders, then the results; no banner, hidden with its page")
        << 0 << false << false
        << QList<QByteArray>{"tabs", "TrackBarNP", "TrackBarAL", "Label12", "Label13", "BitBtn1"};
    QTest::newRow("Creatures: its own sliders, then the same results")
        << 1 << false << false
        << QList<QByteArray>{"tabs", "TrackBarCR", "TrackBarNC", "Label12", "Label13", "BitBtn1"};
    QTest::newRow("publishing information open: its Close button")
        << 2 << true << false << QList<QByteArray>{"tabs", "Image2", "BitBtn2", "BitBtn1"};
    // With the overlay open only SpeedButton1 and BitBtn1 take focus, and the third Tab returns to
    // SpeedButton1, so the two form a closed loop that never reaches the tabs or sliders under the
    // overlay.
    QTest::newRow("help overlay open: the tick, nothing it covers")
        << 1 << false << true << QList<QByteArray>{"SpeedButton1", "BitBtn1", "SpeedButton1"};
}

void TestKeyboard::tabOrder() {
    QFETCH(int, page);
    QFETCH(bool, information);
    QFETCH(bool, help);
    QFETCH(QList<QByteArray>, order);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.clickTab(page);
    // Clicking the banner opens the publishing information panel, whose Close button BitBtn2 then
    // joins the chain right after the banner.
    if (information)
        QTest::mouseClick(fixture.control("Image2"), Qt::LeftButton);
    if (help)
        openHelp(fixture);
    // Focus starts on BitBtn1 whatever the row set up, even after openHelp moved it to the tick,
    // so every order is measured from the same point.
    fixture.control("BitBtn1")->setFocus();
    for (const QByteArray &next : order) {
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), named(fixture, next));
    }
}

void TestKeyboard::tabsByArrowKeys_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::addColumn<QByteArray>("page");
    // Only moves between neighbouring pages are listed; the page column names a widget that must
    // become visible on the new page: a group box on Party and Creatures, the banner on About.
    QTest::newRow("left from About: Creatures")
        << 2 << int(Qt::Key_Left) << 1 << QByteArray("GroupBox4");
    QTest::newRow("left from Creatures: Party")
        << 1 << int(Qt::Key_Left) << 0 << QByteArray("GroupBox3");
    QTest::newRow("right from Party: Creatures")
        << 0 << int(Qt::Key_Right) << 1 << QByteArray("GroupBox4");
    QTest::newRow("right from Creatures: About, banner and all")
        << 1 << int(Qt::Key_Right) << 2 << QByteArray("Image2");
}

void TestKeyboard::tabsByArrowKeys() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    QFETCH(QByteArray, page);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.clickTab(from);
    // Focus is given to the tab control itself; the final check shows it lands on its QTabBar,
    // which handles the arrow keys.
    fixture.control("TabControl1")->setFocus();
    press(Qt::Key(key));
    // Three results are checked: the control's index moved, the new page's widget is shown, and
    // focus stayed on the bar instead of moving into the page.
    QCOMPARE(fixture.control<TTabControl>("TabControl1")->tabIndex(), to);
    QVERIFY(fixture.control(page.constData())->isVisible());
    QCOMPARE(QApplication::focusWidget(), tabs(fixture));
}

void TestKeyboard::bannerKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");

    // Held as int because the column is int; bannerKeys rebuilds the flags with
    // Qt::KeyboardModifiers.
    const int none = Qt::NoModifier;
    QTest::newRow("Enter opens") << int(Qt::Key_Return) << none << true;
    // The numeric keypad's Enter arrives as Qt::Key_Enter with KeypadModifier set, unlike the main
    // Return key.
    QTest::newRow("keypad Enter opens") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Space opens") << int(Qt::Key_Space) << none << true;
    QTest::newRow("Ctrl+Enter does not")
        << int(Qt::Key_Return) << int(Qt::ControlModifier) << false;
    QTest::newRow("Esc does nothing") << int(Qt::Key_Escape) << none << false;
    QTest::newRow("another letter does nothing") << int(Qt::Key_H) << none << false;
}

void TestKeyboard::bannerKeys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    // From the window's starting focus, two Tabs reach the banner; if the chain has changed, the
    // comparison fails the row before any key is judged.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), fixture.control("Image2"));
    // Recorded so that a key that opens nothing is shown to leave the width untouched; an opened
    // panel widens the form to 440.
    const int width = fixture.form->width();

    press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // A click by mnemonic is animated; give it time to land.
    QTest::qWait(200);
    // isVisibleTo asks about the panel within the form, whether or not the form itself is on
    // screen.
    QCOMPARE(fixture.control("Panel5")->isVisibleTo(fixture.form.get()), opens);
    QCOMPARE(fixture.form->width(), opens ? 440 : width);
    // Checked separately so that a key such as Esc cannot pass a row by closing the whole window.
    QVERIFY(fixture.form->isVisible());
}

void TestKeyboard::focusIsShown_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("control");
    QTest::newRow("the banner on About") << 2 << QByteArray("Image2");
    QTest::newRow("the total on Party") << 0 << QByteArray("Label12");
    QTest::newRow("the share on Creatures") << 1 << QByteArray("Label13");
}

// Reached by Tab, a control shows that it has the focus, and looks as before once Tab
// moves on.
void TestKeyboard::focusIsShown() {
    QFETCH(int, page);
    QFETCH(QByteArray, control);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.clickTab(page);
    QWidget *target = fixture.control(control.constData());
    fixture.control("BitBtn1")->setFocus();
    // Captured while BitBtn1 holds focus, so this is the control's ordinary look; settledLook is
    // used again after focus leaves, so like is compared with like.
    const QImage unfocused = FormFixture::settledLook(target);
    // At most eight Tabs are sent; if the target is never reached the loop ends, and the QCOMPARE
    // below fails instead of the test looping forever.
    for (int tabs = 0; tabs < 8 && QApplication::focusWidget() != target; ++tabs)
        press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), target);
    // The focused look is grabbed at once, not settled; any difference from the unfocused image
    // counts as a visible focus mark.
    QVERIFY(target->grab().toImage() != unfocused);
    press(Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget() != target);
    // Once focus moves on, the settled image must match the original exactly, so no focus drawing
    // is left behind.
    QCOMPARE(FormFixture::settledLook(target), unfocused);
}

void TestKeyboard::informationPanelClosedByKeyboard_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("focusAfter");
    QTest::newRow("on About: back to the banner") << 2 << QByteArray("Image2");
    // Closing the panel returns focus to the banner when the current page shows it, and to the
    // tabs when the page hides it.
    QTest::newRow("on Party, the banner hidden: the tabs") << 0 << QByteArray("tabs");
}

void TestKeyboard::informationPanelClosedByKeyboard() {
    QFETCH(int, page);
    QFETCH(QByteArray, focusAfter);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    // Two Tabs reach the banner and Return opens the panel on the starting page; the page changes
    // only afterwards, so the Party row closes a panel that was opened from About.
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Return);
    QVERIFY(fixture.control("Panel5")->isVisible());
    fixture.clickTab(page);
    // BitBtn2 is the panel's Close button, reached here by setFocus and not by Tab.
    fixture.control("BitBtn2")->setFocus();

    press(Qt::Key_Return);
    QVERIFY(!fixture.control("Panel5")->isVisible());
    // The form shrinks back to 240 from the 440 that bannerKeys sees while the panel is open.
    QCOMPARE(fixture.form->width(), 240);
    QCOMPARE(QApplication::focusWidget(), named(fixture, focusAfter));
}

void TestKeyboard::tickKeys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closesHelp");
    QTest::newRow("Space closes the overlay") << int(Qt::Key_Space) << true;
    QTest::newRow("Enter closes the overlay") << int(Qt::Key_Return) << true;
    // Esc is the one key here that leaves the overlay open, and the form must stay visible too.
    QTest::newRow("Esc does nothing") << int(Qt::Key_Escape) << false;
}

void TestKeyboard::tickKeys() {
    QFETCH(int, key);
    QFETCH(bool, closesHelp);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    // The Creatures page is used so that the Tab after closing can be checked against its first
    // slider, TrackBarCR.
    fixture.clickTab(1);
    openHelp(fixture);
    QWidget *overlay = fixture.control("PanelHelp");
    QVERIFY(overlay->isVisible());
    QCOMPARE(QApplication::focusWidget(), fixture.control("SpeedButton1"));

    press(Qt::Key(key));
    // The same 200 ms wait as in bannerKeys gives an animated click time to finish before the
    // state is read.
    QTest::qWait(200);
    QVERIFY(fixture.form->isVisible());
    QCOMPARE(overlay->isVisibleTo(fixture.form.get()), !closesHelp);
    if (closesHelp) {
        // Not left on the hidden tick, nor on the Close button where Enter would end it all.
        QCOMPARE(QApplication::focusWidget(), tabs(fixture));
        // The bar must be enabled again once the overlay is gone, not merely focused.
        QVERIFY(tabs(fixture)->isEnabled());
        press(Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), fixture.control("TrackBarCR"));
    }
}

void TestKeyboard::copyTheAward_data() {
    QTest::addColumn<QList<int>>("sliders");
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("focus");
    QTest::addColumn<QString>("line");

    // Sliders in window order: players, level, Challenge Rating, creatures. A focus of
    // "help" is the overlay's tick, the overlay open.
    QTest::newRow("award, the Close button focused on About")
        << QList<int>{4, 9, 12, 2} << 2 << QByteArray("BitBtn1")
        << "4 players of level 9 vs 2 creatures of CR 12: 16200 XP total, 4050 XP each";
    // CR 18 against level 9 has no table entry, so the line ends in N/A instead of numbers.
    QTest::newRow("no award, a slider focused")
        << QList<int>{4, 9, 18, 2} << 1 << QByteArray("TrackBarCR")
        << "4 players of level 9 vs 2 creatures of CR 18: no award in the table (N/A)";
    QTest::newRow("one of each, the tabs focused")
        << QList<int>{1, 1, 1, 1} << 0 << QByteArray("tabs")
        << "1 player of level 1 vs 1 creature of CR 1: 300 XP total, 300 XP each";
    // Every slider at its largest: 1170000 split ten ways is 117000.
    QTest::newRow("largest award, the banner focused")
        << QList<int>{10, 13, 20, 25} << 2 << QByteArray("Image2")
        << "10 players of level 13 vs 25 creatures of CR 20: 1170000 XP total, 117000 XP each";
    // The same numbers as the first row, 16200 shared by 4 giving 4050, but with the total label
    // focused, which shows that focus never changes the copied text.
    QTest::newRow("award, the total focused")
        << QList<int>{4, 9, 12, 2} << 0 << QByteArray("Label12")
        << "4 players of level 9 vs 2 creatures of CR 12: 16200 XP total, 4050 XP each";
    QTest::newRow("no award, the help overlay open")
        << QList<int>{1, 1, 11, 1} << 1 << QByteArray("help")
        << "1 player of level 1 vs 1 creature of CR 11: no award in the table (N/A)";
}

void TestKeyboard::copyTheAward() {
    QFETCH(QList<int>, sliders);
    QFETCH(int, page);
    QFETCH(QByteArray, focus);
    QFETCH(QString, line);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.clickTab(page);
    fixture.setSliders(sliders);
    // "help" cannot go through named, because the tick is reachable only by opening the overlay,
    // which also moves focus to it.
    if (focus == "help")
        openHelp(fixture);
    else
        named(fixture, focus)->setFocus();
    // Whatever holds focus after setup is remembered, because Ctrl+C must not move it.
    QWidget *focused = QApplication::focusWidget();
    const QImage before = FormFixture::settledLook(fixture.form.get());

    // Ctrl+C goes to the focused widget, so the rows together show the shortcut working from a
    // button, a slider, the tab bar, the banner, a label and the tick.
    press(Qt::Key_C, Qt::ControlModifier);
    QTest::qWait(200);
    QCOMPARE(QGuiApplication::clipboard()->text(), line);
    // Confirmed to a screen reader, which hears nothing else change.
    const Announcer *announcer = fixture.form->findChild<Announcer *>();
    // findChild searches the form's children for an Announcer; if there is none, the row fails
    // here.
    QVERIFY(announcer);
    // The spoken message is the clipboard line behind a fixed "Copied: " prefix.
    QCOMPARE(announcer->message(), QStringLiteral("Copied: ") + line);
    QVERIFY(announcer->showing());
    QVERIFY(fixture.form->isVisible());
    QCOMPARE(QApplication::focusWidget(), focused);
    // The form's settled picture must equal the one taken before the key, so the copy changes
    // nothing drawn on the form.
    QCOMPARE(FormFixture::settledLook(fixture.form.get()), before);
}

BRACKENFOLD_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
