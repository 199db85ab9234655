/*
 * Tests what assistive technology learns from the main window through Qt's accessibility
 * interfaces, and what it can do there: roles, names and descriptions, slider values, label
 * relations, the Announcer's spoken messages and press actions on tabs, buttons and the banner.
 * Each slot builds its own FormFixture, so no slider, page or overlay state carries over between
 * tests or data rows. The helpers in the anonymous namespace fetch a widget's interface, check it
 * for an action and flatten its relations. QTest runs each `_data` function first to build the
 * rows its slot then reads with QFETCH.
 */
#include "formfixture.h"

#include "announcer.h"
#include "tgroupbox.h"
#include "timage.h"
#include "tlabel.h"
#include "ttabcontrol.h"
#include "ttrackbar.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTabBar>

namespace {

// Uses qFatal and not QVERIFY because QVERIFY can only return from a void function, and this one
// returns the interface; a widget with no interface ends the whole run.
QAccessibleInterface *accessible(QObject *object) {
    QAccessibleInterface *found = QAccessible::queryAccessibleInterface(object);
    if (!found)
        qFatal("%s has no accessible interface", qPrintable(object->objectName()));
    return found;
}

// Gives false when the control has no action interface at all, so `actionNames()` is only reached
// on a non-null interface.
bool offers(QAccessibleInterface *control, const QString &action) {
    return control->actionInterface() && control->actionInterface()->actionNames().contains(action);
}

// Keeps only the interface from each (interface, relation) pair, in the order `relations()` gives
// them, so comparing with a one-element list checks both which controls are related and how many.
QList<QAccessibleInterface *> related(QAccessibleInterface *control,
                                      QAccessible::Relation relation) {
    QList<QAccessibleInterface *> found;
    const auto relations = control->relations(relation);
    for (const auto &[other, kind] : relations)
        found.append(other);
    return found;
}

} // namespace

// What a screen reader learns from the window through Qt's accessibility interfaces, and
// what it can do with it.
class TestAccessibility : public QObject {
    Q_OBJECT

    static Announcer *announcer(FormFixture &fixture) {
        // Matches by type among all descendants of the window, and returns the first one
        // `findChild` gives.
        auto *found = fixture.form->findChild<Announcer *>();
        if (!found)
            qFatal("the window has no announcer");
        return found;
    }
    // A failed QVERIFY2 returns from this helper only, before `doAction` runs; the calling test
    // goes on, but it is already marked failed.
    static void press(QWidget *control) {
        QAccessibleInterface *interface = accessible(control);
        QVERIFY2(offers(interface, QAccessibleActionInterface::pressAction()),
                 qPrintable(control->objectName()));
        interface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

private Q_SLOTS:
    void init();

    void controls_data();
    void controls();
    void namesFollowTheVisibleTexts();
    void everyControlThatMattersIsNamed();

    void sliderValues_data();
    void sliderValues();
    void valuesSetFromOutsideGiveTheAward();
    void resultsAreLabelledByTheirCaptions_data();
    void resultsAreLabelledByTheirCaptions();

    void awardIsAnnouncedAfterEachMove_data();
    void awardIsAnnouncedAfterEachMove();
    void nothingIsAnnouncedWithoutAMove();
    void announcerIsANotificationInTheWindow();
    void publishingInformationIsAnnouncedAsItOpens();

    void tabsArePressed();
    void helpAndItsTickArePressed();
    void nothingUnderTheOverlayIsShowing_data();
    void nothingUnderTheOverlayIsShowing();
    void bannerIsPressedOnlyWhereAMouseCouldClickIt();
};

// QTest calls this before every row of every slot, so the call covers all the tests below.
void TestAccessibility::init() {
    failOnQtWarnings();
}

void TestAccessibility::controls_data() {
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<QAccessible::Role>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    // The description defaults to empty, so rows that give none expect an empty Description text,
    // not just any text.
    const auto row = [](const char *what, const char *control, QAccessible::Role role,
                        const char *name, const char *description = "") {
        QTest::newRow(what) << QByteArray(control) << role << QString::fromUtf8(name)
                            << QString::fromUtf8(description);
    };
    row("window", "Form1", QAccessible::Window, "Brackenfold");
    row("players slider", "TrackBarNP", QAccessible::Slider, "Number in Party",
        "Set the number of players in the party using the slider");
    row("level slider", "TrackBarAL", QAccessible::Slider, "Average Level",
        "Set the Average Level of the party using the slider");
    row("challenge rating slider", "TrackBarCR", QAccessible::Slider, "Challenge Rating",
        "Set the encounter Challenge Rating using the slider");
    row("creatures slider", "TrackBarNC", QAccessible::Slider, "Number of Creatures",
        "Set the number of cretatures encountered using the slider");
    row("party group", "GroupBox3", QAccessible::Grouping, "Party Details");
    row("encounter group", "GroupBox4", QAccessible::Grouping, "Encounter Details");
    row("players group", "GroupBox5", QAccessible::Grouping, "Number in Party");
    row("creatures group", "GroupBox8", QAccessible::Grouping, "Number of Creatures");
    row("portrait", "Image1", QAccessible::Graphic, "Portrait of Ossirand");
    row("banner: a button", "Image2", QAccessible::Button, "Show the publishing information",
        "The Wendlecroft logo banner");
    row("logo in the publishing information", "Image3", QAccessible::Graphic, "Wendlecroft logo");
    row("overlay's tick, named by its hint", "SpeedButton1", QAccessible::Button,
        "Click to close Help Window", "Click to close Help Window");
    row("Close button", "BitBtn1", QAccessible::Button, "Close", "Closes Brackenfold");
    row("publishing information's Close button", "BitBtn2", QAccessible::Button, "Close",
        "Closes the publishing information");
    row("Help button", "BitBtnHelp", QAccessible::Button, "Help",
        "Explains why the table has no award");
    row("total", "Label12", QAccessible::StaticText, "300");
    row("help overlay: a dialog over the window", "PanelHelp", QAccessible::Dialog, "Help");
    // A plain container is expected to have the Client role and no name, unlike the controls that
    // carry information.
    row("result panel: a plain container", "Panel1", QAccessible::Client, "");
    row("publishing information", "Panel5", QAccessible::Client, "Publishing information");
}

void TestAccessibility::controls() {
    QFETCH(QByteArray, control);
    QFETCH(QAccessible::Role, role);
    QFETCH(QString, name);
    QFETCH(QString, description);

    FormFixture fixture;
    // The window is the fixture's form itself, not one of its children, so it is not looked up by
    // name.
    QObject *object = control == "Form1" ? fixture.form.get() : fixture.control(control);
    QAccessibleInterface *interface = accessible(object);
    QCOMPARE(interface->role(), role);
    QCOMPARE(interface->text(QAccessible::Name), name);
    QCOMPARE(interface->text(QAccessible::Description), description);
}

// Names written beside the captions and hints they stand for must not drift apart.
void TestAccessibility::namesFollowTheVisibleTexts() {
    FormFixture fixture;
    const auto groups = fixture.form->findChildren<TGroupBox *>();
    // A lower bound rather than an exact count; the name of each group found must equal its title
    // with the surrounding spaces trimmed.
    QVERIFY(groups.size() >= 6);
    for (TGroupBox *group : groups)
        QCOMPARE(accessible(group)->text(QAccessible::Name), group->title().trimmed());
    const auto sliders = fixture.form->findChildren<TTrackBar *>();
    QCOMPARE(sliders.size(), 4);
    for (TTrackBar *slider : sliders) {
        // A slider's name is its parent group's title, so each slider must sit directly in a
        // TGroupBox; the cast gives null otherwise, and the slider's name is reported.
        auto *group = qobject_cast<TGroupBox *>(slider->parentWidget());
        QVERIFY2(group, qPrintable(slider->objectName()));
        // Name and description are compared with the visible title and tooltip, so editing either
        // one without the other fails here.
        QCOMPARE(accessible(slider)->text(QAccessible::Name), group->title().trimmed());
        QCOMPARE(accessible(slider)->text(QAccessible::Description), slider->toolTip());
    }
    QWidget *tick = fixture.control("SpeedButton1");
    QCOMPARE(accessible(tick)->text(QAccessible::Name), tick->toolTip());
}

// Checks every widget a user can Tab to, plus every label and picture, for a non-blank name and a
// role other than Client or NoRole.
void TestAccessibility::everyControlThatMattersIsNamed() {
    FormFixture fixture;
    const auto widgets = fixture.form->findChildren<QWidget *>();
    int checked = 0;
    for (QWidget *widget : widgets) {
        // A widget with a focus proxy hands its focus on to another widget, so only that other
        // widget is checked.
        const bool takesFocus = (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
        const bool informs = qobject_cast<QLabel *>(widget) || qobject_cast<TImage *>(widget);
        if (!takesFocus && !informs)
            continue;
        ++checked;
        QAccessibleInterface *interface = accessible(widget);
        const QByteArray what =
            widget->metaObject()->className() + QByteArray(" ") + widget->objectName().toLatin1();
        QVERIFY2(!interface->text(QAccessible::Name).trimmed().isEmpty(), what);
        QVERIFY2(interface->role() != QAccessible::Client &&
                     interface->role() != QAccessible::NoRole,
                 what);
    }
    // Makes sure the loop checked something, so the test cannot pass on an empty widget list.
    QVERIFY(checked > 0);
}

void TestAccessibility::sliderValues_data() {
    QTest::addColumn<QByteArray>("slider");
    QTest::addColumn<QByteArray>("valueLabel");
    QTest::addColumn<int>("maximum");
    QTest::newRow("players: 1 to 10") << QByteArray("TrackBarNP") << QByteArray("Label3") << 10;
    QTest::newRow("level: 1 to 20") << QByteArray("TrackBarAL") << QByteArray("Label4") << 20;
    QTest::newRow("challenge rating: 1 to 20")
        << QByteArray("TrackBarCR") << QByteArray("Label6") << 20;
    QTest::newRow("creatures: 1 to 25") << QByteArray("TrackBarNC") << QByteArray("Label1") << 25;
}

void TestAccessibility::sliderValues() {
    QFETCH(QByteArray, slider);
    QFETCH(QByteArray, valueLabel);
    QFETCH(int, maximum);

    FormFixture fixture;
    QAccessibleValueInterface *value =
        accessible(fixture.control(slider.constData()))->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->minimumValue().toInt(), 1);
    QCOMPARE(value->maximumValue().toInt(), maximum);
    // Every slider starts at 1 when the window opens.
    QCOMPARE(value->currentValue().toInt(), 1);

    // Setting the value through the interface must move the slider and update its value label; for
    // example, TrackBarNC set to 25 must show "25" in Label1.
    value->setCurrentValue(maximum);
    QCOMPARE(value->currentValue().toInt(), maximum);
    QCOMPARE(fixture.control<TTrackBar>(slider.constData())->Position(), maximum);
    QCOMPARE(fixture.control<TLabel>(valueLabel.constData())->caption(), QString::number(maximum));
}

void TestAccessibility::valuesSetFromOutsideGiveTheAward() {
    FormFixture fixture;
    // Shown first because `isVisible()` stays false for any widget of a window that has not been
    // shown.
    QVERIFY(fixture.showAndActivate());
    // As a screen reader sets them: the sliders of hidden pages too.
    const std::pair<const char *, int> positions[] = {
        {"TrackBarNP", 4}, {"TrackBarAL", 9}, {"TrackBarCR", 12}, {"TrackBarNC", 2}};
    for (const auto &[slider, position] : positions)
        accessible(fixture.control(slider))->valueInterface()->setCurrentValue(position);
    QCOMPARE(accessible(fixture.control("Label12"))->text(QAccessible::Name),
             QStringLiteral("16200"));
    QCOMPARE(accessible(fixture.control("Label13"))->text(QAccessible::Name),
             QStringLiteral("4050"));
    QVERIFY(!fixture.control("BitBtnHelp")->isVisible());

    // A Challenge Rating of 18 with these players is outside the award table, so the total reads
    // "N/A" and the Help button appears.
    accessible(fixture.control("TrackBarCR"))->valueInterface()->setCurrentValue(18);
    QCOMPARE(accessible(fixture.control("Label12"))->text(QAccessible::Name),
             QStringLiteral("N/A"));
    QVERIFY(fixture.control("BitBtnHelp")->isVisible());
}

void TestAccessibility::resultsAreLabelledByTheirCaptions_data() {
    QTest::addColumn<QByteArray>("caption");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("total") << QByteArray("Label9") << QByteArray("Label12");
    QTest::newRow("each") << QByteArray("Label10") << QByteArray("Label13");
}

void TestAccessibility::resultsAreLabelledByTheirCaptions() {
    QFETCH(QByteArray, caption);
    QFETCH(QByteArray, result);

    FormFixture fixture;
    QAccessibleInterface *captionLabel = accessible(fixture.control(caption.constData()));
    QAccessibleInterface *resultLabel = accessible(fixture.control(result.constData()));
    // Reached by Tab, and read with its caption; its value read as text too, as a braille
    // display shows it beside the caption.
    QVERIFY(resultLabel->state().focusable);
    QAccessibleTextInterface *text = resultLabel->textInterface();
    QVERIFY(text);
    // All four sliders start at 1, which gives the three-character total "300".
    QCOMPARE(text->characterCount(), 3);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("300"));
    // The same text interface is read again after the change; it must show the new text without
    // being fetched again.
    fixture.setSliders({4, 9, 18, 2});
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("N/A"));
    // The label relation is checked in both directions, and each side must hold exactly one
    // control.
    QCOMPARE(related(resultLabel, QAccessible::Label), QList<QAccessibleInterface *>{captionLabel});
    QCOMPARE(related(captionLabel, QAccessible::Labelled),
             QList<QAccessibleInterface *>{resultLabel});
    // The other result is not this caption's.
    const char *other = result == "Label12" ? "Label13" : "Label12";
    QVERIFY(
        !related(accessible(fixture.control(other)), QAccessible::Label).contains(captionLabel));
}

void TestAccessibility::awardIsAnnouncedAfterEachMove_data() {
    QTest::addColumn<QList<int>>("sliders");
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("slider");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("message");

    // Sliders in window order: players, level, Challenge Rating, creatures.
    QTest::newRow("one more player: the same total, a smaller share")
        << QList<int>{1, 1, 1, 1} << 0 << QByteArray("TrackBarNP") << int(Qt::Key_Right)
        << "300 XP total, 150 each";
    // Shows that the share drops any fraction: 526 / 4 = 131.5 is announced as 131.
    QTest::newRow("level down a page, back into the table")
        << QList<int>{4, 9, 1, 2} << 0 << QByteArray("TrackBarAL") << int(Qt::Key_PageDown)
        << "526 XP total, 131 each";
    QTest::newRow("challenge rating past the table: too strong, and Help says why")
        << QList<int>{1, 1, 10, 1} << 1 << QByteArray("TrackBarCR") << int(Qt::Key_Right)
        << "No award: the creatures are too strong for this level. Help explains why.";
    QTest::newRow("players moved while there is no award: still too strong")
        << QList<int>{1, 1, 11, 1} << 0 << QByteArray("TrackBarNP") << int(Qt::Key_Right)
        << "No award: the creatures are too strong for this level. Help explains why.";
    QTest::newRow("challenge rating below the table: too weak")
        << QList<int>{4, 10, 3, 1} << 1 << QByteArray("TrackBarCR") << int(Qt::Key_Left)
        << "No award: the creatures are too weak for this level. Help explains why.";
    // End moves the creatures slider to its maximum of 25; with 10 players the share is 1170000 /
    // 10 = 117000.
    QTest::newRow("creatures to the most: the largest total")
        << QList<int>{10, 13, 20, 1} << 1 << QByteArray("TrackBarNC") << int(Qt::Key_End)
        << "1170000 XP total, 117000 each";
}

// Told with the focus left on the slider; that a reader speaks it after the slider's own new
// value, the real screen-reader test hears.
void TestAccessibility::awardIsAnnouncedAfterEachMove() {
    QFETCH(QList<int>, sliders);
    QFETCH(int, page);
    QFETCH(QByteArray, slider);
    QFETCH(int, key);
    QFETCH(QString, message);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    // The page is opened before the sliders are set and one is given focus, so the slider is on
    // screen and can take the key press.
    fixture.clickTab(page);
    fixture.setSliders(sliders);
    QWidget *moved = fixture.control(slider.constData());
    moved->setFocus();

    // The spy is made only after the setup, so the announcements caused by `setSliders` are not
    // counted; only the key press's message is.
    QSignalSpy announced(announcer(fixture), &Announcer::announced);
    QTest::keyClick(moved, Qt::Key(key));
    QCOMPARE(announced.size(), 1);
    // The first argument of the first emission.
    QCOMPARE(announced.front().front().toString(), message);
    QVERIFY(announcer(fixture)->showing());
    // The announcement must not take the focus away from the slider the user moved.
    QCOMPARE(QApplication::focusWidget(), moved);
}

void TestAccessibility::nothingIsAnnouncedWithoutAMove() {
    FormFixture fixture;
    // The spy is made before the window opens, so an announcement from the first calculation would
    // be counted.
    QSignalSpy announced(announcer(fixture), &Announcer::announced);
    // The first calculation, as the window opens, tells nothing.
    QVERIFY(fixture.showAndActivate());
    QVERIFY(announcer(fixture)->message().isEmpty());
    QVERIFY(!announcer(fixture)->showing());
    fixture.clickTab(0);
    // A drag that ends where it is runs the handler again, with the same result.
    auto *slider = fixture.control<TTrackBar>("TrackBarNP");
    // Pressing and releasing without a move runs the handler again; the total stays at 300 and
    // nothing is announced.
    slider->setSliderDown(true);
    slider->setSliderDown(false);
    QCOMPARE(fixture.control<TLabel>("Label12")->caption(), QStringLiteral("300"));
    QCOMPARE(announced.size(), 0);
}

// Review commands find the last message in the window; braille shows the notification's text.
void TestAccessibility::announcerIsANotificationInTheWindow() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    QAccessibleInterface *notice = accessible(announcer(fixture));
    QAccessibleInterface *window = accessible(fixture.form.get());
    QCOMPARE(notice->role(), QAccessible::Notification);
    QVERIFY(notice->state().invisible);
    // The parent link and the window's child list must agree in both directions, or a reader
    // walking the tree in either direction would miss the notification.
    QCOMPARE(notice->parent(), window);
    const int index = window->indexOfChild(notice);
    QVERIFY(index >= 0);
    QCOMPARE(window->child(index), notice);
    // One text inside, and no name of its own that a reader would present twice.
    QCOMPARE(notice->childCount(), 1);
    QAccessibleInterface *text = notice->child(0);
    QCOMPARE(text->role(), QAccessible::StaticText);
    QCOMPARE(text->parent(), notice);
    QCOMPARE(notice->indexOfChild(text), 0);
    QVERIFY(text->state().invisible);
    // While hidden it reports no area on screen.
    QVERIFY(notice->rect().isEmpty());

    // Setting the value in code, not by key, still announces; with one player the share equals the
    // total.
    fixture.control<TTrackBar>("TrackBarNC")->setValue(3);
    QVERIFY(!notice->state().invisible);
    QVERIFY(!text->state().invisible);
    // Showing, it has a place on screen, as a reader's Component asks: over the window.
    QCOMPARE(notice->rect(), window->rect());
    QCOMPARE(text->rect(), window->rect());
    QCOMPARE(notice->text(QAccessible::Name), QString());
    QCOMPARE(text->text(QAccessible::Name), QStringLiteral("900 XP total, 900 each"));
    // Still the last message for a reader that looks for it later.
    fixture.clickTab(0);
    QCOMPARE(accessible(announcer(fixture))->child(0)->text(QAccessible::Name),
             QStringLiteral("900 XP total, 900 each"));
}

void TestAccessibility::publishingInformationIsAnnouncedAsItOpens() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    QWidget *banner = fixture.control("Image2");
    banner->setFocus();
    QSignalSpy announced(announcer(fixture), &Announcer::announced);
    // Return on the focused banner opens the publishing information, announces it exactly once and
    // leaves the focus on the banner.
    QTest::keyClick(banner, Qt::Key_Return);
    QVERIFY(fixture.control("Panel5")->isVisible());
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced.front().front().toString(),
             QStringLiteral("Publishing information: Wendlecroft Program first published Feb 2003 "
                            "at www.wendlecroft.example You can contact the author at "
                            "ossirand@wendlecroft.example"));
    QCOMPARE(QApplication::focusWidget(), banner);
}

void TestAccessibility::tabsArePressed() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    QAccessibleInterface *tabs = accessible(fixture.control<TTabControl>("TabControl1")->tabBar());
    QCOMPARE(tabs->role(), QAccessible::PageTabList);

    QAccessibleInterface *party = nullptr;
    // Finds the tab by its text, not by its position; if two tabs had the same text, the last one
    // would be kept.
    for (int i = 0; i < tabs->childCount(); ++i) {
        if (tabs->child(i)->text(QAccessible::Name) == u"Party")
            party = tabs->child(i);
    }
    QVERIFY(party);
    QCOMPARE(party->role(), QAccessible::PageTab);
    party->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The page changes as it does for the user's click, handler and all.
    QCOMPARE(fixture.control<TTabControl>("TabControl1")->tabIndex(), 0);
    QVERIFY(fixture.control("GroupBox3")->isVisible());
    QVERIFY(!fixture.control("Panel3")->isVisible());
    QVERIFY(!accessible(fixture.control("GroupBox3"))->state().invisible);
}

void TestAccessibility::helpAndItsTickArePressed() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.clickTab(1);
    // Challenge Rating 11 with the sliders at 1 gives no award, which is what makes the Help
    // button appear.
    fixture.control<TTrackBar>("TrackBarCR")->setValue(11);
    QWidget *overlay = fixture.control("PanelHelp");
    QWidget *tick = fixture.control("SpeedButton1");

    press(fixture.control("BitBtnHelp"));
    // Buttons pressed this way show the press before they act.
    QTRY_VERIFY(overlay->isVisible());
    QVERIFY(accessible(tick)->state().focused);
    // Under the overlay, the page's controls are out of reach.
    QVERIFY(accessible(fixture.control("TrackBarCR"))->state().invisible);

    press(tick);
    QTRY_VERIFY(!overlay->isVisible());
    QVERIFY(!accessible(fixture.control("TrackBarCR"))->state().invisible);
    QWidget *focused = QApplication::focusWidget();
    // Closing the overlay gives the focus to the tab bar.
    QCOMPARE(focused, fixture.control<TTabControl>("TabControl1")->tabBar());
}

void TestAccessibility::nothingUnderTheOverlayIsShowing_data() {
    QTest::addColumn<int>("page");
    QTest::newRow("over the Party page") << 0;
    QTest::newRow("over the Creatures page") << 1;
    // Each row opens a different page under the overlay, so the controls it covers differ from row
    // to row.
    QTest::newRow("over the About page and its banner") << 2;
}

// A reader's flat review reads what reports itself as showing; while the overlay is up, that is
// the overlay and the row of buttons below it, and what it covered comes back as it closes.
void TestAccessibility::nothingUnderTheOverlayIsShowing() {
    QFETCH(int, page);

    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    fixture.clickTab(page);
    fixture.setSliders({1, 1, 11, 1});
    const QList<QWidget *> covered = {fixture.control("TabControl1"), fixture.control("Panel1")};
    QList<QWidget *> shownBefore;
    // Records which controls report themselves as shown before the overlay opens; only those are
    // expected to come back after it closes.
    for (QWidget *area : covered) {
        const auto controls = area->findChildren<QWidget *>();
        for (QWidget *control : controls) {
            if (!accessible(control)->state().invisible)
                shownBefore.append(control);
        }
    }
    QVERIFY(shownBefore.size() > 5);

    press(fixture.control("BitBtnHelp"));
    QTRY_VERIFY(fixture.control("PanelHelp")->isVisible());
    for (QWidget *area : covered) {
        // Both each covered area and every one of its descendants must report invisible, not only
        // its top widget.
        QVERIFY2(accessible(area)->state().invisible, qPrintable(area->objectName()));
        const auto controls = area->findChildren<QWidget *>();
        for (QWidget *control : controls) {
            const QByteArray what = control->metaObject()->className() + QByteArray(" ") +
                                    control->objectName().toLatin1();
            QVERIFY2(accessible(control)->state().invisible, what);
        }
    }
    // The tick and the Close button stay reachable while the overlay is up.
    QVERIFY(!accessible(fixture.control("SpeedButton1"))->state().invisible);
    QVERIFY(!accessible(fixture.control("BitBtn1"))->state().invisible);

    press(fixture.control("SpeedButton1"));
    QTRY_VERIFY(!fixture.control("PanelHelp")->isVisible());
    for (QWidget *control : shownBefore)
        QVERIFY2(!accessible(control)->state().invisible, qPrintable(control->objectName()));
}

void TestAccessibility::bannerIsPressedOnlyWhereAMouseCouldClickIt() {
    FormFixture fixture;
    QVERIFY(fixture.showAndActivate());
    QWidget *banner = fixture.control("Image2");
    QWidget *information = fixture.control("Panel5");

    // Covered by the help overlay: no action to offer.
    fixture.control<TTrackBar>("TrackBarCR")->setValue(11);
    QTest::mouseClick(fixture.control("BitBtnHelp"), Qt::LeftButton);
    // While the overlay covers the banner, the press action must not be offered, and calling it
    // anyway must not open the publishing information.
    QVERIFY(!offers(accessible(banner), QAccessibleActionInterface::pressAction()));
    accessible(banner)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(!information->isVisible());
    QTest::mouseClick(fixture.control("SpeedButton1"), Qt::LeftButton);

    press(banner);
    QVERIFY(information->isVisible());
    // Opening the publishing information widens the window to 440; closing it brings it back to
    // 240.
    QCOMPARE(fixture.form->width(), 440);
    press(fixture.control("BitBtn2"));
    // Polled, as in the other tests, because the press acts only after the button has shown being
    // pressed.
    QTRY_VERIFY(!information->isVisible());
    QCOMPARE(fixture.form->width(), 240);
}

BRACKENFOLD_TEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
